#include "figures/StreamBreakdown.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace qel::figures {

namespace {

// A stretch of consecutive stream measures, and the measures between it and
// the run before it (for the first run: the measures before it).
struct Run {
    int measures = 0;
    int gap = 0;
};

std::vector<Run> stream_runs(const std::vector<int>& rows_per_measure) {
    std::vector<Run> runs;
    int gap = 0;
    bool in_run = false;
    for (const int rows : rows_per_measure) {
        const bool stream = rows >= stream_measure_rows;
        if (stream && !in_run) runs.push_back(Run{0, gap});
        if (stream) {
            ++runs.back().measures;
            gap = 0;
        } else {
            ++gap;
        }
        in_run = stream;
    }
    return runs;
}

// The measures after the last stream measure.
int trailing_measures(const std::vector<int>& rows_per_measure) {
    int trailing = 0;
    for (auto row = rows_per_measure.rbegin(); row != rows_per_measure.rend() && *row < stream_measure_rows; ++row) {
        ++trailing;
    }
    return trailing;
}

// A break of two measures or more is one; a single measure joins two runs.
bool is_break(int gap) { return gap >= 2; }

std::string detailed_separator(int gap) { return is_break(gap) ? " (" + std::to_string(gap) + ") " : "-"; }

std::string condensed_separator(int gap) {
    if (gap >= 32) return " | ";
    if (gap >= 5) return "/";
    return "-";
}

// The runs' measures, each run after the first behind the separator its gap
// gives.
template <class Separator>
std::string runs_text(const std::vector<Run>& runs, Separator separator) {
    std::string text = std::to_string(runs.front().measures);
    for (std::size_t i = 1; i < runs.size(); ++i) text += separator(runs[i].gap) + std::to_string(runs[i].measures);
    return text;
}

// Runs joined by one-measure gaps become one, their gaps counted in it.
std::string folded_text(const std::vector<Run>& runs) {
    std::string text;
    std::size_t i = 0;
    while (i < runs.size()) {
        if (i > 0) text += condensed_separator(runs[i].gap);
        int measures = runs[i].measures;
        std::size_t next = i + 1;
        for (; next < runs.size() && !is_break(runs[next].gap); ++next)
            measures += runs[next].gap + runs[next].measures;
        text += std::to_string(measures) + (next > i + 1 ? "*" : "");
        i = next;
    }
    return text;
}

std::string total_stream_text(int stream, int breaks) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", 100.0 * stream / (stream + breaks));
    return std::to_string(stream) + "/" + std::to_string(stream + breaks) + " (" + percent + "%)";
}

// The density class of a measure: 32, 24, 20 or 16 for the least rows of its
// class, 0 for a break.
int density_class(int rows) {
    for (const int cls : {32, 24, 20, 16}) {
        if (rows >= cls) return cls;
    }
    return 0;
}

std::string density_group(int cls, int measures) {
    const std::string n = std::to_string(measures);
    switch (cls) {
    case 32:
        return "=" + n + "=";
    case 24:
        return "\\" + n + "\\";
    case 20:
        return "~" + n + "~";
    case 16:
        return n;
    default:
        return measures > 1 ? "(" + n + ")" : "";
    }
}

std::string density_text(const std::vector<int>& rows_per_measure, int leading, int trailing) {
    const auto end = rows_per_measure.end() - trailing;
    std::string text;
    auto group = rows_per_measure.begin() + leading;
    while (group != end) {
        const int cls = density_class(*group);
        auto next = group;
        while (next != end && density_class(*next) == cls) ++next;
        const std::string written = density_group(cls, static_cast<int>(next - group));
        if (!written.empty()) text += (text.empty() ? "" : " ") + written;
        group = next;
    }
    return text;
}

}  // namespace

StreamBreakdown stream_breakdown(const std::vector<int>& rows_per_measure) {
    const std::vector<Run> runs = stream_runs(rows_per_measure);
    StreamBreakdown breakdown;
    if (runs.empty()) {
        const std::string none(no_streams_text);
        return StreamBreakdown{none, none, none, none, "None (0.0%)", none};
    }
    const int trailing = trailing_measures(rows_per_measure);
    int stream = 0;
    int breaks = is_break(trailing) ? trailing : 0;
    for (const Run& run : runs) {
        stream += run.measures;
        breaks += is_break(run.gap) ? run.gap : 0;
    }
    breakdown.detailed = runs_text(runs, detailed_separator);
    breakdown.condensed = runs_text(runs, condensed_separator);
    breakdown.folded = folded_text(runs);
    breakdown.total = std::to_string(stream) + " Total";
    breakdown.total_stream = total_stream_text(stream, breaks);
    breakdown.density = density_text(rows_per_measure, runs.front().gap, trailing);
    return breakdown;
}

}  // namespace qel::figures
