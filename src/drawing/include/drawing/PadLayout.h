#pragma once

#include <string_view>
#include <vector>

namespace qel::drawing {

// How the notes of a column are drawn: as the game's pads show their panels.
enum class NoteShape : unsigned char {
    Bar,  // a plain bar across the lane: steps types without a known layout
    Arrow,  // an arrow pointing in the column's direction
    Centre,  // the square centre panel of a five-panel pad
};

// Where a shape points, in eighths of a turn clockwise from up.
enum class Direction : unsigned char { Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft };

struct ColumnShape {
    NoteShape shape = NoteShape::Bar;
    Direction direction = Direction::Up;

    friend bool operator==(const ColumnShape&, const ColumnShape&) = default;
};

// The columns of a chart as its pads lay them out: their number, where
// a second pad starts, and each column's shape.
class PadLayout {
public:
    PadLayout() = default;
    // `columns` columns drawn as bars. `second_pad_column`: the first column
    // of a second pad, or 0 (also for a value outside (0, columns)) when the
    // chart is played on one pad.
    PadLayout(int columns, int second_pad_column);
    // One column per shape.
    PadLayout(std::vector<ColumnShape> shapes, int second_pad_column);

    int columns() const { return columns_; }
    int second_pad_column() const { return second_pad_column_; }
    // The shape of `column`; a bar for a layout of bars and outside the columns.
    ColumnShape shape(int column) const;
    // Whether any column is drawn as something other than a bar.
    bool has_shapes() const { return !shapes_.empty(); }

private:
    std::vector<ColumnShape> shapes_;  // empty when every column is a bar
    int columns_ = 0;
    int second_pad_column_ = 0;
};

// The layout that authors know for a steps type with `columns` columns:
// arrows for the dance styles (single: left, down, up, right; solo: left,
// up-left, down, up, up-right, right; double, couple and routine: a single's
// four on each pad), the five panels for the pump styles (down-left, up-left,
// centre, up-right, down-right on each pad; half-double: the middle six of a
// double), and the dance layouts for the service's "qel-" styles. Any other
// steps type, or a column count that does not fit its style, is drawn as
// bars; two pads as second_pad_column tells.
PadLayout pad_layout(std::string_view steps_type, int columns);

}  // namespace qel::drawing
