/*
 * Turns a chart's computed figures into the output of `stats`, either as aligned text or as a JSON
 * object. The text side gathers name and value pairs first and prints them only once the widest
 * name is known. The JSON side builds one ordered object, which is either dumped on a line of its
 * own or handed over for a larger object to hold. Both leave out the time-based figures when the
 * chart has no seconds, and both give those to three decimals.
 */
#include "chart-input/FiguresReport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace qel::tools {

namespace {

// For JSON, where the value stays a number: 1.23456 becomes 1234.56, rounds to 1235 and gives
// 1.235. Halves round away from zero.
double rounded(double value) { return std::round(value * 1000) / 1000; }

// Unlike rounded(), this keeps trailing zeros, so 2.5 reads "2.500".
std::string decimal_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// An empty list gives an empty string, which leaves only padding after the name; figures_text
// trims that.
template <class Number, class Format>
std::string list_text(const std::vector<Number>& values, Format format) {
    std::string text;
    for (const Number& value : values) {
        if (!text.empty()) text += ' ';
        text += format(value);
    }
    return text;
}

std::string per_player_text(const std::array<std::int64_t, 2>& counts, bool second_player) {
    if (!second_player) return std::to_string(counts[0]);
    return std::to_string(counts[0]) + " (player 1), " + std::to_string(counts[1]) + " (player 2)";
}

}  // namespace

std::string figures_text(const figures::ChartFigures& f) {
    std::vector<std::pair<std::string, std::string>> lines = {
        {"notes", std::to_string(f.notes)},
        {"jumps", per_player_text(f.jumps, f.second_player)},
        {"hands", per_player_text(f.hands, f.second_player)},
        {"holds", std::to_string(f.holds)},
        {"rolls", std::to_string(f.rolls)},
        {"mines", std::to_string(f.mines)},
        {"measures", std::to_string(f.measures)},
        {"breakdown", f.breakdown.detailed},
        {"breakdown condensed", f.breakdown.condensed},
        {"breakdown folded", f.breakdown.folded},
        {"breakdown total", f.breakdown.total},
        {"total stream", f.breakdown.total_stream},
        {"breakdown density", f.breakdown.density},
    };
    // The check on seconds also covers peak_nps, so whoever fills the figures must set the two
    // together.
    if (f.seconds) {
        lines.emplace_back("seconds", decimal_text(*f.seconds));
        lines.emplace_back("peak nps", decimal_text(*f.peak_nps));
    }
    lines.emplace_back("notes per measure", list_text(f.notes_per_measure, [](int n) { return std::to_string(n); }));
    if (f.seconds) lines.emplace_back("notes per second", list_text(f.notes_per_second, decimal_text));

    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    std::string text;
    for (const auto& [name, value] : lines) {
        // Values start two columns after the longest name. With "breakdown condensed" (19
        // characters), "notes:" is followed by 19 - 5 + 1 = 15 spaces. The trimming below stops at
        // the colon at the latest.
        text += name + ":" + std::string(width - name.size() + 1, ' ') + value;
        while (text.back() == ' ') text.pop_back();  // an empty list
        text += '\n';
    }
    return text;
}

std::string figures_json(const figures::ChartFigures& f) { return figures_object(f).dump() + '\n'; }

nlohmann::ordered_json figures_object(const figures::ChartFigures& f) {
    const figures::StreamBreakdown& b = f.breakdown;
    nlohmann::ordered_json object = {
        {"notes", f.notes},
        {"jumps", f.jumps},
        {"hands", f.hands},
        {"holds", f.holds},
        {"rolls", f.rolls},
        {"mines", f.mines},
        {"measures", f.measures},
        {"breakdown", b.detailed},
        {"breakdown_condensed", b.condensed},
        {"breakdown_folded", b.folded},
        {"breakdown_total", b.total},
        {"total_stream", b.total_stream},
        {"breakdown_density", b.density},
        {"notes_per_measure", f.notes_per_measure},
    };
    if (f.seconds) {
        object["seconds"] = rounded(*f.seconds);
        // Made an array explicitly, so that an empty list is written as [] and not as null.
        nlohmann::ordered_json per_second = nlohmann::ordered_json::array();
        for (const double nps : f.notes_per_second) per_second.push_back(rounded(nps));
        object["notes_per_second"] = std::move(per_second);
        object["peak_nps"] = rounded(*f.peak_nps);
    }
    return object;
}

}  // namespace qel::tools
