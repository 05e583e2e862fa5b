/*
 * Turns chart notes into short texts and back, so that tests can write and compare them as
 * strings. note_text and note work on a single note and the list functions call them for each
 * element, keeping the order given. Only in_text_order reorders, for notes listed in another order
 * than player by player.
 */
#include "TestNotes.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace qel::simfile::test {

std::string note_text(const chart::ChartNote& n) {
    // The player is left out when it is 0 and the tail when there is none, so note has to default
    // both.
    std::string text = n.beat.to_string() + " c" + std::to_string(n.column) + " " + chart::note_kind_char(n.kind);
    if (n.player != 0) text += " p" + std::to_string(n.player);
    if (n.tail_beat) text += " ->" + n.tail_beat->to_string();
    return text;
}

std::vector<std::string> note_texts(const std::vector<chart::ChartNote>& notes) {
    std::vector<std::string> texts;
    for (const chart::ChartNote& n : notes) texts.push_back(note_text(n));
    return texts;
}

std::vector<std::string> group_texts(const NoteGroups& groups) {
    std::vector<std::string> texts;
    // front() relies on each group holding at least one note.
    for (std::size_t i = 0; i < groups.size(); ++i) texts.push_back(note_text(groups.group(i).front()));
    return texts;
}

chart::ChartNote note(const std::string& text) {
    std::istringstream in(text);
    std::string beat, column, kind, extra;
    in >> beat >> column >> kind;
    chart::ChartNote n;
    n.beat = chart::Rational::parse(beat);
    n.column = std::stoi(column.substr(1));
    // A text that stops before the kind, such as "4/3 c2", leaves `kind` empty, and at(0) throws
    // std::out_of_range.
    const auto k = chart::note_kind_from_char(kind.at(0));
    if (!k) throw std::invalid_argument("no note kind in " + text);
    n.kind = *k;
    // The optional words are told apart by their "->" prefix, so either order is read: "->3" sets
    // the tail beat to 3, and another word loses its first letter, "p1" giving player 1.
    while (in >> extra) {
        if (extra.rfind("->", 0) == 0) {
            n.tail_beat = chart::Rational::parse(extra.substr(2));
        } else {
            n.player = std::stoi(extra.substr(1));
        }
    }
    return n;
}

std::vector<chart::ChartNote> notes(const std::vector<std::string>& texts) {
    std::vector<chart::ChartNote> result;
    for (const std::string& t : texts) result.push_back(note(t));
    return result;
}

std::vector<chart::ChartNote> in_text_order(std::vector<chart::ChartNote> notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const chart::ChartNote& a, const chart::ChartNote& b) {
        if (a.player != b.player) return a.player < b.player;
        if (a.beat != b.beat) return a.beat < b.beat;
        if (a.column != b.column) return a.column < b.column;
        return a.kind < b.kind;
    });
    return notes;
}

}  // namespace qel::simfile::test
