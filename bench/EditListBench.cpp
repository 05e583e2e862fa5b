// The edit list screen for a reply of 10,000 edits: the parse of the reply
// beside the building of the list from it (records taken out of the reply,
// rows filled, list laid out and painted once). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/qel_list_bench
#include "GeneratedEditList.h"

#include "app/EditListModel.h"
#include "app/EditTree.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QPixmap>
#include <QTreeView>

#include <memory>
#include <string>

namespace {

using nlohmann::ordered_json;

constexpr std::size_t edit_count = 10000;
constexpr std::size_t song_count = 2000;

const std::string& recorded_reply() {
    static const std::string text = qel::bench::generated_edit_list_reply(edit_count, song_count);
    return text;
}

void BM_ParseListReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ordered_json::parse(recorded_reply()));
    state.counters["edits"] = static_cast<double>(edit_count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * recorded_reply().size()));
}
BENCHMARK(BM_ParseListReply)->Unit(benchmark::kMillisecond);

// What the edit list screen does with the parsed reply, then its first paint
// at the list's size in a 1024x768 window.
void BM_BuildListFromReply(benchmark::State& state) {
    const ordered_json parsed = ordered_json::parse(recorded_reply());
    for (auto _ : state) {
        state.PauseTiming();
        ordered_json reply = parsed;
        state.ResumeTiming();

        std::unique_ptr<QTreeView> tree(qel::app::make_edit_tree(nullptr));
        const ordered_json& songs = reply.at("songs");
        ordered_json edits = std::move(reply.at("charts"));
        qobject_cast<qel::app::EditListModel*>(tree->model())->fill(edits, songs);
        tree->resize(984, 660);
        benchmark::DoNotOptimize(tree->grab());

        state.PauseTiming();
        tree.reset();
        edits = nullptr;
        reply = nullptr;
        state.ResumeTiming();
    }
    state.counters["edits"] = static_cast<double>(edit_count);
}
BENCHMARK(BM_BuildListFromReply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
