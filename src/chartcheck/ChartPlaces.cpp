/*
 * Builds findings that carry a chart's number and, where one is found, a line of its text, and
 * supplies wording that the checks share. The ChartToCheck is held by reference, so it must
 * outlive the ChartPlaces. A finding at a beat gets its line from a binary search over the chart's
 * rows, while one on the whole chart takes the line of the note data and has no beat.
 */
#include "ChartPlaces.h"

#include <algorithm>
#include <utility>

namespace qel::chartcheck::detail {

Finding ChartPlaces::at(const char* code, Level level, int player, const chart::Rational& beat,
                        std::string sentence) const {
    return Finding{code, level, beat, line_of(player, beat), std::move(sentence), chart_.chart};
}

Finding ChartPlaces::whole(const char* code, Level level, std::string sentence) const {
    std::optional<int> line;
    // Zero or less means that no line is known, and the finding then carries none.
    if (chart_.note_data_line > 0) line = chart_.note_data_line;
    return Finding{code, level, std::nullopt, line, std::move(sentence), chart_.chart};
}

std::optional<int> ChartPlaces::line_of(int player, const chart::Rational& beat) const {
    // The rows come in the order of the text: by player, then by beat.
    const auto& rows = chart_.rows;
    // The key holds a pointer to the beat, so the search copies no Rational.
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), std::pair{player, &beat},
                         [](const simfile::NoteRow& row, const std::pair<int, const chart::Rational*>& key) {
                             if (row.player != key.first) return row.player < key.first;
                             return row.beat < *key.second;
                         });
    // lower_bound gives the first row not before the key, which may be another beat or player:
    // with rows at beats 0 and 2, a search for beat 1 lands on the row at 2 and returns no line.
    if (found == rows.end() || found->player != player || found->beat != beat) return std::nullopt;
    return found->line;
}

bool is_step(chart::NoteKind kind) {
    return kind == chart::NoteKind::Tap || kind == chart::NoteKind::HoldHead || kind == chart::NoteKind::RollHead ||
           kind == chart::NoteKind::Lift;
}

std::string column_text(const chart::ChartNote& note) {
    std::string text = "column " + std::to_string(note.column);
    if (note.player == 1) text += " of player 2";
    return text;
}

std::string kind_with_article(chart::NoteKind kind) {
    const std::string_view name = chart::note_kind_name(kind);
    const bool vowel = name.front() == 'a' || name.front() == 'e' || name.front() == 'i' || name.front() == 'o';
    return (vowel ? "an " : "a ") + std::string(name);
}

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace qel::chartcheck::detail
