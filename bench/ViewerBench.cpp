// The chart viewer for a chart view reply of a generated chart of about
// 10,000 notes: the time from the reply's text, as the service sends it, to a
// shown, painted viewer, and one full repaint of the visible
// notefield with the viewer at 1920x1080, at the usual zoom and zoomed out as
// far as it goes (the most notes in sight). Then the corpus's longest chart
// (2,509 measures, about 35,000 notes; a generated chart of 35,000 notes
// without the corpus) opened from its file, and compared with an older
// version of itself. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/qel_viewer_bench
#include "GeneratedChart.h"

#include "app/ChartComparison.h"
#include "app/ChartViewer.h"
#include "app/NotefieldArea.h"
#include "app/ViewedChart.h"
#include "convert/SmToQel.h"
#include "service/Replies.h"
#include "simfile/SimfileReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QString>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qel;
using nlohmann::ordered_json;

constexpr std::size_t chart_notes = 10000;

const std::string& chart_view_text() {
    static const std::string reply = [] {
        const auto sim = simfile::read_simfile(bench::generated_simfile(chart_notes), "generated.sm");
        return ordered_json{
            {"success", true},
            {"chart", {{"id", 1}, {"edit_filename", "Generated"}, {"edit_style", "single"}, {"meter", 12}}},
            {"song",
             {{"title", "Generated"},
              {"subtitle", ""},
              {"artist", "Bench"},
              {"timing_bpms", "0.000=150.000"},
              {"timing_stops", ""},
              {"timing_offset_ms", 0}}},
            {"chart_data", ordered_json::parse(convert::convert_sm_to_qel_text(sim.charts.front()))}}
            .dump();
    }();
    return reply;
}

void report_notes(benchmark::State& state, const app::ViewedChart& chart) {
    state.counters["notes"] = static_cast<double>(chart.figures.notes);
    state.counters["measures"] = static_cast<double>(chart.figures.measures);
}

