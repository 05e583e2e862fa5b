// read_note_data: note data text -> ChartNotes with exact beats.
#include "simfile/NoteDataReader.h"

#include "NoteDataText.h"
#include "simfile/SimfileError.h"
#include "simfile/StepsTypes.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace qel::simfile {

namespace {

using detail::for_each_measure;
using detail::for_each_row;
using detail::note_row_width;
using detail::scan_row;

std::optional<chart::NoteKind> note_kind(unsigned char c) {
    if (c == '0') return std::nullopt;
    return chart::note_kind_from_char(static_cast<char>(c));
}

__extension__ typedef unsigned __int128 u128;

// 4*m + 4*r/rows, exact and in lowest terms.
chart::Rational row_beat(std::size_t m, std::size_t r, std::size_t rows) {
    const std::size_t g = std::gcd(4 * r, rows);  // r < rows <= text size: no overflow
    const std::size_t den = rows / g;
    const std::size_t offset = 4 * r / g;
    const u128 num = static_cast<u128>(m) * 4 * den + offset;
    if (num <= static_cast<u128>(LLONG_MAX) && den <= static_cast<std::size_t>(LLONG_MAX)) {
        return chart::Rational(static_cast<long long>(num), static_cast<long long>(den));
    }
    const mpz_class big_den(static_cast<unsigned long>(den));
    return chart::Rational(mpz_class(static_cast<unsigned long>(m)) * 4 * big_den + static_cast<unsigned long>(offset),
                           big_den);
}

// The steps type's column count, or for an unknown type the width of the
// first row that has any cells.
std::size_t chart_columns(const SmChart& chart, std::string_view text) {
    if (const std::optional<int> known = steps_type_columns(chart.steps_type)) return static_cast<std::size_t>(*known);
    std::size_t columns = 0;
    for_each_measure(text, [&](int, std::size_t, std::string_view measure) {
        return for_each_row(measure, [&](std::string_view row) {
            columns = note_row_width(row);
            return columns == 0;
        });
    });
    if (columns == 0) {
        throw SimfileError(chart.source_name, chart.note_data_line,
                           "the note data has no rows, and the steps type \"" + chart.steps_type +
                               "\" does not say how many columns the chart has");
    }
    if (columns > static_cast<std::size_t>(INT_MAX)) {
        throw SimfileError(chart.source_name, chart.note_data_line, "the note rows are too wide");
    }
    return columns;
}

// Notes in cells beyond the column count, which the reader leaves out.
struct CutNotes {
    std::size_t count = 0;
    const char* first_row = nullptr;  // where the first of them lies in the text
};

void count_cut_notes(std::string_view row, std::size_t from, CutNotes& cut) {
    const std::size_t before = cut.count;
    scan_row(row.substr(from), SIZE_MAX, [&](std::size_t, unsigned char c) { cut.count += note_kind(c) ? 1 : 0; });
    if (before == 0 && cut.count > 0) cut.first_row = row.data();
}

// "song.sm:12: 3 notes ..." for a chart whose rows are wider than its columns.
std::string cut_notes_warning(const SmChart& chart, std::string_view text, const CutNotes& cut, std::size_t columns) {
    const auto offset = static_cast<std::size_t>(cut.first_row - text.data());
    const auto line = chart.note_data_line + std::count(text.begin(), text.begin() + offset, '\n');
    return chart.source_name + ":" + std::to_string(line) + ": " + std::to_string(cut.count) +
           (cut.count == 1 ? " note lies" : " notes lie") + " beyond the " + std::to_string(columns) +
           " columns of the steps type \"" + chart.steps_type + "\" and " + (cut.count == 1 ? "is" : "are") +
           " left out (the first on this line)";
}

// At least the number of notes in the text: every note is one of these bytes.
std::size_t note_bytes(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return c == '1' || c == '2' || c == '3' || c == '4' || c == 'M' || c == 'L' || c == 'F' || c == 'K' || c == 'A';
    }));
}

// The notes of the text, each row's exact beat made once, and in `measures`
// the measures up to the last one with a row. The part of a row beyond the
// column count is only looked at when there is one.
std::vector<chart::ChartNote> find_notes(std::string_view text, std::size_t columns, CutNotes& cut,
                                         std::size_t& measures) {
    std::vector<chart::ChartNote> notes;
    notes.reserve(note_bytes(text));
    for_each_measure(text, [&](int player, std::size_t m, std::string_view measure) {
        std::size_t rows = 0;
        for_each_row(measure, [&](std::string_view) { return ++rows, true; });
        if (rows > 0) measures = std::max(measures, m + 1);
        std::size_t r = 0;
        for_each_row(measure, [&](std::string_view row) {
            const std::size_t first = notes.size();
            const std::size_t read = scan_row(row, columns, [&](std::size_t column, unsigned char c) {
                // Characters that are not notes are empty cells.
                const std::optional<chart::NoteKind> kind = note_kind(c);
                if (!kind) return;
                chart::Rational beat = notes.size() == first ? row_beat(m, r, rows) : notes[first].beat;
                notes.push_back(chart::ChartNote{std::move(beat), static_cast<int>(column), *kind, player, {}});
            });
            if (read < row.size()) count_cut_notes(row, read, cut);
            ++r;
            return true;
        });
        return true;
    });
    return notes;
}

}  // namespace

NoteData read_note_data(const SmChart& chart, const WarningSink& warn) {
    std::string stripped;
    std::string_view text = chart.note_data;
    if (text.find("//") != std::string_view::npos) {
        stripped = detail::strip_note_data_comments(text);
        text = stripped;
    }
    NoteData result;
    const std::size_t columns = chart_columns(chart, text);
    result.columns = static_cast<int>(columns);
    CutNotes cut;
    std::size_t measures = 0;
    result.notes = find_notes(text, columns, cut, measures);
    result.measures = static_cast<std::int64_t>(measures);
    if (cut.count > 0 && warn) warn(cut_notes_warning(chart, text, cut, columns));
    return result;
}

}  // namespace qel::simfile
