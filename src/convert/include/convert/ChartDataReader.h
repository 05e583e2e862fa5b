#pragma once

// Reading chart data straight from its JSON text, in one streaming pass and
// without a JSON tree.

#include "chart/ChartNote.h"
#include "convert/ChartData.h"

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qel::files {
class RegularFile;
}

namespace qel::convert {

// The text is not JSON; the message is the JSON parser's (where and what).
class ChartDataSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects read; chart data needs three.
constexpr std::size_t max_chart_data_depth = 256;

struct ChartDataNotes {
    std::vector<chart::ChartNote> notes;  // as notes_from_qel gives them
    int tracks = 0;
};

// The notes (as notes_from_qel) and the "tracks" of chart data JSON text, with
// the same ChartDataError messages as the tree path, raised in the same order;
// whole numbers of any size are read exactly (a tree holds those only as
// floating-point values). Throws ChartDataSyntaxError for text that is not
// JSON and ChartDataError for nesting deeper than max_chart_data_depth.
ChartDataNotes read_chart_data(std::string_view json_text);
// The same from a stream, read once from its position to its end, in small
// pieces: the text is never held whole.
ChartDataNotes read_chart_data(std::istream& json_text);
// From a file, read piece by piece: its text is never held whole. Besides the
// errors above, the files::FileError of a failed read.
ChartDataNotes read_chart_data(files::RegularFile& json_file);

}  // namespace qel::convert
