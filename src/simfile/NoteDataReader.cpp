// read_note_data: note data text -> ChartNotes with exact beats.
#include "simfile/NoteDataReader.h"

#include "simfile/SimfileError.h"
#include "simfile/StepsTypes.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace qel::simfile {

namespace {

std::string_view trim_row(std::string_view row) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!row.empty() && blank(row.front())) row.remove_prefix(1);
    while (!row.empty() && blank(row.back())) row.remove_suffix(1);
    return row;
}

// Calls on_cell(column, byte) for the first `limit` cells of a row and returns
// the number of cells visited.
template <class OnCell>
std::size_t scan_row(std::string_view row, std::size_t limit, OnCell on_cell) {
    std::size_t cells = 0;
    std::size_t i = 0;
    while (i < row.size() && cells < limit) {
        const auto c = static_cast<unsigned char>(row[i]);
        if (c == '[') {  // keysound suffix: not a cell
            const std::size_t close = row.find(']', i + 1);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        ++i;
        if ((c & 0xC0) == 0x80) continue;  // inside a multi-byte character
        on_cell(cells, c);
        ++cells;
    }
    return cells;
}

// Calls on_measure(player, measure_index, text) for every measure of the
// first two '&' sections (every ',' counts, also
// between two commas with nothing between them).
template <class OnMeasure>
void for_each_measure(std::string_view text, OnMeasure on_measure) {
    std::size_t pos = 0;
    for (int player = 0; player < 2; ++player) {
        const std::size_t section_end = std::min(text.find('&', pos), text.size());
        std::size_t m = 0;
        std::size_t start = pos;
        while (true) {
            const std::size_t end = std::min(text.find(',', start), section_end);
            if (!on_measure(player, m, text.substr(start, end - start))) return;
            if (end == section_end) break;
            start = end + 1;
            ++m;
        }
        if (section_end == text.size()) return;
        pos = section_end + 1;
    }
}

// Calls on_row(row) for every non-blank line of a measure, trimmed.
template <class OnRow>
bool for_each_row(std::string_view measure, OnRow on_row) {
    std::size_t start = 0;
    while (start <= measure.size()) {
        const std::size_t end = std::min(measure.find('\n', start), measure.size());
        const std::string_view row = trim_row(measure.substr(start, end - start));
        if (!row.empty() && !on_row(row)) return false;
        start = end + 1;
    }
    return true;
}

__extension__ typedef unsigned __int128 u128;

// 4*m + 4*r/rows, exact and in lowest terms.
Rational row_beat(std::size_t m, std::size_t r, std::size_t rows) {
    const std::size_t g = std::gcd(4 * r, rows);  // r < rows <= text size: no overflow
    const std::size_t den = rows / g;
    const std::size_t offset = 4 * r / g;
    const u128 num = static_cast<u128>(m) * 4 * den + offset;
    if (num <= static_cast<u128>(LLONG_MAX) && den <= static_cast<std::size_t>(LLONG_MAX)) {
        return Rational(static_cast<long long>(num), static_cast<long long>(den));
    }
    const mpz_class big_den(static_cast<unsigned long>(den));
    return Rational(mpz_class(static_cast<unsigned long>(m)) * 4 * big_den + static_cast<unsigned long>(offset),
                    big_den);
}

}  // namespace

std::string strip_note_data_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comment = text.find("//", pos);
        if (comment == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, comment - pos));
        pos = std::min(text.find('\n', comment), text.size());
    }
    return out;
}

std::size_t note_row_width(std::string_view row) {
    return scan_row(row, SIZE_MAX, [](std::size_t, unsigned char) {});
}

namespace {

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

// At least the number of notes in the text: every note is one of these bytes.
std::size_t note_bytes(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return c == '1' || c == '2' || c == '3' || c == '4' || c == 'M' || c == 'L' || c == 'F' || c == 'K' || c == 'A';
    }));
}

// The notes of the text, each row's exact beat made once.
std::vector<ChartNote> find_notes(std::string_view text, std::size_t columns) {
    std::vector<ChartNote> notes;
    notes.reserve(note_bytes(text));
    for_each_measure(text, [&](int player, std::size_t m, std::string_view measure) {
        std::size_t rows = 0;
        for_each_row(measure, [&](std::string_view) { return ++rows, true; });
        std::size_t r = 0;
        for_each_row(measure, [&](std::string_view row) {
            const std::size_t first = notes.size();
            scan_row(row, columns, [&](std::size_t column, unsigned char c) {
                if (c == '0') return;
                const std::optional<NoteKind> kind = note_kind_from_char(static_cast<char>(c));
                if (!kind) return;  // characters that are not notes are empty cells
                Rational beat = notes.size() == first ? row_beat(m, r, rows) : notes[first].beat;
                notes.push_back(ChartNote{std::move(beat), static_cast<int>(column), *kind, player, {}});
            });
            ++r;
            return true;
        });
        return true;
    });
    return notes;
}

}  // namespace

NoteData read_note_data(const SmChart& chart) {
    std::string stripped;
    std::string_view text = chart.note_data;
    if (text.find("//") != std::string_view::npos) {
        stripped = strip_note_data_comments(text);
        text = stripped;
    }
    NoteData result;
    const std::size_t columns = chart_columns(chart, text);
    result.columns = static_cast<int>(columns);
    result.notes = find_notes(text, columns);
    return result;
}

}  // namespace qel::simfile