// Times make_viewer() and the viewer it makes shown and painted, once per
// iteration; the viewer is closed outside the timing.
template <class MakeViewer>
void open_viewers(benchmark::State& state, MakeViewer make_viewer) {
    for (auto _ : state) {
        std::unique_ptr<app::ChartViewer> viewer = make_viewer();
        viewer->show();
        viewer->repaint();
        state.PauseTiming();
        report_notes(state, viewer->chart());
        viewer.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// From the reply's text to a viewer on screen: the reply read, the chart read
// (its chart data, figures, drawing scene), the window built, shown and
// painted.
void BM_OpenViewerFromReply(benchmark::State& state) {
    const std::string& text = chart_view_text();
    open_viewers(state, [&] {
        return std::make_unique<app::ChartViewer>(app::read_viewed_chart(service::read_chart_view(text)), nullptr);
    });
}
BENCHMARK(BM_OpenViewerFromReply)->Unit(benchmark::kMillisecond);

// A full repaint of the notefield of a 1920x1080 viewer, scrolled into the
// chart; the arguments are how many zoom steps out from the usual zoom (99:
// as far as it goes) and 1 with each note's foot marked (the F key), else 0.
void BM_RepaintNotefield(benchmark::State& state) {
    app::ChartViewer viewer(app::read_viewed_chart(service::read_chart_view(chart_view_text())), nullptr);
    viewer.resize(1920, 1080);
    viewer.show();
    QCoreApplication::processEvents();
    app::NotefieldArea& notefield = *viewer.notefield;
    for (int step = 0; step < state.range(0); ++step) notefield.zoom_out();
    notefield.set_feet_shown(state.range(1) != 0);
    notefield.scroll_to_beat(4.0 * viewer.chart().figures.measures / 3);
    QCoreApplication::processEvents();
    for (auto _ : state) notefield.viewport()->repaint();
    const auto [first, last] = notefield.visible_beats();
    state.counters["pixels_per_beat"] = notefield.pixels_per_beat();
    state.counters["visible_notes"] = static_cast<double>(viewer.chart().scene.notes_between(first, last).size());
    state.counters["width"] = notefield.viewport()->width();
    state.counters["height"] = notefield.viewport()->height();
    state.counters["foot_marks"] = static_cast<double>(viewer.chart().feet.between(first, last).size());
}
BENCHMARK(BM_RepaintNotefield)->Args({0, 0})->Args({0, 1})->Args({99, 0})->Args({99, 1})->Unit(benchmark::kMillisecond);

// The corpus's longest chart, or a generated one of as many notes written to
// a temporary file.
const QString& long_chart_file() {
    static const QString path = [] {
        const std::filesystem::path corpus = QEL_CORPUS_DIR "/30-long-mix-crlf-485-bpms.sm";
        if (std::filesystem::exists(corpus)) return QString::fromStdString(corpus.string());
        const std::filesystem::path generated = std::filesystem::temp_directory_path() / "qel-viewer-bench-35k.sm";
        std::ofstream(generated, std::ios::binary) << bench::generated_simfile(35000);
        return QString::fromStdString(generated.string());
    }();
    return path;
}

// From the file's name to a viewer on screen: the file read (the simfile, its
// note data, its timing), the figures and the drawing scene made, the window
// built, shown and painted.
void BM_OpenViewerFromFile(benchmark::State& state) {
    const QString& path = long_chart_file();
    state.SetLabel(std::filesystem::path(path.toStdString()).filename().string());
    open_viewers(state, [&] {
        std::vector<std::string> warnings;
        return std::make_unique<app::ChartViewer>(app::read_viewed_charts(path, warnings), nullptr);
    });
}
BENCHMARK(BM_OpenViewerFromFile)->Unit(benchmark::kMillisecond);

// An older version of `chart`: every 50th note left out, every 70th a mine,
// and every 90th a note one column over (that is one removed, one added).
app::ViewedChart older_version(const app::ViewedChart& chart) {
    app::ViewedChart older;
    older.timing = chart.timing;
    older.notes = chart.notes;
    std::vector<chart::ChartNote> kept;
    for (std::size_t index = 0; index < older.notes.size(); ++index) {
        chart::ChartNote note = older.notes[index];
        if (index % 50 == 49) continue;
        if (index % 70 == 69 && note.kind == chart::NoteKind::Tap) note.kind = chart::NoteKind::Mine;
        if (index % 90 == 89 && note.kind == chart::NoteKind::Tap) note.column = (note.column + 1) % 4;
        kept.push_back(note);
    }
    older.notes = std::move(kept);
    return older;
}

// A comparison drawn on a shown 1920x1080 viewer of the long chart: the two
// charts compared (notes matched, marks and the list of measures made) and the
// viewer painted with its marks.
void BM_DrawComparison(benchmark::State& state) {
    std::vector<std::string> warnings;
    app::ChartViewer viewer(app::read_viewed_charts(long_chart_file(), warnings), nullptr);
    viewer.resize(1920, 1080);
    viewer.show();
    QCoreApplication::processEvents();
    const app::ViewedChart older = older_version(viewer.chart());
    for (auto _ : state) {
        state.PauseTiming();
        app::ViewedChart other = older;
        state.ResumeTiming();
        viewer.compare_with(std::move(other), QStringLiteral("older"));
        viewer.repaint();
    }
    const app::ChartComparison& comparison = *viewer.comparison();
    state.counters["notes_a"] = static_cast<double>(older.notes.size());
    state.counters["notes_b"] = static_cast<double>(viewer.chart().notes.size());
    state.counters["added"] = static_cast<double>(comparison.added);
    state.counters["removed"] = static_cast<double>(comparison.removed);
    state.counters["changed"] = static_cast<double>(comparison.changed);
    state.counters["measures"] = static_cast<double>(comparison.measures.size());
}
BENCHMARK(BM_DrawComparison)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
