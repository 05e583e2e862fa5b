#include "chartcheck/SimfileChecks.h"

#include "chartcheck/ChartChecks.h"
#include "chartcheck/PlacementFindings.h"
#include "footplacement/FootPlacement.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteRows.h"

#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace qel::chartcheck {
namespace {

using chart::Rational;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A decimal number as the timing texts write it ("120", "-0.5", ".25"), blanks
// and control characters already taken out; nullopt for anything else.
std::optional<Rational> decimal(std::string_view text) {
    const bool minus = text.starts_with('-');
    if (minus || text.starts_with('+')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string digits(text.substr(0, point));
    std::size_t decimals = 0;
    if (point != std::string_view::npos) {
        digits += text.substr(point + 1);
        decimals = text.size() - point - 1;
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, decimals);
    const Rational value(mpz_class(digits, 10), scale);
    return minus ? -value : value;
}

// One `beat=value` entry of a timing text: both exact, the value also as
// written.
struct TimingEntry {
    Rational beat;
    Rational value;
    std::string value_text;
};

// The entries of a timing text, in the order written.
std::vector<TimingEntry> timing_entries(std::string_view text) {
    std::vector<TimingEntry> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string entry;
        for (const char c : text.substr(start, end - start)) {
            if (static_cast<unsigned char>(c) > ' ') entry += c;
        }
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            std::optional<Rational> beat = decimal(std::string_view(entry).substr(0, equals));
            std::optional<Rational> value = decimal(std::string_view(entry).substr(equals + 1));
            if (beat && value) entries.push_back({std::move(*beat), std::move(*value), entry.substr(equals + 1)});
        }
        start = end + 1;
    }
    return entries;
}

Finding timing_finding(const Rational& beat, std::string sentence) {
    return Finding{"timing", Level::Warning, beat, std::nullopt, std::move(sentence), 0};
}

// The rows the foot placement flags, of each player it places; none without
// timing or for a steps type it does not place.
std::vector<Finding> placement_of(const ChartToCheck& chart) {
    std::vector<Finding> findings;
    if (!chart.timing) return findings;
    const footplacement::ChartPlacement placement =
        footplacement::place_feet({chart.notes, chart.steps_type, *chart.timing});
    for (std::size_t player = 0; player < placement.players.size(); ++player) {
        const footplacement::PlayerPlacement& placed = placement.players[player];
        std::vector<Finding> flagged = placement_findings(chart, static_cast<int>(player),
                                                          placed.unmarked_doublestep_beats, placed.ambiguous_beats);
        findings.insert(findings.end(), flagged.begin(), flagged.end());
    }
    return findings;
}

std::string chart_name(const simfile::SmChart& chart) { return "chart " + std::to_string(chart.position); }

}  // namespace

std::vector<Finding> duplicate_findings(const simfile::SmSimfile& simfile, const simfile::SmChart& chart) {
    const std::string difficulty = lower(chart.difficulty);
    if (difficulty == "edit") return {};
    const std::string steps_type = lower(chart.steps_type);
    std::vector<std::string> others;
    for (const simfile::SmChart& other : simfile.charts) {
        if (&other == &chart || lower(other.steps_type) != steps_type || lower(other.difficulty) != difficulty)
            continue;
        others.push_back(chart_name(other));
    }
    if (others.empty()) return {};
    std::string named;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (i > 0) named += i + 1 == others.size() ? " and " : ", ";
        named += others[i];
    }
    std::optional<int> line;
    if (chart.note_data_line > 0) line = chart.note_data_line;
    return {Finding{
        "duplicate-chart", Level::Warning, std::nullopt, line,
        "the chart has the steps type " + chart.steps_type + " and the difficulty " + chart.difficulty + " of " + named,
        chart.position}};
}

std::vector<Finding> timing_findings(const simfile::SmSimfile& simfile) {
    const auto is_ssc = [](const simfile::SmChart& chart) { return chart.ssc; };
    if (std::any_of(simfile.charts.begin(), simfile.charts.end(), is_ssc)) return {};
    std::vector<Finding> findings;
    for (const TimingEntry& entry : timing_entries(simfile.property("BPMS").value_or(""))) {
        if (entry.value == 0) {
            findings.push_back(timing_finding(
                entry.beat, "#BPMS gives a BPM of " + entry.value_text + " (zero: the game leaves it out)"));
        } else if (entry.value.is_negative()) {
            findings.push_back(timing_finding(
                entry.beat, "#BPMS gives a BPM of " + entry.value_text + " (negative: the game plays it as a warp)"));
        }
    }
    // The stops that time the chart: the last of #STOPS and #FREEZES given.
    for (const TimingEntry& entry : timing_entries(simfile.last_property_of({"STOPS", "FREEZES"}).value_or(""))) {
        if (!entry.value.is_negative()) continue;
        findings.push_back(
            timing_finding(entry.beat, "a stop of " + entry.value_text + " s (negative: the game plays it as a warp)"));
    }
    std::stable_sort(findings.begin(), findings.end(), placed_before);
    return findings;
}

std::vector<Finding> check_simfile_chart(const simfile::SmSimfile& simfile, const simfile::SmChart& chart,
                                         const figures::ChartTiming* timing, Level level) {
    simfile::NoteData note_data = simfile::read_note_data(chart, nullptr);
    ChartToCheck checked;
    checked.notes = std::move(note_data.notes);
    checked.columns = note_data.columns;
    checked.steps_type = chart.steps_type;
    checked.timing = timing;
    checked.rows = simfile::read_note_rows(chart);
    checked.note_data_line = chart.note_data_line;
    checked.chart = chart.position;
    std::vector<Finding> findings = check_chart(checked);
    if (level == Level::Note) {
        const std::vector<Finding> placed = placement_of(checked);
        findings.insert(findings.end(), placed.begin(), placed.end());
        std::stable_sort(findings.begin(), findings.end(), placed_before);
    }
    std::erase_if(findings, [level](const Finding& f) { return f.level > level; });
    const std::vector<Finding> duplicates = duplicate_findings(simfile, chart);
    findings.insert(findings.begin(), duplicates.begin(), duplicates.end());
    return findings;
}

}  // namespace qel::chartcheck
