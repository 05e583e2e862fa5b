// read_note_rows: the rows of a chart's note data with their places in the file.
#include "simfile/NoteRows.h"

#include "NoteDataText.h"

#include <algorithm>

namespace qel::simfile {

std::vector<NoteRow> read_note_rows(const SmChart& chart) {
    // Stripping comments keeps every line break, so lines count the same.
    std::string stripped;
    std::string_view text = chart.note_data;
    if (text.find("//") != std::string_view::npos) {
        stripped = detail::strip_note_data_comments(text);
        text = stripped;
    }
    std::vector<NoteRow> rows;
    rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);  // at most a row a line
    const char* counted_to = text.data();
    int line = chart.note_data_line;
    detail::for_each_measure(text, [&](int player, std::size_t m, std::string_view measure) {
        std::size_t count = 0;
        detail::for_each_row(measure, [&](std::string_view) { return ++count, true; });
        std::size_t r = 0;
        detail::for_each_row(measure, [&](std::string_view row) {
            line += static_cast<int>(std::count(counted_to, row.data(), '\n'));
            counted_to = row.data();
            // Row r of the measure's `count` rows: beat 4m + 4r/count.
            chart::Rational beat(static_cast<long long>(4 * (m * count + r)), static_cast<long long>(count));
            rows.push_back(NoteRow{player, std::move(beat), line, detail::note_row_width(row)});
            ++r;
            return true;
        });
        return true;
    });
    return rows;
}

}  // namespace qel::simfile
