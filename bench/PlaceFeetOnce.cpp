// qel-place-feet-once FILE [CHART]: reads one chart as `qel-convert stats`
// does and places its feet, then prints one line: the rows placed, the CPU
// seconds of the placement alone, and the peak resident memory of the whole
// process (KiB) before and after it. Timed by bench/foot-placement-bench.
#include "chart-input/ChartSource.h"
#include "footplacement/FootPlacement.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

namespace {

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qel-place-feet-once FILE [CHART]\n");
        return 2;
    }
    try {
        const int chart = argc == 3 ? std::stoi(argv[2]) : 1;
        const qel::tools::ChartSource source = qel::tools::read_chart_source(argv[1], chart, [](auto&&) {});
        if (!source.timing) throw std::runtime_error("the file has no timing");
        const long before_kib = peak_kib();
        const double start = cpu_seconds();
        const qel::footplacement::ChartPlacement placement =
            qel::footplacement::place_feet({source.notes, source.steps_type, *source.timing});
        const double seconds = cpu_seconds() - start;
        std::size_t rows = 0;
        for (const auto& player : placement.players) rows += player.rows.size();
        std::printf("rows %zu cpu %.3f peak_kib_before %ld peak_kib %ld\n", rows, seconds, before_kib, peak_kib());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qel-place-feet-once: %s\n", error.what());
        return 1;
    }
    return 0;
}
