/*
 * Checks a chart as it stands in its simfile. check_simfile_chart reads the notes and rows into a
 * ChartToCheck, runs check_chart on it, adds the foot placement's findings when notes are wanted,
 * filters by level and puts any duplicate finding in front. timing_findings stands apart: it looks
 * at the simfile's own BPMs and stops, so its findings belong to no single chart.
 */
#include "chartcheck/SimfileChecks.h"

#include "chartcheck/ChartChecks.h"
#include "chartcheck/PlacementFindings.h"
#include "figures/TimingText.h"
#include "footplacement/FootPlacement.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteRows.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace qel::chartcheck {
namespace {

using chart::Rational;

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// which a plain char could hold.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The entries of a timing text as the timing reads them; none for a text it
// refuses, which the chart's timing then reports.
std::vector<figures::TimingEntry> readable_entries(const std::optional<std::string>& text) {
    try {
        return figures::parse_timing_list(text.value_or(""), "timing");
    } catch (const figures::TimingError&) {
        return {};
    }
}

// Chart 0 and the missing line mark a finding about the simfile's timing and not one chart's text.
Finding timing_finding(const Rational& beat, std::string sentence) {
    return Finding{"timing", Level::Warning, beat, std::nullopt, std::move(sentence), 0};
}

// The rows the foot placement flags, of each player it places; none without
// timing or for a steps type it does not place.
std::vector<Finding> placement_of(const ChartToCheck& chart) {
    std::vector<Finding> findings;
    // The call below dereferences timing, so this test must come first.
    if (!chart.timing) return findings;
    const footplacement::ChartPlacement placement =
        footplacement::place_feet({chart.notes, chart.steps_type, *chart.timing});
    for (std::size_t player = 0; player < placement.players.size(); ++player) {
        const footplacement::PlayerPlacement& placed = placement.players[player];
        // The index in players is the player number that placement_findings expects, 0 for the
        // first.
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
    // Edit charts may share a steps type and difficulty, so they are not compared at all.
    if (difficulty == "edit") return {};
    const std::string steps_type = lower(chart.steps_type);
    std::vector<std::string> others;
    for (const simfile::SmChart& other : simfile.charts) {
        // The chart is told from the others by its address, so it must be an element of
        // simfile.charts; a copy would be named as its own duplicate. Case is ignored in both
        // names.
        if (&other == &chart || lower(other.steps_type) != steps_type || lower(other.difficulty) != difficulty)
            continue;
        others.push_back(chart_name(other));
    }
    if (others.empty()) return {};
    std::string named;
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Three others at positions 2, 3 and 5 read "chart 2, chart 3 and chart 5"; two are joined
        // by "and" alone.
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
    // A single SSC chart is enough to skip these checks for the whole simfile.
    if (std::any_of(simfile.charts.begin(), simfile.charts.end(), is_ssc)) return {};
    std::vector<Finding> findings;
    for (const figures::TimingEntry& entry : readable_entries(simfile.property("BPMS"))) {
        if (entry.value == 0) {
            findings.push_back(timing_finding(
                entry.beat, "#BPMS gives a BPM of " + entry.value_text + " (zero: the game leaves it out)"));
        } else if (entry.value.is_negative()) {
            findings.push_back(timing_finding(
                entry.beat, "#BPMS gives a BPM of " + entry.value_text + " (negative: the game plays it as a warp)"));
        }
    }
    // The stops that time the chart: the last of #STOPS and #FREEZES given.
    for (const figures::TimingEntry& entry : readable_entries(simfile.last_property_of({"STOPS", "FREEZES"}))) {
        if (!entry.value.is_negative()) continue;
        findings.push_back(
            timing_finding(entry.beat, "a stop of " + entry.value_text + " s (negative: the game plays it as a warp)"));
    }
    // The BPM findings were added first, so they stay ahead of stop findings on the same beat.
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
    // May be null: the mine, before-music and placement checks then add nothing, and the others
    // still run.
    checked.timing = timing;
    checked.rows = simfile::read_note_rows(chart);
    checked.note_data_line = chart.note_data_line;
    checked.chart = chart.position;
    std::vector<Finding> findings = check_chart(checked);
    // The placement findings are all of level Note, so for a stricter level the filter below would
    // only drop them, and the work of placing the feet is saved.
    if (level == Level::Note) {
        const std::vector<Finding> placed = placement_of(checked);
        findings.insert(findings.end(), placed.begin(), placed.end());
        // check_chart's findings are already sorted and come first in the vector, so on a shared
        // beat they stay ahead of the placement's.
        std::stable_sort(findings.begin(), findings.end(), placed_before);
    }
    // Relies on the Level values rising from the most to the least severe: what compares greater
    // than the level asked for is dropped.
    std::erase_if(findings, [level](const Finding& f) { return f.level > level; });
    const std::vector<Finding> duplicates = duplicate_findings(simfile, chart);
    // Added after the filter, so a duplicate is reported at whatever level was asked for. It has
    // no beat, so the front is in keeping with placed_before, and it comes ahead even of
    // check_chart's whole-chart findings.
    findings.insert(findings.begin(), duplicates.begin(), duplicates.end());
    return findings;
}

}  // namespace qel::chartcheck
