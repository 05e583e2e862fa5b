/*
 * Checks that each listed note kind survives the trip to its character and back, and that
 * characters such as '0' or 'm' yield no kind.
 */
#include "chart/NoteKind.h"

#include <gtest/gtest.h>

namespace qel::chart {
namespace {

TEST(NoteKind, EveryKindRoundTripsThroughItsCharacter) {
    const NoteKind all[] = {NoteKind::Tap,  NoteKind::HoldHead, NoteKind::Tail,     NoteKind::RollHead, NoteKind::Mine,
                            NoteKind::Lift, NoteKind::Fake,     NoteKind::Keysound, NoteKind::Attack};
    for (NoteKind kind : all) {
        EXPECT_EQ(note_kind_from_char(note_kind_char(kind)), kind) << note_kind_name(kind);
    }
}

TEST(NoteKind, EmptyAndUnknownCharactersAreNotNotes) {
    for (char c : {'0', 'm', '5', '9', 'N', 'x', ' ', '\0'}) {
        // Printed as a number, since '\0' would not show in a message.
        EXPECT_FALSE(note_kind_from_char(c).has_value()) << int(c);
    }
}

}  // namespace
}  // namespace qel::chart
