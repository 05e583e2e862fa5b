/*
 * Maps note kinds to their SM characters and names, and characters back to kinds, by scanning one
 * table that the lookups share.
 */
#include "chart/NoteKind.h"

namespace qel::chart {

namespace {

struct KindInfo {
    NoteKind kind;
    char symbol;
    std::string_view name;
};

// No symbol appears twice, so a character read back gives the kind it was written from.
constexpr KindInfo kinds[] = {
    {NoteKind::Tap, '1', "tap"},       {NoteKind::HoldHead, '2', "hold head"},
    {NoteKind::Tail, '3', "tail"},     {NoteKind::RollHead, '4', "roll head"},
    {NoteKind::Mine, 'M', "mine"},     {NoteKind::Lift, 'L', "lift"},
    {NoteKind::Fake, 'F', "fake"},     {NoteKind::Keysound, 'K', "keysound"},
    {NoteKind::Attack, 'A', "attack"},
};

const KindInfo& info(NoteKind kind) {
    for (const auto& entry : kinds) {
        if (entry.kind == kind) return entry;
    }
    return kinds[0];  // unreachable: every enumerator is in the table
}

}  // namespace

char note_kind_char(NoteKind kind) { return info(kind).symbol; }

std::optional<NoteKind> note_kind_from_char(char c) {
    for (const auto& entry : kinds) {
        if (entry.symbol == c) return entry.kind;
    }
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view note_kind_name(NoteKind kind) { return info(kind).name; }

}  // namespace qel::chart
