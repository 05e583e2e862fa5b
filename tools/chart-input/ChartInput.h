#pragma once

#include "chart/ChartNote.h"
#include "figures/ChartTiming.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::tools {

// One chart of a file given on a command line, with what the file says about
// it: an SM or SSC simfile's chart and header, or chart data (which holds one
// chart and no timing, title or steps type).
struct ChartInput {
    std::vector<chart::ChartNote> notes;  // as the reader gives them (SM: tails as notes of their own)
    int columns = 0;
    bool chart_data = false;  // read from chart data rather than a simfile

    // From the simfile only (empty for chart data).
    std::string title, subtitle, artist;
    std::string steps_type, difficulty, meter, description;
    // From #BPMS, #STOPS and #OFFSET, when the simfile has a #BPMS.
    std::optional<figures::ChartTiming> timing;

    // The reader's warnings (notes left out beyond the columns), each naming
    // the file.
    std::vector<std::string> warnings;
};

// Reads the `chart_number`-th chart (from 1, in file order, counting charts
// that cannot be read) of the file at `path`. Chart data is told apart from
// SM and SSC text by content: JSON text starts with '{' (after an optional
// byte order mark and white space), simfile text never does. A chart data
// file holds one chart. Throws CommandError naming the file (and the line
// where one applies): a file that cannot be read, no such chart, a chart
// that cannot be read, malformed timing.
ChartInput read_chart_input(const std::string& path, int chart_number);

// The value of --chart: a whole number from 1; throws UsageError.
int parse_chart_number(const std::string& text);

}  // namespace qel::tools
