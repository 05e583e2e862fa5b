#pragma once

#include <QColor>

#include <limits>

namespace qel::drawing {

// Sizes (in device pixels) and colours of a notefield.
struct NotefieldStyle {
    double lane_width = 32;
    double number_margin = 34;  // left of the lanes: measure numbers
    double pad_gap = 10;  // between the lanes of two pads
    double number_pixel_size = 11;
    // With a chart's timing: below the numbers the time ruler, in a margin
    // wider by ruler_margin; right of the lanes the values of the BPM changes
    // and stops.
    double ruler_margin = 8;
    double timing_margin = 44;
    double timing_pixel_size = 10;

    QColor background{18, 18, 22};
    QColor lane_even{30, 30, 36};
    QColor lane_odd{38, 38, 45};
    QColor pad_divider{150, 150, 165};
    QColor beat_line{66, 66, 78};
    QColor measure_line{150, 150, 165};
    QColor number_text{185, 185, 195};
    QColor ruler_text{125, 160, 200};
    QColor bpm_mark{255, 214, 90};
    QColor stop_mark{255, 105, 105};

    QColor note_border{12, 12, 12};
    QColor second_player_border{240, 240, 250};  // the second player's notes are framed in it
    QColor hold_body{92, 156, 100};
    QColor roll_body{196, 148, 56};
    QColor roll_zigzag{70, 44, 10};
    QColor mine_fill{34, 34, 34};
    QColor mine_ring{226, 30, 30};
    QColor lift_fill{26, 26, 30};
    QColor fake_border{150, 150, 150};

    // The badges that mark each step's foot: the left foot white, the right
    // foot black, apart from every rhythm's colour and from each other's ring
    // and letter.
    QColor left_foot{255, 255, 255};
    QColor left_foot_ring{40, 40, 48};
    QColor left_foot_letter{40, 40, 48};
    QColor right_foot{0, 0, 0};
    QColor right_foot_ring{235, 235, 240};
    QColor right_foot_letter{235, 235, 240};

    // The marks of a chart drawn against another, apart from every rhythm's colour.
    QColor diff_removed{255, 255, 255};
    QColor diff_added{170, 255, 0};
    QColor diff_changed{255, 0, 255};
    QColor diff_measure{255, 255, 255};
};

// Which part of a chart a notefield shows, and how large: the beat at the top
// edge of the target and the height of one beat. Notes and lines outside
// [from_beat, to_beat) are not drawn (a sheet column shows its own measures
// only); the whole chart by default.
struct NotefieldView {
    double first_beat = 0;
    double pixels_per_beat = 64;
    double from_beat = -std::numeric_limits<double>::infinity();
    double to_beat = std::numeric_limits<double>::infinity();

    // The vertical position of `beat` in a target whose top edge is `top`,
    // and the beat at a vertical position.
    double y_of(double top, double beat) const { return top + (beat - first_beat) * pixels_per_beat; }
    double beat_at(double top, double y) const { return first_beat + (y - top) / pixels_per_beat; }
};

}  // namespace qel::drawing
