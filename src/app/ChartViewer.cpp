#include "app/ChartViewer.h"

#include "app/DensityGraphWidget.h"
#include "app/FiguresPanel.h"
#include "app/NotefieldArea.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace qel::app {

namespace {

QLabel* make_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // names from the service are shown as they are, never as markup
    return label;
}

}  // namespace

ChartViewer::ChartViewer(ViewedChart chart, QWidget* parent) : QWidget(parent, Qt::Window), chart_(std::move(chart)) {
    setObjectName(QStringLiteral("chart_viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("%1 - %2").arg(chart_.edit_name, chart_.song_title));
    resize(960, 720);

    density_graph = new DensityGraphWidget(chart_.figures, chart_.timing ? &*chart_.timing : nullptr, this);
    notefield = new NotefieldArea(chart_.scene, this, chart_.timing ? &*chart_.timing : nullptr);
    notefield->set_foot_marks(&chart_.feet);
    figures_panel = new FiguresPanel(chart_.figures, this, &chart_.feet.placement());

    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(notefield, 1);
    body->addWidget(figures_panel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(build_caption());
    layout->addWidget(density_graph);
    layout->addLayout(body, 1);

    connect(notefield, &NotefieldArea::view_changed, density_graph,
            [this] { density_graph->set_visible_beats(notefield->visible_beats()); });
    connect(density_graph, &DensityGraphWidget::measure_chosen, notefield,
            [this](int measure) { notefield->scroll_to_beat(4.0 * measure); });
    density_graph->set_visible_beats(notefield->visible_beats());
    add_shortcuts();
    notefield->setFocus(Qt::OtherFocusReason);
}

QLayout* ChartViewer::build_caption() {
    title_label = make_label(QStringLiteral("title_label"), chart_.song_title, this);
    QFont title_font = title_label->font();
    title_font.setPointSizeF(title_font.pointSizeF() * 1.5);
    title_font.setBold(true);
    title_label->setFont(title_font);
    artist_label = make_label(QStringLiteral("artist_label"), chart_.artist, this);
    edit_label = make_label(QStringLiteral("edit_label"), chart_.edit_name, this);
    QFont edit_font = edit_label->font();
    edit_font.setBold(true);
    edit_label->setFont(edit_font);
    style_label = make_label(QStringLiteral("style_label"), chart_.style, this);
    meter_label = make_label(QStringLiteral("meter_label"), tr("Difficulty %1").arg(chart_.meter), this);

    auto* edit_row = new QHBoxLayout;
    edit_row->setSpacing(16);
    edit_row->addWidget(edit_label);
    edit_row->addWidget(style_label);
    edit_row->addWidget(meter_label);
    edit_row->addStretch(1);

    auto* caption = new QVBoxLayout;
    caption->setSpacing(2);
    caption->addWidget(title_label);
    caption->addWidget(artist_label);
    caption->addSpacing(4);
    caption->addLayout(edit_row);
    return caption;
}

void ChartViewer::add_shortcuts() {
    // Ctrl+= as well as Ctrl++: on many keyboards "+" needs Shift.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, notefield, &NotefieldArea::zoom_in);
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, notefield, &NotefieldArea::zoom_out);
    feet_action = new QAction(tr("Mark each note's foot"), this);
    feet_action->setObjectName(QStringLiteral("feet_action"));
    feet_action->setCheckable(true);
    feet_action->setShortcut(Qt::Key_F);
    feet_action->setToolTip(tr("Mark each note's foot (F)"));
    addAction(feet_action);
    connect(feet_action, &QAction::toggled, notefield, &NotefieldArea::set_feet_shown);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

}  // namespace qel::app
