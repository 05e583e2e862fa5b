#include "chart-input/ChartSource.h"

#include "chart-input/CommandError.h"

#include "archive/ZipReader.h"
#include "convert/ChartDataReader.h"
#include "files/FileReading.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/StepsTypes.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace qel::tools {

namespace {

std::string text_of(const std::optional<std::string>& value) { return value.value_or(""); }

// An SM chart is timed by the header: the last of #STOPS and #FREEZES counts.
std::optional<figures::ChartTiming> sm_timing(const simfile::SmSimfile& sim) {
    figures::TimingTags tags;
    tags.bpms = text_of(sim.property("BPMS"));
    if (tags.bpms.empty()) return std::nullopt;
    tags.stops = text_of(sim.last_property_of({"STOPS", "FREEZES"}));
    tags.delays = text_of(sim.property("DELAYS"));
    tags.offset = text_of(sim.property("OFFSET"));
    return figures::ChartTiming::from_sm(tags);
}

// A chart that gives BPMs of its own has a timing of its own (without a BPM
// there is none).
bool has_own_timing(const simfile::SmChart& chart) {
    const auto bpms = chart.timing_tags.find("BPMS");
    return bpms != chart.timing_tags.end() && !bpms->second.empty();
}

// An SSC chart is timed by the header, or (from #VERSION 0.70 on) by its own
// timing tags when it gives its own #BPMS: they replace the header's
// entirely, all but the offset, which the chart may give or leave to the
// header.
std::optional<figures::ChartTiming> ssc_timing(const simfile::SmSimfile& sim, const simfile::SmChart& chart) {
    const std::string version = text_of(sim.property("VERSION"));
    const bool own = figures::ssc_version_from_0_70(version) && has_own_timing(chart);
    const auto tag = [&](const char* key, bool inherited) {
        const auto found = chart.timing_tags.find(key);
        if (own && found != chart.timing_tags.end()) return found->second;
        return own && !inherited ? std::string() : text_of(sim.property(key));
    };
    const figures::TimingTags tags{tag("BPMS", false),  tag("STOPS", false), tag("DELAYS", false),
                                   tag("WARPS", false), tag("FAKES", false), tag("OFFSET", true)};
    if (tags.bpms.empty()) return std::nullopt;
    if (!own) return figures::ChartTiming::from_ssc(tags, version);
    try {
        return figures::ChartTiming::from_ssc(tags, version);
    } catch (const std::invalid_argument& e) {  // a TimingError
        throw std::invalid_argument("chart " + std::to_string(chart.position) + "'s own " + e.what());
    }
}

std::optional<figures::ChartTiming> simfile_timing(const simfile::SmSimfile& sim, const simfile::SmChart& chart) {
    return chart.ssc ? ssc_timing(sim, chart) : sm_timing(sim);
}

// The notes in order of beat, player and column, each head carrying its
// tail's beat; a head without a tail counts as a tap, as the conversion
// takes it.
std::vector<chart::ChartNote> joined_notes(std::vector<chart::ChartNote> notes) {
    simfile::GroupingOptions joined;
    joined.join_heads_to_tails = true;
    const simfile::NoteGroups groups = simfile::group_notes(std::move(notes), joined);
    std::vector<chart::ChartNote> ordered;
    ordered.reserve(groups.size());
    // Each group gives one note, so a joined head and tail take a single place in the result.
    for (std::size_t i = 0; i < groups.size(); ++i) ordered.push_back(groups.note(i));
    return ordered;
}

// The bytes to read a chart from: a simfile or chart data as it stands, and
// of an archive (as the export writes it) its song.sm. An archive is known by
// the signature of its first local header.
std::string chart_bytes(const std::string& path) {
    if (!archive::is_zip_file(path)) return files::read_file_bytes(path);
    const archive::ZipReader zip(path);
    const archive::ZipReaderEntry* entry = zip.find(archive_simfile_entry);
    if (entry && entry->size > files::max_file_bytes) {
        throw std::invalid_argument("its song.sm is larger than the " + std::to_string(files::max_file_bytes >> 20) +
                                    " MiB read");
    }
    return zip.read_entry(archive_simfile_entry);
}

ChartSource chart_data_source(std::string bytes) {
    std::istringstream text(std::move(bytes));
    convert::ChartDataNotes read = convert::read_chart_data(text);
    ChartSource source;
    source.notes = std::move(read.notes);
    source.columns = read.tracks;
    source.chart_data = true;
    return source;
}

ChartSource simfile_source(const simfile::SmSimfile& sim, const simfile::SmChart& chart,
                           const simfile::WarningSink& warn) {
    simfile::NoteData note_data = simfile::read_note_data(chart, warn);
    ChartSource source;
    source.notes = joined_notes(std::move(note_data.notes));
    source.columns = note_data.columns;
    source.text_measures = note_data.measures;
    source.timing = simfile_timing(sim, chart);
    source.title = sim.property("TITLE").value_or("");
    source.subtitle = sim.property("SUBTITLE").value_or("");
    source.artist = sim.property("ARTIST").value_or("");
    source.chart_number = chart.position;
    source.steps_type = chart.steps_type;
    source.difficulty = chart.difficulty;
    source.meter = chart.meter;
    source.description = chart.description;
    return source;
}

}  // namespace

