#include "app/EditTree.h"

#include "app/EditListModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include <vector>

namespace qel::app {

namespace {

// Shares the list's width among its columns in proportion to their current
// widths whenever the list changes size, so that all eight headings stay in
// sight (there is no scroll bar) whether the window is narrower or wider than
// the columns' starting widths. A column the user widened keeps its larger
// share.
class ColumnsFillWidth final : public QObject {
public:
    explicit ColumnsFillWidth(QTreeView* tree) : QObject(tree), tree_(tree) {
        tree->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == tree_->viewport()) fit(tree_->viewport()->width());
        return QObject::eventFilter(watched, event);
    }

private:
    void fit(int available) {
        const int columns = tree_->header()->count();
        long long total = 0;
        for (int column = 0; column < columns; ++column) total += tree_->columnWidth(column);
        if (columns == 0 || total <= 0 || available <= 0 || total == available) return;
        // Each column's right edge is placed by rounding its share of the
        // running total, so rounding never piles up on one column.
        std::vector<long long> widths;
        for (int column = 0; column < columns; ++column) widths.push_back(tree_->columnWidth(column));
        long long running = 0;
        int left = 0;
        for (int column = 0; column < columns; ++column) {
            running += widths[static_cast<std::size_t>(column)];
            const int right = static_cast<int>((running * available + total / 2) / total);
            tree_->setColumnWidth(column, right - left);
            left = right;
        }
    }

    QTreeView* tree_;
};

}  // namespace

bool cell_text_cut_off(const QTreeView& tree, const QModelIndex& cell, const QString& text) {
    // The item delegate draws the text inside the cell less a margin on either
    // side and elides it when it is wider than that.
    const int margin = tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1;
    const int room = tree.columnWidth(cell.column()) - 2 * margin;
    return tree.fontMetrics().horizontalAdvance(text) > room;
}

QTreeView* make_edit_tree(QWidget* parent) {
    auto* tree = new QTreeView(parent);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    // Every row is one line of text: rows are laid out without asking each
    // one for its height, which keeps long lists quick.
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSortingEnabled(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* model = new EditListModel(tree);
    model->setObjectName(QStringLiteral("edit_model"));
    model->set_cut_off_test(
        [tree](const QModelIndex& cell, const QString& text) { return cell_text_cut_off(*tree, cell, text); });
    tree->setModel(model);

    // Every column starts 140 pixels wide; once the list has its size the
    // columns share its width in that proportion (ColumnsFillWidth). Headings
    // can be widened by dragging their edges, but a click neither sorts nor
    // selects, and columns cannot be dragged into another order.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    for (int column = 0; column < model->columnCount(); ++column) tree->setColumnWidth(column, edit_column_width);
    new ColumnsFillWidth(tree);
    return tree;
}

}  // namespace qel::app
