// Painting a 10,000-note chart as the window's viewer does: the visible part
// of the notefield repainted whole on a 1280x1024 image, at three zooms, and
// on a 1920x1080 image in bars and in arrows with the timing's marks and
// ruler (and with each step's foot marked), and in columns on a 1920x1080
// image zoomed out, beside the density
// graph and the scene built once from the notes. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/qel_drawing_bench
#include "GeneratedChart.h"

#include "drawing/ChartScene.h"
#include "drawing/ChartSheet.h"
#include "drawing/ColumnLayout.h"
#include "drawing/DensityGraphPainter.h"
#include "drawing/FootMarks.h"
#include "drawing/NotefieldPainter.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"
#include "footplacement/FootPlacement.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileReader.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

namespace {

using namespace qel;

constexpr std::size_t note_count = 10000;

// Generates and parses the chart on the first call, then returns the same notes. Asking for 10000
// gives 304 pairs of measures (10000 / 33, rounded up), which is 608 measures or 2432 beats. The
// local named simfile does not hide the namespace, since a name before :: is looked up only among
// namespaces, types and templates.
const std::vector<chart::ChartNote>& generated_notes() {
    static const std::vector<chart::ChartNote> notes = [] {
        const simfile::SmSimfile simfile = simfile::read_simfile(bench::generated_simfile(note_count), "bench.sm");
        return simfile::read_note_data(simfile.charts.at(0)).notes;
    }();
    return notes;
}

// The painting benchmarks that use this scene fetch it before their timed loops, so its
// construction stays out of their figures. The 4 matches the columns of the generated chart.
const drawing::ChartScene& generated_scene() {
    static const drawing::ChartScene scene(generated_notes(), 4);
    return scene;
}

const drawing::ChartScene& generated_arrows() {
    static const drawing::ChartScene scene(generated_notes(), drawing::pad_layout("dance-single", 4));
    return scene;
}

// The generated chart's 150 BPM, with a change every four measures and a
// stop every eight, so that every screenful holds marks.
const figures::ChartTiming& busy_timing() {
    static const figures::ChartTiming timing = [] {
        std::string bpms = "0=150", stops;
        for (int measure = 4; measure < 1000; measure += 4) {
            bpms += "," + std::to_string(4 * measure) + "=" + std::to_string(measure % 8 == 0 ? 150 : 175);
            if (measure % 8 == 0) stops += (stops.empty() ? "" : ",") + std::to_string(4 * measure) + "=0.25";
        }
        return figures::ChartTiming::from_sm(bpms, stops, "-0.010");
    }();
    return timing;
}

// The generated chart's foot placement, as the viewer works it out once.
const drawing::FootMarks& generated_feet() {
    static const drawing::FootMarks feet(footplacement::place_feet({generated_notes(), "dance-single", busy_timing()}));
    return feet;
}

void BM_BuildScene(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(drawing::ChartScene(generated_notes(), 4));
    state.counters["notes"] = static_cast<double>(generated_notes().size());
}
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);

// The notefield filling a 1280x1024 image (lanes 64 pixels wide), scrolled a
// little further on each repaint. Argument: pixels per beat.
void BM_PaintVisibleNotefield(benchmark::State& state) {
    const drawing::ChartScene& scene = generated_scene();
    drawing::NotefieldStyle style;
    style.lane_width = 64;
    const drawing::NotefieldPainter notefield(scene, style);
    QImage image(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    drawing::NotefieldView view;
    view.pixels_per_beat = static_cast<double>(state.range(0));
    // Image height over zoom: 1024 / 64 shows 16 beats, 1024 / 16 shows 64 and 1024 / 4 shows 256.
    const double visible_beats = image.height() / view.pixels_per_beat;
    std::size_t notes_drawn = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        notefield.paint(painter, QRectF(0, 0, image.width(), image.height()), view);
        painter.end();
        // Counted over the range just painted, so this must come before the view moves on.
        notes_drawn += scene.notes_between(view.first_beat, view.first_beat + visible_beats).size();
        view.first_beat += 37.25;
        // Starts again at the top once the next view would reach past the last beat, so that no
        // repaint is cheap for being partly empty.
        if (view.first_beat + visible_beats > scene.last_beat()) view.first_beat = 0;
    }
    state.counters["notes_visible"] = static_cast<double>(notes_drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintVisibleNotefield)->Arg(64)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond);

