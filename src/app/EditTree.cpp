#include "app/EditTree.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace qel::app {

QStringList edit_column_headings()
{
    return {QStringLiteral("Display ID"), QStringLiteral("Artist"),     QStringLiteral("Song"),
            QStringLiteral("Edit name"),  QStringLiteral("Style"),      QStringLiteral("Difficulty"),
            QStringLiteral("Tags"),       QStringLiteral("Published")};
}

QTreeWidget* make_edit_tree(QWidget* parent)
{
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

    // Columns keep their own widths whatever the list's width: a narrower list
    // cuts off the rightmost columns, a wider one leaves room after the last.
    // Headings can still be widened by dragging their edges, but a click
    // neither sorts nor selects, and columns cannot be dragged into another order.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    for (int column = 0; column < headings.size(); ++column)
        tree->setColumnWidth(column, edit_column_width);
    return tree;
}

}  // namespace qel::app
