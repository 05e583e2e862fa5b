// Reading + the conversion to chart data text, and the streaming conversion of
// chart data text to SM + writing, of generated charts of 10k, 100k and 1M
// notes, beside a memchr line count over the same bytes as a floor; also the
// export's form (the reply's tree written out as text, then converted). Bytes/s and notes/s are
// reported per run; compare the per-note cost across sizes to check that the
// cost grows linearly. This runs in one warm process and writes no output:
// bench/qel-convert-bench times the whole program as users run it.
#include "GeneratedChart.h"

#include "convert/QelToSm.h"
#include "convert/SmToQel.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <istream>
#include <map>
#include <sstream>

namespace {

using namespace qel;

struct Fixture {
    std::string text;
    std::size_t notes = 0;
    std::string chart_data_text;
    convert::ordered_json chart_data;
};

const Fixture& fixture(std::size_t notes) {
    static std::map<std::size_t, Fixture> cache;
    auto [it, inserted] = cache.try_emplace(notes);
    if (inserted) {
        it->second.text = bench::generated_simfile(notes);
        const auto sim = simfile::read_simfile(it->second.text, "generated.sm");
        it->second.chart_data_text = convert::convert_sm_to_qel_text(sim.charts.front());
        it->second.chart_data = convert::ordered_json::parse(it->second.chart_data_text);
        it->second.notes = it->second.chart_data["noteData"].size() - 1;
    }
    return it->second;
}

void report(benchmark::State& state, const Fixture& f) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.notes));
    state.counters["notes"] = static_cast<double>(f.notes);
    state.counters["ns_per_note"] = benchmark::Counter(static_cast<double>(state.iterations() * f.notes),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LineCountFloor(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = f.text.data();
        const char* end = p + f.text.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
    report(state, f);
}

void BM_ReadAndConvertToQel(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto sim = simfile::read_simfile(f.text, "generated.sm");
        auto chart_data = convert::convert_sm_to_qel_text(sim.charts.front());
        benchmark::DoNotOptimize(chart_data);
    }
    report(state, f);
}

void write_chart(const simfile::SmChart& chart) {
    simfile::SmSimfile sim;
    sim.set_property("TITLE", "Generated");
    sim.charts.push_back(chart);
    auto text = simfile::write_simfile(sim);
    benchmark::DoNotOptimize(text);
}

// A stream over text held elsewhere, read without a copy (as a file's pieces
// or a string moved into a string stream are).
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text) {
        char* begin = const_cast<char*>(text.data());  // only ever read
        setg(begin, begin, begin + text.size());
    }
};

void BM_ConvertToSmAndWrite(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    const auto ignore = [](const std::string&) {};
    for (auto _ : state) {
        TextBuffer buffer(f.chart_data_text);
        std::istream text(&buffer);
        write_chart(convert::convert_qel_text_to_sm(text, 12, "single", ignore));
    }
    report(state, f);
}

// The export's form: the chart data of the reply's tree, written out as text
// and converted.
void BM_ConvertTreeToSmAndWrite(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    const auto ignore = [](const std::string&) {};
    for (auto _ : state) {
        std::istringstream text(f.chart_data.dump());
        write_chart(convert::convert_qel_text_to_sm(text, 12, "single", ignore));
    }
    report(state, f);
}

}  // namespace

BENCHMARK(BM_LineCountFloor)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndConvertToQel)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToSmAndWrite)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTreeToSmAndWrite)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
