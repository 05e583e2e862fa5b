/*
 * Builds a scrolling panel of fixed width with one name and value per row. The rows are made once,
 * in the constructor, and each value wraps in the width its name leaves free.
 */
#include "app/FiguresPanel.h"

#include "app/FigureValue.h"
#include "drawing/FiguresTable.h"

#include <QFormLayout>
#include <QLabel>

namespace qel::app {

namespace {

// Room for the longest names ("Unmarked doublesteps") and a value beside them.
constexpr int panel_width = 272;

}  // namespace

FiguresPanel::FiguresPanel(const figures::ChartFigures& figures, QWidget* parent,
                           const footplacement::ChartPlacement* placement)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("figures_panel"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setFixedWidth(panel_width);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form follows the viewport's width, so long values wrap instead of running out of sight
    // with no horizontal bar.
    setWidgetResizable(true);

    auto* rows = new QWidget(this);
    auto* form = new QFormLayout(rows);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const drawing::FigureRow& row : drawing::figure_rows(figures, placement)) {
        auto* name = new QLabel(row.name, rows);
        name->setTextFormat(Qt::PlainText);
        auto* value = new FigureValue(row.value, rows);
        // The value's accessible name is its own text, so the row's name goes into the
        // description.
        value->setAccessibleDescription(row.name);
        name->setBuddy(value);
        form->addRow(name, value);
    }
    setWidget(rows);
}

}  // namespace qel::app
