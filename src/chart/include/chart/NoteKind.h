#pragma once

#include <optional>
#include <string_view>

namespace qel::chart {

// Every kind of note the SM note data can hold.
enum class NoteKind : unsigned char {
    Tap,  // '1'
    HoldHead,  // '2'
    Tail,  // '3': ends a hold or a roll
    RollHead,  // '4'
    Mine,  // 'M'
    Lift,  // 'L'
    Fake,  // 'F'
    Keysound,  // 'K'
    Attack,  // 'A'
};

// The SM note character of a kind.
char note_kind_char(NoteKind kind);

// The kind of an SM note character; nullopt for '0' and for characters that
// are not notes (lower case, other dialects' letters, digits 5-9).
std::optional<NoteKind> note_kind_from_char(char c);

std::string_view note_kind_name(NoteKind kind);

}  // namespace qel::chart
