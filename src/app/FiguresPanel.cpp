/*
 * Shows a chart's figures as a fixed-width, vertically scrolling column of name and value rows,
 * filled once at construction.
 */
#include "app/FiguresPanel.h"

#include "drawing/FiguresTable.h"

#include <QFormLayout>
#include <QLabel>

namespace qel::app {

namespace {

constexpr int panel_width = 240;

}  // namespace

FiguresPanel::FiguresPanel(const figures::ChartFigures& figures, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("figures_panel"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setFixedWidth(panel_width);
    // Without sideways scrolling, long values have to wrap to stay readable within the fixed
    // width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);

    auto* rows = new QWidget(this);
    auto* form = new QFormLayout(rows);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const drawing::FigureRow& row : drawing::figure_rows(figures)) {
        auto* value = new QLabel(row.value, rows);
        // A value holding "<b>" is shown literally, not read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(row.name, value);
    }
    // Called after the layout is in place, as QScrollArea requires; the area then owns the rows.
    setWidget(rows);
}

}  // namespace qel::app
