#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QTreeView;

namespace qel::app::test {

// Reads and works the edit list the way the tests need it.
int row_count(const QTreeView& tree);
QString cell(const QTreeView& tree, int row, int column);
// Every row's cell texts, top to bottom.
std::vector<QStringList> row_texts(const QTreeView& tree);
// The heading of `column` as the header shows it.
QString heading(const QTreeView& tree, int column);
// The centre of row `row` in the list's viewport.
QPoint row_centre(const QTreeView& tree, int row);
// Adds row `row` to the selection, without a click.
void select_row(QTreeView& tree, int row);
// How many rows are selected.
int selected_row_count(const QTreeView& tree);

}  // namespace qel::app::test
