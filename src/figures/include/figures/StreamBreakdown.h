#pragma once

// The stream breakdown of a chart in the forms chart authors write it.

#include <string>
#include <string_view>
#include <vector>

namespace qel::figures {

// A measure with at least this many stream rows (rows holding a tap, a hold
// head or a roll head) is a stream measure.
inline constexpr int stream_measure_rows = 16;

// What every level reads for a chart without a stream measure (total stream
// aside, which reads "None (0.0%)").
inline constexpr std::string_view no_streams_text = "No Streams!";

// One chart's breakdown at each level, e.g. for runs of 20, 30 and 10, 16
// and 4 stream measures with 2, 1, 32 and 8 measures between them, 3 before
// the first and 1 after the last:
struct StreamBreakdown {
    std::string detailed;  // "20 (2) 30-10 (32) 16 (8) 4"
    std::string condensed;  // "20-30-10 | 16/4"
    std::string folded;  // "20-41* | 16/4"
    std::string total;  // "80 Total"
    std::string total_stream;  // "80/126 (63.5%)"
    std::string density;  // "20 (2) 30 10 (32) 16 (8) 4" when every stream measure is of 16ths
};

// The breakdown of a chart from the stream rows of each of its measures.
//
// A run is a stretch of consecutive stream measures; two runs with exactly
// one other measure between them are joined by '-', with two or more a break
// lies between them. Detailed: runs and breaks, "(n)" for a break. Condensed:
// a break of 2-4 measures as '-', of 5-31 as '/', of 32 or more as " | ".
// Folded: as condensed, with runs joined by one-measure gaps summed together
// with their gaps and marked '*'. Total: the stream measures. Total stream:
// the stream measures over those plus every break of two or more measures,
// before the first run and after the last included, with the share in percent
// to one decimal. Density: from the first stream measure on, each measure is
// of 32nds (32 rows or more), 24ths (24+), 20ths (20+), 16ths (16+) or a
// break; each group of consecutive measures of one class is written "=n=",
// "\n\", "~n~", "n" or, for a break longer than one measure, "(n)" (a one-measure
// break and a final break are not written), groups joined by single spaces.
StreamBreakdown stream_breakdown(const std::vector<int>& rows_per_measure);

}  // namespace qel::figures
