#include "app/ChartViewer.h"

#include "app/DensityGraphWidget.h"
#include "app/FiguresPanel.h"
#include "app/NotefieldArea.h"
#include "app/NoticeLine.h"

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
    resize(960, 720);
    build_chart_widgets();

    body_ = new QHBoxLayout;
    body_->setSpacing(10);
    body_->addWidget(notefield, 1);
    body_->addWidget(figures_panel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(build_caption());
    layout->addWidget(density_graph);
    layout->addLayout(body_, 1);

    add_shortcuts();
    notefield->setFocus(Qt::OtherFocusReason);
}

void ChartViewer::build_chart_widgets() {
    density_graph = new DensityGraphWidget(chart_.figures, chart_.timing ? &*chart_.timing : nullptr, this);
    notefield = new NotefieldArea(chart_.scene, this, chart_.timing ? &*chart_.timing : nullptr);
    notefield->set_foot_marks(&chart_.feet);
    if (feet_action != nullptr) notefield->set_feet_shown(feet_action->isChecked());
    figures_panel = new FiguresPanel(chart_.figures, this, &chart_.feet.placement());
    connect(notefield, &NotefieldArea::view_changed, density_graph,
            [this] { density_graph->set_visible_beats(notefield->visible_beats()); });
    connect(density_graph, &DensityGraphWidget::measure_chosen, notefield,
            [this](int measure) { notefield->scroll_to_beat(4.0 * measure); });
    density_graph->set_visible_beats(notefield->visible_beats());
}

void ChartViewer::reload(ViewedChart chart) {
    const double zoom = notefield->pixels_per_beat();
    const double top_beat = notefield->visible_beats().first;
    const bool had_focus = notefield->hasFocus();
    // The widgets draw from chart_: they go before it takes the new chart,
    // and new ones take their places.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    const int graph_place = layout->indexOf(density_graph);
    delete density_graph;
    delete notefield;
    delete figures_panel;
    chart_ = std::move(chart);
    build_chart_widgets();
    layout->insertWidget(graph_place, density_graph);
    body_->insertWidget(0, notefield, 1);
    body_->insertWidget(1, figures_panel);
    layout->activate();  // the new notefield's size, before it scrolls
    // The zoom steps are fixed: step to the old one, then to the old place.
    for (double before = -1; notefield->pixels_per_beat() < zoom && notefield->pixels_per_beat() != before;) {
        before = notefield->pixels_per_beat();
        notefield->zoom_in();
    }
    for (double before = -1; notefield->pixels_per_beat() > zoom && notefield->pixels_per_beat() != before;) {
        before = notefield->pixels_per_beat();
        notefield->zoom_out();
    }
    notefield->scroll_to_beat(top_beat);
    fill_caption();
    if (had_focus) notefield->setFocus(Qt::OtherFocusReason);
}

QLayout* ChartViewer::build_caption() {
    title_label = make_label(QStringLiteral("title_label"), {}, this);
    QFont title_font = title_label->font();
    title_font.setPointSizeF(title_font.pointSizeF() * 1.5);
    title_font.setBold(true);
    title_label->setFont(title_font);
    artist_label = make_label(QStringLiteral("artist_label"), {}, this);
    edit_label = make_label(QStringLiteral("edit_label"), {}, this);
    QFont edit_font = edit_label->font();
    edit_font.setBold(true);
    edit_label->setFont(edit_font);
    style_label = make_label(QStringLiteral("style_label"), {}, this);
    meter_label = make_label(QStringLiteral("meter_label"), {}, this);
    fill_caption();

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

void ChartViewer::fill_caption() {
    setWindowTitle(tr("%1 - %2").arg(chart_.edit_name, chart_.song_title));
    title_label->setText(chart_.song_title);
    artist_label->setText(chart_.artist);
    edit_label->setText(chart_.edit_name);
    style_label->setText(chart_.style);
    meter_label->setText(tr("Difficulty %1").arg(chart_.meter));
}

void ChartViewer::add_shortcuts() {
    // Ctrl+= as well as Ctrl++: on many keyboards "+" needs Shift.
    // The notefield is looked up at each press: a reload brings another one.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { notefield->zoom_in(); });
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, [this] { notefield->zoom_out(); });
    feet_action = new QAction(tr("Mark each note's foot"), this);
    feet_action->setObjectName(QStringLiteral("feet_action"));
    feet_action->setCheckable(true);
    feet_action->setShortcut(Qt::Key_F);
    feet_action->setToolTip(tr("Mark each note's foot (F)"));
    addAction(feet_action);
    connect(feet_action, &QAction::toggled, this, [this](bool shown) { notefield->set_feet_shown(shown); });
    // Esc takes a notice line away first, and closes the viewer otherwise.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        if (!NoticeLine::dismiss(this)) close();
    });
}

}  // namespace qel::app
