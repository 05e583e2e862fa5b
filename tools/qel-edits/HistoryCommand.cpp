// qel-edits history: the versions of each edit a backup folder keeps, newest
// first, with their figures and what changed from the version before, offline.
#include "Commands.h"
#include "KeptVersions.h"
#include "Output.h"
#include "Terminal.h"
#include "chart-input/ChartSource.h"
#include "chartdiff/ChartDiff.h"
#include "figures/ChartFigures.h"
#include "service/ReplyValues.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace qel::edits {
namespace {

using nlohmann::ordered_json;

// A kept version with its chart read, or why it cannot be.
struct ReadVersion {
    // Where the version stands in the history, its file, time, size and hash; filled even when the
    // archive cannot be read.
    KeptVersion kept;
    std::optional<tools::ChartSource> chart;
    // Has a value exactly when `chart` has one, so the code below tests this to tell whether the
    // version was read.
    std::optional<figures::ChartFigures> figures;
    std::string problem;
};

// Does not let a std::exception out: one damaged archive becomes an entry with its reason, and the
// other versions are still listed.
ReadVersion read_version(const std::string& folder, const KeptVersion& kept) {
    ReadVersion read{kept, std::nullopt, std::nullopt, {}};
    try {
        // Takes the first chart of the archive and drops the reader's warnings through the empty
        // callback.
        read.chart = tools::read_chart_source((std::filesystem::path(folder) / kept.file).string(), 1,
                                              [](const std::string&) {});
        read.figures = figures::chart_figures(read.chart->notes, nullptr);
    } catch (const std::exception& failure) {
        // The chart may have been read before its figures failed; clearing it keeps the two set or
        // empty together.
        read.chart.reset();
        read.problem = failure.what();
    }
    return read;
}

// The charts of `older` and `newer` compared, when both were read.
std::optional<chartdiff::ChartDiff> changes(const ReadVersion& older, const ReadVersion& newer) {
    if (!older.chart || !newer.chart) return std::nullopt;
    // The older chart goes in as A and the newer as B, so figure_changes gives a positive number
    // for what was added.
    return chartdiff::compare_charts(older.chart->notes, nullptr, newer.chart->notes, nullptr);
}

// The name serves both as the word in the text output and as the key in the JSON.
struct FigureChange {
    const char* name;
    std::int64_t change;
};

// Newer minus older: 100 notes that became 112 give +12. Zero changes are included; change_text
// leaves them out, version_json keeps them.
std::vector<FigureChange> figure_changes(const chartdiff::ChartDiff& diff) {
    const figures::ChartFigures& a = diff.figures_a;
    const figures::ChartFigures& b = diff.figures_b;
    return {{"notes", b.notes - a.notes},
            {"holds", b.holds - a.holds},
            {"rolls", b.rolls - a.rolls},
            {"mines", b.mines - a.mines}};
}

// "45-52, 60": runs of measure numbers.
std::string measure_runs(const std::vector<chartdiff::MeasureChange>& measures) {
    std::string text;
    // Each round writes one run and continues after it. For measures 45, 46, 47 and 60, the first
    // round ends at index 2 and gives "45-47", and the next adds ", 60". The measures must be in
    // ascending order for neighbours to be joined.
    for (std::size_t start = 0; start < measures.size();) {
        std::size_t end = start;
        while (end + 1 < measures.size() && measures[end + 1].measure == measures[end].measure + 1) ++end;
        if (!text.empty()) text += ", ";
        text += std::to_string(measures[start].measure);
        // A run of a single measure is written as one number, without a dash.
        if (end > start) text += "-" + std::to_string(measures[end].measure);
        start = end + 1;
    }
    return text;
}

// "notes +12, mines −3, measures 45-52"
std::string change_text(const std::optional<chartdiff::ChartDiff>& diff, bool oldest, bool only) {
    // The order of these tests matters. A sole version is also the oldest, so `only` comes first;
    // the oldest has no diff either, so it must be caught before a missing diff is taken for an
    // unreadable neighbour.
    if (only) return "the only version kept";
    if (oldest) return "the oldest kept";
    if (!diff) return "not compared";
    if (!diff->charts_differ()) return "the same notes as the version before";
    std::string text;
    for (const FigureChange& figure : figure_changes(*diff)) {
        // Charts may differ with equal totals, for example when a note only moved; then the text
        // names just the measures.
        if (figure.change == 0) continue;
        // U+2212 MINUS SIGN, as figures are written.
        text += std::string(figure.name) + (figure.change > 0 ? " +" : " \u2212") +
                count_text(figure.change > 0 ? figure.change : -figure.change) + ", ";
    }
    const std::size_t count = diff->measures.size();
    return text + (count == 1 ? "measure " : "measures ") + measure_runs(diff->measures);
}

// `what` must be a word whose plural takes a plain "s". Zero counts as plural: "0 notes".
std::string counted(std::int64_t count, const std::string& what) {
    return count_text(count) + " " + what + (count == 1 ? "" : "s");
}

std::string version_name(std::size_t number) { return number == 0 ? "current" : "version " + std::to_string(number); }

// An id as the other commands take it, or its JSON text when it is neither a
// text nor a whole number.
std::string id_shown(const ordered_json& id) {
    try {
        return printable(service::id_text(id));
    } catch (const std::exception&) {
        return printable(id.dump());
    }
}

std::string edit_title(const backup::ManifestEntry& entry) {
    // The name is kept as JSON and may be something other than a text; dump then gives its JSON
    // form, such as 12 or null. A text is taken with get, as dump would put quotes round it.
    const std::string name = entry.edit_name.is_string() ? entry.edit_name.get<std::string>() : entry.edit_name.dump();
    return printable(entry.song_title + " - " + name) + " (ID " + id_shown(entry.id) + ", display ID " +
           id_shown(entry.display_id) + ")";
}

// Relies on `versions` being newest first, so that the version before the one at `index` is at
// index + 1.
std::string edit_text(const backup::ManifestEntry& entry, const std::vector<ReadVersion>& versions) {
    std::string text = edit_title(entry) + "\n";
    for (std::size_t index = 0; index < versions.size(); ++index) {
        const ReadVersion& version = versions[index];
        std::string name = version_name(version.kept.number);
        // Pads to the width of "version 10" so the times line up: "current" gets three spaces. The
        // maximum keeps longer names whole, as a plain resize to 10 would cut "version 100" to
        // "version 10".
        name.resize(std::max<std::size_t>(name.size(), 10), ' ');
        text += "  " + name + " " + backup::utc_time_text(version.kept.saved) + "  ";
        if (!version.figures) {
            text += "cannot be read: " + printable(version.problem) + "\n";
            // No figures to show or compare. The next newer version, which would be compared with
            // this one, then says "not compared".
            continue;
        }
        const bool oldest = index + 1 == versions.size();
        // The conditional also keeps versions[index + 1] from being evaluated for the last
        // element, where it would be out of range.
        text +=
            counted(version.figures->notes, "note") + ", " + counted(version.figures->measures, "measure") + "; " +
            change_text(oldest ? std::nullopt : changes(versions[index + 1], version), oldest, versions.size() == 1) +
            "\n";
    }
    return text;
}

ordered_json version_json(const ReadVersion& version, const std::optional<chartdiff::ChartDiff>& diff) {
    // The last three keys start as null so that every version has them, whether or not its chart
    // could be read.
    ordered_json value = {{"version", version.kept.number},
                          {"file", version.kept.file},
                          {"saved", backup::utc_time_text(version.kept.saved)},
                          {"size", version.kept.size},
                          {"sha256", version.kept.sha256},
                          {"notes", nullptr},
                          {"measures", nullptr},
                          {"changes", nullptr}};
    if (!version.figures) {
        value["problem"] = version.problem;
        return value;
    }
    value["notes"] = version.figures->notes;
    value["measures"] = version.figures->measures;
    // Here "changes" stays null: there is no older version, or it could not be read. Two equal
    // charts do have a diff and give an object with zeros and an empty measure list.
    if (!diff) return value;
    ordered_json changed = ordered_json::object();
    for (const FigureChange& figure : figure_changes(*diff)) changed[figure.name] = figure.change;
    ordered_json measures = ordered_json::array();
    for (const chartdiff::MeasureChange& measure : diff->measures) measures.push_back(measure.measure);
    changed["measures"] = std::move(measures);
    value["changes"] = std::move(changed);
    return value;
}

// Pairs each version with the one after it in the list, as edit_text does, and gives the last one
// no diff. The IDs and the edit name keep the JSON type they have in the manifest.
ordered_json edit_json(const backup::ManifestEntry& entry, const std::vector<ReadVersion>& versions) {
    ordered_json listed = ordered_json::array();
    for (std::size_t index = 0; index < versions.size(); ++index)
        listed.push_back(version_json(versions[index], index + 1 == versions.size()
                                                           ? std::nullopt
                                                           : changes(versions[index + 1], versions[index])));
    return {{"id", entry.id},
            {"display_id", entry.display_id},
            {"song_title", entry.song_title},
            {"edit_name", entry.edit_name},
            {"versions", std::move(listed)}};
}

}  // namespace

