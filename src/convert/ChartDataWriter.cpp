#include "ChartDataWriter.h"

#include "convert/ChartData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace qel::convert {

namespace {

// The longest note object: two pairs of 64-bit numbers, a track and "pn".
constexpr std::size_t max_note_object_bytes = 160;

// Writes a whole number as JSON writes it; returns the end.
char* put_whole(char* at, std::int64_t value) { return std::to_chars(at, at + 20, value).ptr; }

char* put_text(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// Writes [numerator,denominator]; throws ChartDataError (as rational_to_json)
// when a part does not fit a JSON whole number.
char* put_rational(char* at, const chart::Rational& value) {
    if (!value.fits_i64()) (void)rational_to_json(value);  // throws the error
    *at++ = '[';
    at = put_whole(at, value.numerator_i64());
    *at++ = ',';
    at = put_whole(at, value.denominator_i64());
    *at++ = ']';
    return at;
}

// Appends the note object of `note`, placed by its distance from
// `previous_beat`, and returns true; returns false and appends nothing for a
// note that gives no object: a tail given out by itself, any kind outside the
// kept four, or a hold head without its tail's beat (it has no length to
// write; the grouping pass turns such heads into taps, so this only guards
// against other sources of groups). Members are written in the order "beat",
// "track", "mine" or "len", "pn".
bool append_note_object(std::string& out, const chart::ChartNote& note, const chart::Rational& previous_beat) {
    const bool hold = note.kind == chart::NoteKind::HoldHead && note.tail_beat;
    if (note.kind != chart::NoteKind::Tap && note.kind != chart::NoteKind::Mine && !hold) return false;
    char object[max_note_object_bytes];
    char* at = put_text(object, R"(,{"beat":)");
    at = put_rational(at, note.beat - previous_beat);
    at = put_whole(put_text(at, R"(,"track":)"), note.column);
    if (note.kind == chart::NoteKind::Mine) at = put_text(at, R"(,"mine":true)");
    if (hold) at = put_rational(put_text(at, R"(,"len":)"), *note.tail_beat - note.beat);
    if (note.player == 1) at = put_text(at, R"(,"pn":1)");
    *at++ = '}';
    out.append(object, at);
    return true;
}

}  // namespace

// The notes are not sorted here: each distance follows the order in which the
// grouping pass gives the notes out, so a step back in beat would show as a
// negative distance.
std::string write_chart_data(const simfile::NoteGroups& groups, int columns) {
    std::string out;
    out.reserve(48 + 40 * groups.size());  // about what a note object takes
    out += R"({"noteData":[{"version":1})";
    chart::Rational previous_beat;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const chart::ChartNote& note = groups.note(index);
        if (append_note_object(out, note, previous_beat)) previous_beat = note.beat;
    }
    char tail[32];
    out.append(tail, put_whole(put_text(tail, R"(],"tracks":)"), columns));
    out += '}';
    return out;
}

}  // namespace qel::convert