bool is_chart_data(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

ChartSource read_chart_source(const std::string& path, int chart_number, const simfile::WarningSink& warn) {
    std::string bytes = chart_bytes(path);
    if (is_chart_data(bytes)) {
        if (chart_number != 1) {
            throw std::invalid_argument("chart data holds one chart, there is no chart " +
                                        std::to_string(chart_number));
        }
        return chart_data_source(std::move(bytes));
    }
    const simfile::SmSimfile sim = simfile::read_simfile(bytes, path);
    return simfile_source(sim, simfile::select_chart(sim, chart_number, path), warn);
}

std::vector<ChartSource> read_chart_sources(const std::string& path, const simfile::WarningSink& warn) {
    std::string bytes = chart_bytes(path);
    std::vector<ChartSource> sources;
    if (is_chart_data(bytes)) {
        sources.push_back(chart_data_source(std::move(bytes)));
        return sources;
    }
    const simfile::SmSimfile sim = simfile::read_simfile(bytes, path);
    const std::size_t count = sim.charts.size() + sim.unreadable_charts.size();
    // Each chart as read_chart_source reads it; one that cannot be read is
    // left out and named through `warn`, unless no chart can be read.
    std::vector<simfile::SimfileError> failures;
    for (int number = 1; number <= static_cast<int>(std::max<std::size_t>(count, 1)); ++number) {
        try {
            sources.push_back(simfile_source(sim, simfile::select_chart(sim, number, path), warn));
        } catch (const simfile::SimfileError& failure) {
            failures.push_back(failure);
        }
    }
    if (sources.empty()) throw failures.front();
    for (const simfile::SimfileError& failure : failures) warn(failure.what());
    return sources;
}

std::string read_chart_bytes(const std::string& path) { return chart_bytes(path); }

std::optional<figures::ChartTiming> chart_timing(const simfile::SmSimfile& sim, const simfile::SmChart& chart) {
    return simfile_timing(sim, chart);
}

figures::ChartLayout chart_layout(const ChartSource& source) {
    return figures::ChartLayout{simfile::couple_player_columns(source.steps_type), source.text_measures};
}

int parse_chart_number(const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Reading from the front is not enough: "3abc" gives 3 but ends early and is refused, as are
    // an empty text, "0", "-1" and a number beyond the range of int.
    if (error != std::errc() || end != text.data() + text.size() || number < 1) {
        throw UsageError("--chart needs a chart number from 1, got '" + text + "'");
    }
    return number;
}

}  // namespace qel::tools
