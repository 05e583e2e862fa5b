#include "drawing/PadLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qel::drawing;

// The layout as one letter per column: L D U R for arrows, 1 3 7 9 for the
// diagonals (as on a keypad), C for a centre panel, - for a bar; | where the
// second pad starts.
std::string letters(const PadLayout& layout) {
    static const char arrows[] = {'U', '9', 'R', '3', 'D', '1', 'L', '7'};
    std::string text;
    for (int column = 0; column < layout.columns(); ++column) {
        if (column > 0 && column == layout.second_pad_column()) text += '|';
        const ColumnShape shape = layout.shape(column);
        text += shape.shape == NoteShape::Bar      ? '-'
                : shape.shape == NoteShape::Centre ? 'C'
                                                   : arrows[static_cast<int>(shape.direction)];
    }
    return text;
}

TEST(PadLayoutTest, EachStyleIsDrawnAsItsPadsShowIt) {
    const struct {
        const char* steps_type;
        int columns;
        const char* layout;
    } cases[] = {
        {"dance-single", 4, "LDUR"},
        {"dance-double", 8, "LDUR|LDUR"},
        {"dance-couple", 8, "LDUR|LDUR"},
        {"dance-routine", 8, "LDUR|LDUR"},
        {"dance-solo", 6, "L7DU9R"},
        {"Dance-Single", 4, "LDUR"},
        {"qel-single", 4, "LDUR"},
        {"qel-Double", 8, "LDUR|LDUR"},
        {"pump-single", 5, "17C93"},
        {"pump-double", 10, "17C93|17C93"},
        {"pump-couple", 10, "17C93|17C93"},
        {"pump-halfdouble", 6, "C93|17C"},
        // No known layout, or columns that do not fit the style: bars.
        {"kb7-single", 7, "-------"},
        {"dance-single", 5, "-----"},
        {"dance-double", 6, "---|---"},
        {"pump-single", 4, "----"},
        {"pump-halfdouble", 10, "-----|-----"},
        {"", 4, "----"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(letters(pad_layout(c.steps_type, c.columns)), c.layout) << c.steps_type << ", " << c.columns;
    }
    EXPECT_FALSE(pad_layout("kb7-single", 7).has_shapes());
    EXPECT_TRUE(pad_layout("pump-single", 5).has_shapes());
}

TEST(PadLayoutTest, ABarLayoutKeepsItsPadsAndClaimsNoMemoryPerColumn) {
    // Chart data may claim any number of columns.
    const PadLayout layout(2'000'000'000, 1'000'000'000);
    EXPECT_EQ(layout.columns(), 2'000'000'000);
    EXPECT_EQ(layout.second_pad_column(), 1'000'000'000);
    EXPECT_EQ(layout.shape(1'999'999'999).shape, NoteShape::Bar);
    EXPECT_EQ(PadLayout(4, 4).second_pad_column(), 0);  // no room for a second pad
    EXPECT_EQ(PadLayout(4, -1).second_pad_column(), 0);
    EXPECT_EQ(pad_layout("dance-single", 4).shape(-1).shape, NoteShape::Bar);
}

}  // namespace
