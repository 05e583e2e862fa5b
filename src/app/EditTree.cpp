#include "app/EditTree.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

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
    explicit ColumnsFillWidth(QTreeWidget* tree) : QObject(tree), tree_(tree) {
        tree->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == tree_->viewport()) fit(tree_->viewport()->width());
        return QObject::eventFilter(watched, event);
    }

private:
    void fit(int available) {
        const int columns = tree_->columnCount();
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

    QTreeWidget* tree_;
};

}  // namespace

QStringList edit_column_headings() {
    return {QStringLiteral("Display ID"), QStringLiteral("Artist"),   QStringLiteral("Song"),
            QStringLiteral("Edit name"),  QStringLiteral("Style"),    QStringLiteral("Difficulty"),
            QStringLiteral("Tags"),       QStringLiteral("Published")};
}

QTreeWidget* make_edit_tree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSortingEnabled(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QStringList headings = edit_column_headings();
    tree->setColumnCount(static_cast<int>(headings.size()));
    tree->setHeaderLabels(headings);

    // Every column starts 140 pixels wide; once the list has its size the
    // columns share its width in that proportion (ColumnsFillWidth). Headings
    // can be widened by dragging their edges, but a click neither sorts nor
    // selects, and columns cannot be dragged into another order.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    for (int column = 0; column < headings.size(); ++column) tree->setColumnWidth(column, edit_column_width);
    new ColumnsFillWidth(tree);
    return tree;
}

}  // namespace qel::app
