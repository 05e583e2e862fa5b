/*
 * Builds the ViewedChart that a viewer draws, either from a service reply or from the charts of a
 * file on disk. Both ways fill in the captions and derive the figures, the scene and the foot
 * marks from the notes, and only then move the notes into the result. The functions share no
 * state. A failure is thrown to the caller, so a partly filled chart is never returned.
 */
#include "app/ViewedChart.h"

#include "chart-input/ChartSource.h"
#include "chart-input/CommandError.h"
#include "chart-input/TechReport.h"
#include "convert/ChartDataReader.h"
#include "editlist/CaseMapping.h"
#include "figures/ChartTiming.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "timing/TimingTexts.h"

#include <QFileInfo>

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

// One missing member is enough to give no timing. The chart is then still read, with its figures
// made from a null timing.
std::optional<figures::ChartTiming> song_timing(const service::ReplyRecord& song) {
    if (!song.has(timing::bpms_member) || !song.has(timing::stops_member) || !song.has(timing::offset_member))
        return std::nullopt;
    return figures::ChartTiming::from_song_record(song.value());
}

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

// A chart of a file: chart data has no caption of its own, so its file's name
// and its columns stand in.
ViewedChart from_source(tools::ChartSource source, const QString& file_name) {
    ViewedChart viewed;
    viewed.edit_name = file_name;
    if (source.chart_data) {
        viewed.song_title = file_name;
        viewed.style = QStringLiteral("chart data, %1 columns").arg(source.columns);
    } else {
        viewed.song_title = source.title.empty() ? file_name : from_utf8(source.title);
        if (!source.subtitle.empty()) viewed.song_title += QStringLiteral(" (%1)").arg(from_utf8(source.subtitle));
        viewed.artist = from_utf8(source.artist);
        viewed.style = from_utf8(source.steps_type);
        viewed.difficulty = from_utf8(source.difficulty);
        viewed.meter = from_utf8(source.meter);
    }
    viewed.chart_number = source.chart_number;
    // Points into `source`, so the timing may be moved out only after the figures are made.
    const figures::ChartTiming* timing = source.timing ? &*source.timing : nullptr;
    viewed.figures = figures::chart_figures(source.notes, timing, tools::chart_layout(source));
    viewed.scene = drawing::ChartScene(source.notes, drawing::pad_layout(source.steps_type, source.columns));
    viewed.feet = drawing::FootMarks(tools::chart_placement(source));  // as qel-render places them
    // The moves come last because the figures, the scene and the placement above all read
    // `source`; moved earlier, the notes would be gone when they are needed.
    viewed.notes = std::move(source.notes);
    viewed.timing = std::move(source.timing);
    return viewed;
}

// The service's styles of the dance pad are placed as the dance steps types.
footplacement::ChartPlacement viewed_placement(const std::vector<chart::ChartNote>& notes, const std::string& style,
                                               const std::optional<figures::ChartTiming>& timing) {
    std::string name = style;
    // Lowers ASCII letters only, whatever the locale, so "Single" matches "single" and is placed
    // as "dance-single".
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const bool dance = name == "single" || name == "double" || name == "couple" || name == "routine";
    // Any other style keeps its own spelling behind the prefix: "Solo" becomes "qel-Solo", not
    // "qel-solo".
    return footplacement::place_feet(notes, dance ? "dance-" + name : "qel-" + style, timing);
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
    // Only the caption is capitalised; the drawing and the placement below take `style` as the
    // service sent it.
    viewed.style = QString::fromStdString(editlist::capitalised(style));
    viewed.meter = shown_text(chart, "meter");

    // The streaming reader reads every fraction exactly.
    convert::ChartDataNotes data = convert::read_chart_data(service::viewed_chart_data_text(reply));
    // Set before the figures and the feet, which both read it.
    viewed.timing = song_timing(song);
    viewed.figures = figures::chart_figures(data.notes, viewed.timing ? &*viewed.timing : nullptr);
    // The service's styles are drawn as the steps type the export writes.
    viewed.scene = drawing::ChartScene(data.notes, drawing::pad_layout("qel-" + style, data.tracks));
    viewed.feet = drawing::FootMarks(viewed_placement(data.notes, style, viewed.timing));
    viewed.notes = std::move(data.notes);
    return viewed;
}

std::vector<ViewedChart> read_viewed_charts(const QString& path, std::vector<std::string>& warnings) {
    const std::string file = path.toStdString();
    const auto warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    const QString file_name = QFileInfo(path).fileName();
    // The figures refuse a chart with a note before beat 0: named as a
    // failure to read it.
    return tools::naming_the_file(file, [&] {
        // Gives all the charts or none: when one fails, those already collected are dropped with
        // the exception, while warnings already added stay in the caller's list.
        std::vector<ViewedChart> charts;
        // Taken by non-const reference so that each source's notes and timing can be moved out
        // instead of copied.
        for (tools::ChartSource& source : tools::read_chart_sources(file, warn)) {
            charts.push_back(from_source(std::move(source), file_name));
            charts.back().file_path = path;
        }
        return charts;
    });
}

}  // namespace qel::app
