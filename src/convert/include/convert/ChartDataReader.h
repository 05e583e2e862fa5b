#pragma once

// Reading chart data straight from its JSON text, in one streaming pass and
// without a JSON tree.

#include "chart/ChartNote.h"
#include "convert/ChartData.h"

#include <cstddef>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace qel::convert {

// The deepest nesting of arrays and objects read; chart data needs three.
constexpr std::size_t max_chart_data_depth = 256;

struct ChartDataNotes {
    // One per note object, and for a hold also its tail, stably sorted by
    // beat. A hold head carries its tail's beat as well, so that the SM writer
    // knows the two belong together (and refuses a hold whose "len" is
    // negative).
    std::vector<chart::ChartNote> notes;
    int tracks = 0;
};

// The notes and the "tracks" of the chart data JSON text of `json_text`, read
// once from its position to its end, in small pieces: the text is never held
// whole. Whole numbers of any size are read exactly. The first element of
// "noteData" is the header object, skipped unread. Throws ChartDataError
// naming the member for chart data that cannot be read, the first of these
// that applies: the top value, its "noteData", the notes in order, then
// "tracks" (wherever each stands in the text); ChartDataError for nesting
// deeper than max_chart_data_depth; ChartDataSyntaxError for text that is not
// JSON; and whatever the stream's buffer throws for a failed read.
ChartDataNotes read_chart_data(std::istream& json_text);
// The same from text in memory (the chart data of a chart view reply, read
// where it stands in the reply's text).
ChartDataNotes read_chart_data(std::string_view json_text);

}  // namespace qel::convert