int run_history(const CommandLine& line) {
    const backup::Manifest manifest = folder_manifest(line.folder);
    // These are pointers, not copies, so the entries they refer to have to live until the loop
    // below is done.
    const std::vector<const backup::ManifestEntry*> edits = listed_edits(manifest, line.edit_id);
    // Only an ID that was asked for and not found is a failure. With no ID and no edits, the
    // output is empty text or an empty "edits" array, with status 0.
    if (edits.empty() && !line.edit_id.empty()) {
        report(line.folder + ": no edit of ID " + line.edit_id + " is backed up here");
        return 1;
    }
    // Turns false at the first version without figures and stays so. The listing still goes on to
    // the end, and only then is the failure reported and the status set to 1.
    bool all_read = true;
    ordered_json listed = ordered_json::array();
    std::string text;
    for (const backup::ManifestEntry* entry : edits) {
        std::vector<ReadVersion> versions;
        for (const KeptVersion& kept : kept_versions(*entry)) {
            versions.push_back(read_version(line.folder, kept));
            all_read = all_read && versions.back().figures.has_value();
        }
        if (line.json)
            listed.push_back(edit_json(*entry, versions));
        else
            text += (text.empty() ? "" : "\n") + edit_text(*entry, versions);
    }
    if (line.json) {
        const ordered_json value = {{"folder", line.folder}, {"edits", std::move(listed)}};
        // The replace handler writes U+FFFD for bytes that are not UTF-8, where the default would
        // throw and lose the whole listing.
        print(value.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n");
    } else {
        print(text);
    }
    if (!all_read) report(line.folder + ": some versions cannot be read; qel-edits check tells more");
    return all_read ? 0 : 1;
}

}  // namespace qel::edits
