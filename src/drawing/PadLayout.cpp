/*
 * Turns a chart's steps type and column count into a shape for each column and the column where a
 * second pad starts. pad_layout lowers the name, gets the split from second_pad_column and hands
 * both to known_shapes, which repeats one of the constant pad tables. An empty list there means
 * that the name or the count did not match, and the layout then holds only its column count and
 * split.
 */
#include "drawing/PadLayout.h"

#include "drawing/ChartScene.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <utility>

namespace qel::drawing {

namespace {

constexpr ColumnShape arrow(Direction direction) { return {NoteShape::Arrow, direction}; }

constexpr ColumnShape dance_pad[] = {arrow(Direction::Left), arrow(Direction::Down), arrow(Direction::Up),
                                     arrow(Direction::Right)};
constexpr ColumnShape dance_solo[] = {arrow(Direction::Left), arrow(Direction::UpLeft),  arrow(Direction::Down),
                                      arrow(Direction::Up),   arrow(Direction::UpRight), arrow(Direction::Right)};
constexpr ColumnShape pump_pad[] = {arrow(Direction::DownLeft),
                                    arrow(Direction::UpLeft),
                                    {NoteShape::Centre, Direction::Up},
                                    arrow(Direction::UpRight),
                                    arrow(Direction::DownRight)};

std::string lower_case(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, so a char above 127 must go through
    // unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// rfind from position 0 can only match at the start, so the rest of the text is not searched.
bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// `pad` repeated `pads` times, or nothing when that does not make `columns`.
std::vector<ColumnShape> pads_of(std::span<const ColumnShape> pad, int pads, int columns) {
    if (static_cast<int>(pad.size()) * pads != columns) return {};
    std::vector<ColumnShape> shapes;
    for (int copy = 0; copy < pads; ++copy) shapes.insert(shapes.end(), pad.begin(), pad.end());
    return shapes;
}

std::vector<ColumnShape> known_shapes(const std::string& name, int columns, int second_pad) {
    const int pads = second_pad > 0 ? 2 : 1;
    if (starts_with(name, "pump-")) {
        if (name == "pump-halfdouble") {
            if (columns != 6) return {};
            const std::vector<ColumnShape> both = pads_of(pump_pad, 2, 10);
            // Columns 2 to 7 of the ten: the first pad's centre and right arrows, then the second
            // pad's left arrows and centre.
            return {both.begin() + 2, both.begin() + 8};
        }
        return pads_of(pump_pad, pads, columns);
    }
    if (starts_with(name, "dance-") || starts_with(name, "qel-")) {
        // Tested before the four-arrow pad, and always one pad: six columns or no shapes, whatever
        // second_pad says.
        if (name.find("solo") != std::string::npos) return pads_of(dance_solo, 1, columns);
        return pads_of(dance_pad, pads, columns);
    }
    return {};
}

}  // namespace

// The split is kept only from 1 to columns - 1, so that both pads have a column; with 8 columns, 4
// stays and 8 becomes 0, which stands for no second pad.
PadLayout::PadLayout(int columns, int second_pad_column)
    : columns_(std::max(columns, 0)),
      second_pad_column_(second_pad_column > 0 && second_pad_column < columns ? second_pad_column : 0) {}

PadLayout::PadLayout(std::vector<ColumnShape> shapes, int second_pad_column)
    : PadLayout(static_cast<int>(shapes.size()), second_pad_column) {
    // Moved only here, after the delegated constructor has taken the column count from the size.
    shapes_ = std::move(shapes);
}

ColumnShape PadLayout::shape(int column) const {
    // Also taken for every column when the layout has no shapes, so callers need not check first.
    if (column < 0 || static_cast<std::size_t>(column) >= shapes_.size()) return {};
    return shapes_[static_cast<std::size_t>(column)];
}

PadLayout pad_layout(std::string_view steps_type, int columns) {
    const std::string name = lower_case(steps_type);
    const int second_pad = second_pad_column(name, columns);
    std::vector<ColumnShape> shapes = known_shapes(name, columns, second_pad);
    if (shapes.empty()) return PadLayout(columns, second_pad);
    return PadLayout(std::move(shapes), second_pad);
}

}  // namespace qel::drawing
