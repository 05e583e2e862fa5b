#pragma once

class QModelIndex;
class QString;
class QTreeView;
class QWidget;

namespace qel::app {

// Width of every column when the list is built, in pixels.
inline constexpr int edit_column_width = 140;

// An empty edit list showing an empty EditListModel (its model, owned by the
// list): a flat list (no tree column, no indentation) with the eight headed
// columns, several rows selectable at once, no sorting, headings that react to
// no click, no scroll bars and no editing. A cell whose text is cut off has
// its full text as tooltip.
QTreeView* make_edit_tree(QWidget* parent);

// Whether `text` shown in `cell` of `tree` is wider than the room the cell
// gives it, so that the list shows it cut off.
bool cell_text_cut_off(const QTreeView& tree, const QModelIndex& cell, const QString& text);

}  // namespace qel::app
