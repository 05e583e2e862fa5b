#pragma once

#include <QStringList>

class QTreeWidget;
class QWidget;

namespace qel::app {

// Headings of the edit list's columns, left to right.
QStringList edit_column_headings();

// Width of every column when the list is built, in pixels.
inline constexpr int edit_column_width = 140;

// An empty edit list: a flat list (no tree column, no indentation) with the
// eight headed columns, several rows selectable at once, no sorting, headings
// that react to no click, no scroll bars and no editing.
QTreeWidget* make_edit_tree(QWidget* parent);

}  // namespace qel::app
