#pragma once

#include "chart/ChartNote.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"
#include "simfile/SmSimfile.h"
#include "simfile/WarningSink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::tools {

// One chart of a file given on a command line, as the figures and the
// drawing take it: its notes, holds joined to their tails, its columns, its
// timing when the file has one, and what a simfile says about it.
struct ChartSource {
    std::vector<chart::ChartNote> notes;
    int columns = 0;
    std::int64_t text_measures = 0;  // the measures of a simfile's note text (0 for chart data)
    std::optional<figures::ChartTiming> timing;
    bool chart_data = false;  // read from chart data rather than a simfile
    int chart_number = 1;  // its place among the file's charts, from 1

    // From a simfile only (empty for chart data).
    std::string title, subtitle, artist;
    std::string steps_type, difficulty, meter, description;
};

// The entry of an archive (as the export writes it) that holds its simfile.
inline constexpr std::string_view archive_simfile_entry = "song.sm";

// True for chart data: text whose first character, after a UTF-8 byte-order
// mark and blanks, is '{'. Simfiles start with '#' or a comment.
bool is_chart_data(std::string_view bytes);

// The `chart_number`-th chart (from 1) of an SM or SSC simfile, of chart
// data (which holds one chart and no timing) or of the song.sm of an archive
// as the export writes it (a ZIP of stored entries). An SM chart's timing is
// the header's #BPMS, #STOPS or the older #FREEZES (the last of the two),
// #DELAYS and #OFFSET; an SSC chart's is the header's #BPMS, #STOPS, #DELAYS,
// #WARPS, #FAKES and #OFFSET, or, from #VERSION 0.70 on, the chart's own
// timing tags when it gives its own #BPMS (and its #OFFSET, else the
// header's). Without #BPMS a chart has no timing. Throws FileError, ZipError, SimfileError, ChartDataError, TimingError
// and std::invalid_argument for a chart number chart data does not have; the note reader's warnings go to `warn`.
ChartSource read_chart_source(const std::string& path, int chart_number, const simfile::WarningSink& warn);

// Every chart of a file that read_chart_source reads, in file order: chart
// data's one chart, or each chart of a simfile (of an archive's song.sm). A
// simfile's chart that cannot be read is left out and its failure (naming the
// file and the line) goes to `warn`; when none can be read, the first
// failure is thrown. Throws as read_chart_source does.
std::vector<ChartSource> read_chart_sources(const std::string& path, const simfile::WarningSink& warn);

// The bytes read_chart_source reads a chart from: a simfile or chart data as
// it stands, of an archive its song.sm. Throws FileError, ZipError and
// std::invalid_argument for a song.sm too large to read.
std::string read_chart_bytes(const std::string& path);

// The timing read_chart_source gives a chart of a read simfile; none without
// #BPMS. Throws TimingError.
std::optional<figures::ChartTiming> chart_timing(const simfile::SmSimfile& sim, const simfile::SmChart& chart);

// What the figures need to know of the chart beyond its notes: a couple
// style's players by column, the measures of its note text.
figures::ChartLayout chart_layout(const ChartSource& source);

// The value of --chart: a whole number from 1; throws UsageError.
int parse_chart_number(const std::string& text);

}  // namespace qel::tools
