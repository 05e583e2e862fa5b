/*
 * Loads the notes of one chart from either JSON chart data or a simfile, told apart by the first
 * significant character and not by the file's name. Chart data gives its notes directly and no
 * timing. A simfile's chart is selected by number, its heads are joined to their tails, and timing
 * is added when the simfile states its BPMs.
 */
#include "ChartSource.h"

#include "convert/ChartDataReader.h"
#include "files/FileReading.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileReader.h"

#include <stdexcept>

namespace qel::tools {

namespace {

std::optional<figures::ChartTiming> simfile_timing(const simfile::SmSimfile& sim) {
    const std::optional<std::string> bpms = sim.property("BPMS");
    // Without a tempo there is no timing at all, so users of the result must expect it to be
    // absent.
    if (!bpms || bpms->empty()) return std::nullopt;
    // FREEZES counts only when STOPS is missing, not when it is there but empty.
    const std::string stops = sim.property("STOPS").value_or(sim.property("FREEZES").value_or(""));
    return figures::ChartTiming::from_sm(*bpms, stops, sim.property("OFFSET").value_or(""));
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
    for (std::size_t i = 0; i < groups.size(); ++i) ordered.push_back(groups.note(i));
    return ordered;
}

}  // namespace

bool is_chart_data(std::string_view bytes) {
    // A UTF-8 byte order mark is no blank, so it goes first. An empty or all-blank file gives
    // false and is read as a simfile.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

ChartSource read_chart_source(const std::string& path, int chart_number, const simfile::WarningSink& warn) {
    const std::string bytes = files::read_file_bytes(path);
    ChartSource source;
    if (is_chart_data(bytes)) {
        if (chart_number != 1) {
            throw std::invalid_argument("chart data holds one chart, there is no chart " +
                                        std::to_string(chart_number));
        }
        source.notes = convert::read_chart_data(bytes).notes;
        return source;
    }
    const simfile::SmSimfile sim = simfile::read_simfile(bytes, path);
    const simfile::SmChart& chart = simfile::select_chart(sim, chart_number, path);
    source.notes = joined_notes(simfile::read_note_data(chart, warn).notes);
    source.timing = simfile_timing(sim);
    return source;
}

}  // namespace qel::tools
