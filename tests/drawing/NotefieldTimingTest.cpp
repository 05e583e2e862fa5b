// The notefield with a chart's timing, read back pixel by pixel: the BPM
// changes and stops marked at their beats with their values, the time ruler
// beside the measure numbers; without the timing neither.
#include "drawing/ChartScene.h"
#include "drawing/NotefieldPainter.h"
#include "drawing/PadLayout.h"
#include "figures/ChartTiming.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using qel::figures::ChartTiming;
using namespace qel::drawing;

constexpr double pixels_per_beat = 32;

// 120 BPM, 180 from beat 8, a stop of half a second at beat 12, beat 0 a
// hundredth of a second before the music starts: measure 2 starts at 3.99 s,
// measure 3 at 5.32 s, measure 4 at 7.16 s.
const ChartTiming& timing() {
    static const ChartTiming timing = ChartTiming::from_sm("0=120,8=180", "12=0.5", "0.01");
    return timing;
}

class NotefieldTimingTest : public testing::Test {
protected:
    NotefieldTimingTest()
        : scene_(std::vector<ChartNote>{{Rational(19), 0, NoteKind::Tap, 0, std::nullopt}},
                 pad_layout("dance-single", 4)),
          timed_(scene_, style_, &timing()),
          untimed_(scene_, style_) {}

    // The notefield from beat 0 (at y 16), 32 pixels a beat.
    QImage paint(const NotefieldPainter& painter) const {
        QImage image(static_cast<int>(painter.width()), 700, QImage::Format_RGB32);
        QPainter device(&image);
        painter.paint(device, QRectF(0, 0, image.width(), image.height()), view());
        return image;
    }
    NotefieldView view() const {
        NotefieldView view;
        view.first_beat = -0.5;
        view.pixels_per_beat = pixels_per_beat;
        return view;
    }
    int y_of(double beat) const { return static_cast<int>(view().y_of(0, beat)); }
    // The right margin, where the marks' values stand.
    double marks_left() const { return timed_.width() - style_.timing_margin; }

    // Pixels of `image` in the box that differ from the background.
    static int drawn_pixels(const QImage& image, const QRect& box, const QColor& background) {
        int drawn = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) drawn += image.pixelColor(x, y) != background;
        }
        return drawn;
    }

    NotefieldStyle style_;
    ChartScene scene_;
    NotefieldPainter timed_;
    NotefieldPainter untimed_;
};

TEST_F(NotefieldTimingTest, BpmChangesAndStopsAreMarkedAtTheirBeatsWithTheirValues) {
    EXPECT_EQ(timed_.width(), untimed_.width() + style_.ruler_margin + style_.timing_margin);
    const QImage image = paint(timed_);
    const int margin = static_cast<int>(marks_left()) + 10;
    EXPECT_EQ(image.pixelColor(margin, y_of(0)), style_.bpm_mark);
    EXPECT_EQ(image.pixelColor(margin, y_of(8)), style_.bpm_mark);
    EXPECT_EQ(image.pixelColor(margin, y_of(12)), style_.stop_mark);
    // Across the lanes, a faint line of the mark's colour.
    const QColor across = image.pixelColor(static_cast<int>(timed_.lane_left(1)) + 1, y_of(8));
    EXPECT_GT(across.red(), style_.lane_odd.red() + 40);
    EXPECT_GT(across.green(), style_.lane_odd.green() + 40);
    // Each value below its mark, in its colour; nothing where there is no mark.
    const auto value_box = [&](double beat) {
        return QRect(static_cast<int>(marks_left()), y_of(beat) + 3, static_cast<int>(style_.timing_margin), 10);
    };
    EXPECT_GT(drawn_pixels(image, value_box(8), style_.background), 10);
    EXPECT_GT(drawn_pixels(image, value_box(12), style_.background), 10);
    EXPECT_EQ(drawn_pixels(image, value_box(4), style_.background), 0);
    EXPECT_EQ(image.pixelColor(margin, y_of(4)), style_.background);
}

TEST_F(NotefieldTimingTest, TheTimeRulerGivesEachNumberedMeasuresStart) {
    const QImage image = paint(timed_);
    // The ruler's text at a measure is what its time (whole seconds towards
    // 0) looks like there, drawn alone on the background.
    const struct {
        int measure;
        const char* text;
    } cases[] = {{0, "0:00"}, {2, "0:03"}, {3, "0:05"}, {4, "0:07"}};
    for (const auto& c : cases) {
        // Below the measure's number, right-aligned with it.
        const QRectF box(0, view().y_of(0, 4.0 * c.measure) + style_.number_pixel_size * 1.2, timed_.lane_left(0) - 5,
                         style_.timing_pixel_size * 1.5);
        QImage expected(image.size(), QImage::Format_RGB32);
        expected.fill(style_.background);
        {
            QPainter painter(&expected);
            QFont font = painter.font();
            font.setPixelSize(static_cast<int>(style_.timing_pixel_size));
            painter.setFont(font);
            painter.setPen(style_.ruler_text);
            painter.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::fromLatin1(c.text));
        }
        // The whole box's pixels, the measure's number above it left out.
        const QRect pixels(0, static_cast<int>(std::ceil(box.top())), static_cast<int>(box.width()),
                           static_cast<int>(box.height()));
        EXPECT_GT(drawn_pixels(expected, pixels, style_.background), 10) << c.text;
        EXPECT_EQ(image.copy(pixels), expected.copy(pixels)) << "measure " << c.measure << " should say " << c.text;
    }
}

TEST_F(NotefieldTimingTest, WithoutTimingThereIsNeitherRulerNorMarks) {
    const QImage image = paint(untimed_);
    const double lanes_right = untimed_.lane_left(3) + style_.lane_width;
    EXPECT_EQ(untimed_.lane_left(0), style_.number_margin);
    EXPECT_EQ(untimed_.width(), lanes_right);
    // The first lane starts where the numbers end: no ruler between them.
    EXPECT_EQ(image.pixelColor(static_cast<int>(style_.number_margin) + 1, y_of(8) + 5), style_.lane_even);
    EXPECT_NE(image.pixelColor(static_cast<int>(untimed_.lane_left(1)) + 1, y_of(8)).red(), style_.bpm_mark.red());
}

}  // namespace
