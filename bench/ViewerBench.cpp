// The chart viewer for a chart view reply of a generated chart of about
// 10,000 notes: the time from the reply's text, as the service sends it, to a
// shown, painted viewer, and one full repaint of the visible
// notefield with the viewer at 1920x1080, at the usual zoom and zoomed out as
// far as it goes (the most notes in sight). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/qel_viewer_bench
#include "GeneratedChart.h"

#include "app/ChartViewer.h"
#include "app/NotefieldArea.h"
#include "app/ViewedChart.h"
#include "convert/SmToQel.h"
#include "service/Replies.h"
#include "simfile/SimfileReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>

#include <memory>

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

// From the reply's text to a viewer on screen: the reply read, the chart read
// (its chart data, figures, drawing scene), the window built, shown and
// painted.
void BM_OpenViewerFromReply(benchmark::State& state) {
    const std::string& text = chart_view_text();
    for (auto _ : state) {
        auto viewer =
            std::make_unique<app::ChartViewer>(app::read_viewed_chart(service::read_chart_view(text)), nullptr);
        viewer->show();
        viewer->repaint();
        state.PauseTiming();
        report_notes(state, viewer->chart());
        viewer.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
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

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