// A full repaint of a 1920x1080 viewer (lanes 64 pixels wide), scrolled a
// little further on each repaint. Arguments: pixels per beat (64 the usual
// zoom, 16 the widest), 0 for bars without timing or 1 for arrows with the
// timing's marks and ruler, 1 to mark each step's foot (else 0).
void BM_PaintFullHdNotefield(benchmark::State& state) {
    const bool arrows = state.range(1) != 0;
    const drawing::ChartScene& scene = arrows ? generated_arrows() : generated_scene();
    drawing::NotefieldStyle style;
    style.lane_width = 64;
    drawing::NotefieldPainter notefield(scene, style, arrows ? &busy_timing() : nullptr);
    if (state.range(2) != 0) notefield.set_foot_marks(&generated_feet());
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    drawing::NotefieldView view;
    view.pixels_per_beat = static_cast<double>(state.range(0));
    const double visible_beats = image.height() / view.pixels_per_beat;
    const double left = std::floor((image.width() - notefield.width()) / 2);
    std::size_t notes_drawn = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, left, image.height()), style.background);
        notefield.paint(painter, QRectF(left, 0, image.width() - left, image.height()), view);
        painter.end();
        notes_drawn += scene.notes_between(view.first_beat, view.first_beat + visible_beats).size();
        view.first_beat += 37.25;
        if (view.first_beat + visible_beats > scene.last_beat()) view.first_beat = 0;
    }
    state.counters["notes_visible"] = static_cast<double>(notes_drawn) / static_cast<double>(state.iterations());
    if (state.range(2) != 0) state.counters["foot_marks"] = static_cast<double>(generated_feet().marks().size());
}
BENCHMARK(BM_PaintFullHdNotefield)
    ->Args({64, 0, 0})
    ->Args({64, 1, 0})
    ->Args({64, 1, 1})
    ->Args({16, 0, 0})
    ->Args({16, 1, 0})
    ->Args({16, 1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_PaintDensityGraph(benchmark::State& state) {
    const figures::ChartFigures figures = figures::chart_figures(generated_notes(), nullptr);
    const drawing::DensityGraphPainter graph(figures);
    QImage image(1280, 120, QImage::Format_ARGB32_Premultiplied);
    // Figures and graph are made beforehand, so the loop times only opening a painter and drawing.
    for (auto _ : state) {
        QPainter painter(&image);
        graph.paint(painter, QRectF(0, 0, image.width(), image.height()), std::make_pair(100.0, 116.0));
    }
    state.counters["measures"] = figures.measures;
}
BENCHMARK(BM_PaintDensityGraph)->Unit(benchmark::kMillisecond);

// The whole chart as qel-render draws it (without writing the image).
// Argument: 0 for bars without timing, 1 for arrows with the timing's marks
// and ruler.
void BM_PaintSheet(benchmark::State& state) {
    const bool arrows = state.range(0) != 0;
    const figures::ChartFigures figures = figures::chart_figures(generated_notes(), nullptr);
    const drawing::ChartSheet sheet(arrows ? generated_arrows() : generated_scene(), figures,
                                    {QStringLiteral("Generated"), QString()}, nullptr,
                                    arrows ? &busy_timing() : nullptr);
    QImage image(sheet.size().toSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        sheet.paint(painter);
    }
    state.counters["megapixels"] = sheet.megapixels();
}
BENCHMARK(BM_PaintSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Zoomed out as the viewer draws it: a 1920x1080 image of as many columns of
// whole measures as fit, 16 pixels a beat, moved a few measures on each
// repaint. The most notes a viewer's repaint draws. Arguments: 0 for bars
// without timing, 1 for arrows with the timing's marks and ruler; 1 to mark
// each step's foot (else 0).
void BM_PaintColumns(benchmark::State& state) {
    const bool arrows = state.range(0) != 0;
    const drawing::ChartScene& scene = arrows ? generated_arrows() : generated_scene();
    const drawing::NotefieldStyle style;
    drawing::NotefieldPainter notefield(scene, style, arrows ? &busy_timing() : nullptr);
    if (state.range(1) != 0) notefield.set_foot_marks(&generated_feet());
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const double pixels_per_beat = 16;
    const auto measures = drawing::ColumnLayout::measures_fitting(image.height(), pixels_per_beat);
    const auto columns = drawing::ColumnLayout::columns_fitting(image.width(), notefield.width());
    const double shown = 4.0 * static_cast<double>(measures * columns);
    const double end = 4.0 * static_cast<double>(scene.measures());
    double first = 0;
    std::size_t notes_drawn = 0;
    for (auto _ : state) {
        const drawing::ColumnLayout layout(first, 4.0 * static_cast<double>(measures), end, columns,
                                           {QPointF(0, 0), notefield.width(), pixels_per_beat});
        QPainter painter(&image);
        painter.fillRect(image.rect(), style.background);
        for (std::int64_t column = 0; column < layout.columns(); ++column)
            notefield.paint(painter, layout.target(column), layout.view(column));
        painter.end();
        notes_drawn += scene.notes_between(layout.first_beat(), layout.last_beat()).size();
        first += 4 * 7;
        if (first + shown > end) first = 0;
    }
    state.counters["columns"] = static_cast<double>(columns);
    state.counters["notes_visible"] = static_cast<double>(notes_drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintColumns)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// The application object must exist before the benchmarks run, as Qt needs it for fonts. It takes
// Qt's own options out of argv first, Initialize then takes the benchmark flags, and whatever is
// left is reported as an error with exit code 1.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
