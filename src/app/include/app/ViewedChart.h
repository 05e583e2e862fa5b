#pragma once

#include "drawing/ChartScene.h"
#include "drawing/FootMarks.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"

#include <QString>

#include <optional>

namespace qel::service {
class TextMemberReply;
}

namespace qel::app {

// What the chart viewer shows of one edit, read once from a chart view reply:
// the texts of its caption, its notes prepared for drawing, its figures and
// its timing when the song record gives one.
struct ViewedChart {
    QString song_title;  // the title, " (subtitle)" after it when there is one
    QString artist;
    QString edit_name;  // the edit's name as the edit list shows it
    QString style;  // capitalised as the edit list shows it
    QString meter;
    drawing::ChartScene scene;
    figures::ChartFigures figures;
    std::optional<figures::ChartTiming> timing;  // when the song record gives it
    // The foot placement, worked out once when the chart is read: the
    // service's single, double, couple and routine styles are placed as the
    // dance steps types of those names; other styles and charts without
    // timing have none (its reason says why).
    drawing::FootMarks feet;
};

// Reads the reply's "chart" (the edit record), "song" (its song record) and
// "chart_data". The notes are read from the chart data's JSON text where it
// stands in the reply's text, never built into a tree; the
// timing comes from the song's "timing_bpms", "timing_stops" and
// "timing_offset_ms" when the record has them (the figures in seconds are
// left out otherwise); the foot placement needs that timing. Throws with a message naming the member for a reply
// that lacks one or holds one that cannot be read.
ViewedChart read_viewed_chart(const service::TextMemberReply& reply);

}  // namespace qel::app
