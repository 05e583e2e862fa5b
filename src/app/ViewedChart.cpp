#include "app/ViewedChart.h"

#include "convert/ChartDataReader.h"
#include "editlist/CaseMapping.h"
#include "figures/ChartTiming.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "timing/TimingTexts.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::app {

namespace {

// A member shown as the edit list shows it.
QString shown_text(const service::ReplyRecord& record, const char* member) {
    return QString::fromStdString(record.shown_text(member));
}

std::optional<figures::ChartTiming> song_timing(const service::ReplyRecord& song) {
    if (!song.has(timing::bpms_member) || !song.has(timing::stops_member) || !song.has(timing::offset_member))
        return std::nullopt;
    return figures::ChartTiming::from_song_record(song.value());
}

// The service's styles of the dance pad are placed as the dance steps types.
footplacement::ChartPlacement viewed_placement(const std::vector<chart::ChartNote>& notes, const std::string& style,
                                               const std::optional<figures::ChartTiming>& timing) {
    std::string name = style;
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!timing) {
        footplacement::ChartPlacement none;
        none.none_reason = "foot placement: none without timing";
        return none;
    }
    const bool dance = name == "single" || name == "double" || name == "couple" || name == "routine";
    return footplacement::place_feet({notes, dance ? "dance-" + name : "qel-" + style, *timing});
}

}  // namespace

ViewedChart read_viewed_chart(const service::TextMemberReply& reply) {
    const service::ReplyRecord chart(service::viewed_edit(reply.value()), "chart view", "the \"chart\" record");
    const service::ReplyRecord song(service::viewed_song(reply.value()), "chart view", "the \"song\" record");

    ViewedChart viewed;
    viewed.song_title = shown_text(song, "title");
    const std::string& subtitle = song.text("subtitle");
    if (!subtitle.empty()) viewed.song_title += QStringLiteral(" (%1)").arg(QString::fromStdString(subtitle));
    viewed.artist = shown_text(song, "artist");
    viewed.edit_name = shown_text(chart, "edit_filename");
    const std::string& style = chart.text("edit_style");
    viewed.style = QString::fromStdString(editlist::capitalised(style));
    viewed.meter = shown_text(chart, "meter");

    // The streaming reader reads every fraction exactly.
    convert::ChartDataNotes data = convert::read_chart_data(service::viewed_chart_data_text(reply));
    viewed.timing = song_timing(song);
    viewed.figures = figures::chart_figures(data.notes, viewed.timing ? &*viewed.timing : nullptr);
    // The service's styles are drawn as the steps type the export writes.
    viewed.scene = drawing::ChartScene(data.notes, drawing::pad_layout("qel-" + style, data.tracks));
    viewed.feet = drawing::FootMarks(viewed_placement(data.notes, style, viewed.timing));
    return viewed;
}

}  // namespace qel::app
