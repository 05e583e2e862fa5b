/*
 * Reads and drives the edit list through its QTreeView. Texts come from the model under the
 * display role, so rows scrolled out of sight are read as well, while row_centre() depends on the
 * view's layout and suits a click when the row is in view. select_row() adds a whole row to what
 * is already selected.
 */
#include "EditListProbe.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace qel::app::test {

int row_count(const QTreeView& tree) { return tree.model()->rowCount(); }

QString cell(const QTreeView& tree, int row, int column) {
    return tree.model()->index(row, column).data(Qt::DisplayRole).toString();
}

std::vector<QStringList> row_texts(const QTreeView& tree) {
    std::vector<QStringList> rows;
    for (int row = 0; row < row_count(tree); ++row) {
        QStringList cells;
        for (int column = 0; column < tree.model()->columnCount(); ++column) cells.append(cell(tree, row, column));
        rows.push_back(cells);
    }
    return rows;
}

QString heading(const QTreeView& tree, int column) {
    return tree.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QPoint row_centre(const QTreeView& tree, int row) { return tree.visualRect(tree.model()->index(row, 0)).center(); }

void select_row(QTreeView& tree, int row) {
    tree.selectionModel()->select(tree.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int selected_row_count(const QTreeView& tree) { return static_cast<int>(tree.selectionModel()->selectedRows().size()); }

}  // namespace qel::app::test
