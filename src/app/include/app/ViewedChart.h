#pragma once

#include "chart/ChartNote.h"
#include "drawing/ChartScene.h"
#include "drawing/FootMarks.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace qel::service {
class TextMemberReply;
}

namespace qel::app {

// What the chart viewer shows of one chart, read once from a chart view reply
// or from a file: the texts of its caption, its notes (as read, for a
// comparison with another chart), its timing, its notes prepared for drawing
// and its figures.
struct ViewedChart {
    QString song_title;  // the title, " (subtitle)" after it when there is one
    QString artist;
    QString edit_name;  // the edit's name as the edit list shows it; a file's name
    QString style;  // an edit's style capitalised as the edit list shows it; a file's steps type
    QString difficulty;  // a file's chart's difficulty (an edit has none)
    QString meter;
    // A chart read from a file: the file's path and the chart's place among
    // its charts (from 1). Empty for an edit's chart.
    QString file_path;
    int chart_number = 0;
    std::vector<chart::ChartNote> notes;  // as read (chart data's tails as notes of their own)
    std::optional<figures::ChartTiming> timing;  // when the song record or the file gives it
    drawing::ChartScene scene;
    figures::ChartFigures figures;
    // The foot placement, worked out once when the chart is read: the
    // service's single, double, couple and routine styles are placed as the
    // dance steps types of those names, a file's chart as its steps type;
    // other styles and charts without timing have none (its reason says why).
    drawing::FootMarks feet;

    bool from_file() const { return !file_path.isEmpty(); }
};

// Reads the reply's "chart" (the edit record), "song" (its song record) and
// "chart_data". The notes are read from the chart data's JSON text where it
// stands in the reply's text, never built into a tree; the
// timing comes from the song's "timing_bpms", "timing_stops" and
// "timing_offset_ms" when the record has them (the figures in seconds are
// left out otherwise); the foot placement needs that timing. Throws with a message naming the member for a reply
// that lacks one or holds one that cannot be read.
ViewedChart read_viewed_chart(const service::TextMemberReply& reply);

// Every chart of an SM or SSC simfile, of chart data or of an exported
// archive (read as the command-line tools read them), in file order: the
// caption from the simfile's title, subtitle and artist and each chart's steps
// type, difficulty and meter (chart data has none: its file name and columns
// instead), the timing from its #BPMS, #STOPS and #OFFSET. A chart that cannot
// be read is left out with a warning in `warnings`. Throws
// tools::CommandError naming the file (and the line, where one applies) when
// the file or all of its charts cannot be read.
std::vector<ViewedChart> read_viewed_charts(const QString& path, std::vector<std::string>& warnings);

}  // namespace qel::app
