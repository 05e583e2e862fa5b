/*
 * Builds and runs the window that shows one chart, or one of several, with its caption, density
 * graph, notefield and figures, and a comparison with another chart on request. charts_ owns the
 * charts and shown_ says which one is on screen; the chart widgets draw from that element, so
 * another chart means new widgets. Both show_chart() and reload() therefore go through
 * build_chart_widgets() and then compare_again(). Each change of the comparison ends in
 * show_comparison(), which keeps the notefield's marks, the side panel and the menu in step.
 * frame_ may be null, and what needs it is then disabled.
 */
#include "app/ChartViewer.h"

#include "CompareAction.h"
#include "OpenChartAction.h"
#include "app/ActionGuard.h"
#include "app/DensityGraphWidget.h"
#include "app/FiguresPanel.h"
#include "app/MainFrame.h"
#include "app/NotefieldArea.h"
#include "app/NoticeLine.h"
#include "app/SendToEditAction.h"
#include "drawing/DiffMarkPainter.h"
#include "drawing/NotefieldStyle.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace qel::app {

namespace {

constexpr int side_width = 240;  // the figures' and the comparison's column

QLabel* make_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // names from the service are shown as they are, never as markup
    return label;
}

// "Measure 12: 1 added, 1 changed": the counts that are not 0.
QString measure_text(const chartdiff::MeasureChange& change) {
    QStringList counts;
    if (change.added > 0) counts << ChartViewer::tr("%1 added").arg(change.added);
    if (change.removed > 0) counts << ChartViewer::tr("%1 removed").arg(change.removed);
    if (change.changed > 0) counts << ChartViewer::tr("%1 changed").arg(change.changed);
    return ChartViewer::tr("Measure %1: %2").arg(change.measure).arg(counts.join(QStringLiteral(", ")));
}

// The chart is moved in with push_back because a braced initializer list would copy it, notes and
// scene included.
std::vector<ViewedChart> one_chart(ViewedChart chart) {
    std::vector<ViewedChart> charts;
    charts.push_back(std::move(chart));
    return charts;
}

QString window_title(const ViewedChart& chart) {
    if (chart.from_file()) return QFileInfo(chart.file_path).fileName();
    // Both names go in with one arg() call, so a "%2" inside an edit's name stays as text and is
    // not taken for the song title's place.
    return ChartViewer::tr("%1 - %2").arg(chart.edit_name, chart.song_title);
}

}  // namespace

ChartViewer::ChartViewer(ViewedChart chart, MainFrame* frame) : ChartViewer(one_chart(std::move(chart)), frame) {}

// The list must hold at least one chart, since the title, the caption and the widgets are made
// from it right here. The order of the steps matters: build_chart_widgets() needs body_, side_ and
// the comparison panel's list to exist, and add_shortcuts() adds to the menu that build_menu()
// made.
ChartViewer::ChartViewer(std::vector<ViewedChart> charts, MainFrame* frame)
    : QWidget(frame, Qt::Window), frame_(frame), charts_(std::move(charts)) {
    setObjectName(QStringLiteral("chart_viewer"));
    // Closing the window also deletes it, so code that keeps a pointer to a viewer must allow for
    // it going away.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(frame_ != nullptr);
    setWindowTitle(window_title(chart()));
    resize(960, 720);

    body_ = new QHBoxLayout;
    body_->setSpacing(10);
    // The picker goes in first, so it stands left of the notefield, which build_chart_widgets()
    // puts just before side_. A single chart gets no picker, and chart_picker is tested for null
    // wherever it is used later.
    if (charts_.size() > 1) body_->addWidget(build_chart_picker());
    side_ = new QVBoxLayout;
    side_->setSpacing(10);
    body_->addLayout(side_);
    // The panel starts hidden and so takes no room; the figures panel is later inserted above it
    // and has the column to itself until a comparison is shown.
    side_->addWidget(build_comparison_panel(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    build_menu();
    layout->setMenuBar(menu_bar);
    layout->addLayout(build_caption());
    build_chart_widgets();
    // Only the graph is placed here. build_chart_widgets() puts the notefield and the figures
    // panel into their layouts itself, but leaves the graph's place to its caller on a first
    // build.
    layout->addWidget(density_graph);
    layout->addLayout(body_, 1);

    add_shortcuts();
    notefield->setFocus(Qt::OtherFocusReason);
}

void ChartViewer::build_menu() {
    menu_bar = new QMenuBar(this);
    menu_bar->setObjectName(QStringLiteral("menu_bar"));
    menu_bar->setAccessibleName(tr("Viewer menu"));
    chart_menu = menu_bar->addMenu(tr("&Chart"));
    chart_menu->setObjectName(QStringLiteral("chart_menu"));
    open_action = chart_menu->addAction(tr("&Open a simfile\u2026"));
    open_action->setObjectName(QStringLiteral("open_action"));
    open_action->setShortcut(QKeySequence::Open);
    open_action->setEnabled(frame_ != nullptr);
    // The action is the window's own, so its shortcut works wherever the focus is.
    addAction(open_action);
    // frame_ is used without a test because the action is disabled when there is no frame, and a
    // disabled action is triggered neither by a click nor by its shortcut. The compare actions
    // below rely on the same rule.
    connect(open_action, &QAction::triggered, this, [this] { frame_->open_simfile(this); });
    build_compare_menu();
    build_send_actions();
}

void ChartViewer::build_send_actions() {
    chart_menu->addSeparator();
    send_action = chart_menu->addAction(tr("Se&nd to edit\u2026"));
    send_action->setObjectName(QStringLiteral("send_action"));
    send_action->setStatusTip(tr("Replace the steps of one of your edits with this chart, after showing what changes"));
    // Only a chart from disk is sent: an edit's chart is on the service already.
    send_action->setEnabled(frame_ != nullptr && chart().from_file() && !frame_->edits.empty());
    // The chart is looked up when the action is triggered, not when the menu is built, so what is
    // sent is the chart picked at that moment.
    connect(send_action, &QAction::triggered, this, [this] {
        run_guarded(QStringLiteral("Send to edit"), this,
                    [this] { SendToEditAction::of_file(*frame_, chart().file_path, chart().chart_number).send(this); });
        // Reached after a reported failure too, since run_guarded() catches it and returns; the
        // Undo entry is then set from what the frame really holds.
        update_undo_action();
    });
    undo_action = chart_menu->addAction(tr("&Undo"));
    undo_action->setObjectName(QStringLiteral("undo_action"));
    undo_action->setStatusTip(tr("Send back the steps the last Send to edit replaced"));
    undo_action->setShortcut(QKeySequence::Undo);
    addAction(undo_action);  // the window's own: Ctrl+Z works wherever the focus is
    connect(undo_action, &QAction::triggered, this, [this] {
        run_guarded(QStringLiteral("Undo"), this, [this] { SendToEditAction::undo(*frame_, this); });
        update_undo_action();
    });
    // A send from another viewer of the screen counts too: looked at again
    // whenever the menu opens or the window becomes the active one.
    connect(chart_menu, &QMenu::aboutToShow, this, &ChartViewer::update_undo_action);
    update_undo_action();
}

// What can be undone belongs to the frame, not to this viewer, so the answer is asked for afresh
// each time and not stored here.
void ChartViewer::update_undo_action() {
    undo_action->setEnabled(frame_ != nullptr && SendToEditAction::can_undo(*frame_));
}

void ChartViewer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window becomes active and when it stops being so; only
    // the first needs a fresh look. The null test covers events that arrive while the constructor
    // has not yet built the menu.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && undo_action != nullptr) update_undo_action();
}

void ChartViewer::build_compare_menu() {
    compare_menu = chart_menu->addMenu(tr("&Compare with\u2026"));
    compare_menu->setObjectName(QStringLiteral("compare_menu"));
    compare_file_action = compare_menu->addAction(tr("A &file\u2026"));
    compare_file_action->setObjectName(QStringLiteral("compare_file_action"));
    compare_file_action->setEnabled(frame_ != nullptr);
    connect(compare_file_action, &QAction::triggered, this, [this] {
        run_guarded(QStringLiteral("Compare with a file"), this, [this] { run_compare_with_file(*this, *frame_); });
    });
    compare_edit_action = compare_menu->addAction(tr("One of your &edits\u2026"));
    compare_edit_action->setObjectName(QStringLiteral("compare_edit_action"));
    compare_edit_action->setEnabled(frame_ != nullptr && !frame_->edits.empty());
    connect(compare_edit_action, &QAction::triggered, this, [this] {
        run_guarded(QStringLiteral("Compare with an edit"), this, [this] { run_compare_with_edit(*this, *frame_); });
    });
    stop_comparing_action = chart_menu->addAction(tr("&Stop comparing"));
    stop_comparing_action->setObjectName(QStringLiteral("stop_comparing_action"));
    // show_comparison() turns this on and off from here on, together with the panel.
    stop_comparing_action->setEnabled(false);
    connect(stop_comparing_action, &QAction::triggered, this, &ChartViewer::stop_comparing);
}

QWidget* ChartViewer::build_comparison_panel() {
    comparison_panel = new QWidget(this);
    comparison_panel->setObjectName(QStringLiteral("comparison_panel"));
    comparison_panel->setFixedWidth(side_width);
    comparison_label = make_label(QStringLiteral("comparison_label"), {}, comparison_panel);
    comparison_label->setWordWrap(true);

    // The key as qel-render draws it, on the notefield's background.
    const drawing::NotefieldStyle style;
    QPixmap key(side_width, static_cast<int>(drawing::DiffMarkPainter::key_height()));
    key.fill(style.background);
    {
        // The inner block ends the painter before the label takes the pixmap, because a pixmap
        // must not be copied or shown while a painter is still active on it. The key is drawn 4
        // pixels in from each side: 232 of the 240 pixels.
        QPainter painter(&key);
        drawing::DiffMarkPainter::paint_key(painter, QRectF(4, 0, side_width - 8, key.height()), style);
    }
    comparison_key = new QLabel(comparison_panel);
    comparison_key->setObjectName(QStringLiteral("comparison_key"));
    comparison_key->setPixmap(key);
    comparison_key->setAccessibleName(
        tr("Key: removed notes (only in A) outlined in white, added notes (only in B) "
           "framed in green, changed notes framed in magenta, a white bar beside "
           "each measure that differs"));

    differing_measures = new QListWidget(comparison_panel);
    differing_measures->setObjectName(QStringLiteral("differing_measures"));
    differing_measures->setAccessibleName(tr("Measures that differ"));
    differing_measures->setWordWrap(true);
    differing_measures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrow keys step through the measures, each scrolled to as it
    // becomes the current one; a click on the current one scrolls to it again.
    connect(differing_measures, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The item is null when the list is left without a current one, as when show_comparison()
        // clears it; there is then no measure to go to.
        if (item != nullptr) jump_to_measure(item->data(Qt::UserRole).toInt());
    });
    connect(differing_measures, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { jump_to_measure(item->data(Qt::UserRole).toInt()); });

    auto* layout = new QVBoxLayout(comparison_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(comparison_label);
    layout->addWidget(comparison_key);
    layout->addWidget(differing_measures, 1);
    comparison_panel->hide();
    return comparison_panel;
}

void ChartViewer::compare_with(ViewedChart other, QString against) {
    // The charts are compared before any member changes, so if this throws, the comparison already
    // on screen stays whole.
    ChartComparison compared = compare_viewed_charts(other, chart(), std::move(against));
    // Kept so that compare_again() can set the same chart against whichever one is shown next.
    compared_chart_ = std::move(other);
    show_comparison(std::move(compared));
}

void ChartViewer::stop_comparing() {
    compared_chart_.reset();
    show_comparison(std::nullopt);
}

// Puts a new comparison on screen, or takes the present one off when given none. The notefield
// holds only a pointer to comparison_->marks, so comparison_ must not be replaced anywhere without
// first taking that pointer back.
void ChartViewer::show_comparison(std::optional<ChartComparison> comparison) {
    notefield->set_diff_marks(nullptr);  // before the marks it draws go
    comparison_ = std::move(comparison);
    stop_comparing_action->setEnabled(comparison_.has_value());
    differing_measures->clear();
    comparison_panel->setVisible(comparison_.has_value());
    if (!comparison_) return;
    notefield->set_diff_marks(&comparison_->marks);
    comparison_label->setText(comparison_->summary());
    const QSignalBlocker quiet(differing_measures);  // filling it scrolls nowhere
    for (const chartdiff::MeasureChange& change : comparison_->measures) {
        auto* item = new QListWidgetItem(measure_text(change), differing_measures);
        // The measure's number travels with its row, so the handlers need not work it out from the
        // row's place: the list holds only measures that differ.
        item->setData(Qt::UserRole, change.measure);
    }
}

// A measure is four beats and measures count from 0, so measure 12 is scrolled to at beat 48.
void ChartViewer::jump_to_measure(int measure) { notefield->scroll_to_beat(4.0 * measure); }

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
    difficulty_label = make_label(QStringLiteral("difficulty_label"), {}, this);
    meter_label = make_label(QStringLiteral("meter_label"), {}, this);
    // The labels are made empty and filled by the same method that refills them for another chart,
    // so both cases give the same caption.
    fill_caption();

    auto* edit_row = new QHBoxLayout;
    edit_row->setSpacing(16);
    edit_row->addWidget(edit_label);
    edit_row->addWidget(style_label);
    edit_row->addWidget(difficulty_label);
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
    const ViewedChart& shown = chart();
    title_label->setText(shown.song_title);
    artist_label->setText(shown.artist);
    edit_label->setText(shown.edit_name);
    style_label->setText(shown.style);
    difficulty_label->setText(shown.difficulty);
    difficulty_label->setVisible(shown.from_file());
    // The edit list calls an edit's meter its difficulty.
    if (!shown.from_file()) {
        meter_label->setText(tr("Difficulty %1").arg(shown.meter));
    } else {
        // A chart from a file may have no meter, and its label is then left empty instead of
        // reading "Meter" with nothing after it. A meter of 12 reads "Meter 12" here and
        // "Difficulty 12" for an edit.
        meter_label->setText(shown.meter.isEmpty() ? QString() : tr("Meter %1").arg(shown.meter));
    }
}

QWidget* ChartViewer::build_chart_picker() {
    chart_picker = new QTreeWidget(this);
    chart_picker->setObjectName(QStringLiteral("chart_picker"));
    chart_picker->setAccessibleName(tr("Charts in the file"));
    chart_picker->setRootIsDecorated(false);
    chart_picker->setUniformRowHeights(true);
    chart_picker->setSelectionMode(QAbstractItemView::SingleSelection);
    chart_picker->setHeaderLabels({tr("Steps type"), tr("Difficulty"), tr("Meter"), tr("Notes")});
    // Row n must stay chart n of charts_: the handler below turns a row's place into an index, and
    // show_chart() does the reverse. Sorting the rows would break both.
    for (const ViewedChart& each : charts_) {
        auto* row = new QTreeWidgetItem(chart_picker);
        row->setText(0, each.style);
        row->setText(1, each.difficulty);
        row->setText(2, each.meter);
        row->setText(3, QString::number(each.figures.notes));
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int column = 0; column < chart_picker->columnCount(); ++column) chart_picker->resizeColumnToContents(column);
    chart_picker->setMaximumWidth(360);
    // Set before the signal is connected, because show_chart() must not run yet: the notefield
    // does not exist while the picker is being built.
    chart_picker->setCurrentItem(chart_picker->topLevelItem(0));
    connect(chart_picker, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current != nullptr) show_chart(static_cast<std::size_t>(chart_picker->indexOfTopLevelItem(current)));
    });
    return chart_picker;
}

void ChartViewer::show_chart(std::size_t index) {
    if (index >= charts_.size() || index == shown_) return;
    // shown_ changes before the picker does. Setting the current row sends the signal that calls
    // this method again, and that inner call returns at once because its index now equals shown_.
    shown_ = index;
    if (chart_picker != nullptr) chart_picker->setCurrentItem(chart_picker->topLevelItem(static_cast<int>(index)));
    // The focus is read now because the old notefield is deleted below. If the user is stepping
    // through the picker, the focus stays there.
    const bool had_focus = notefield->hasFocus();
    fill_caption();
    build_chart_widgets();
    if (had_focus) notefield->setFocus(Qt::OtherFocusReason);
    compare_again();
}

void ChartViewer::compare_again() {
    // A comparison goes on with the chart now shown; one that fails ends.
    std::optional<ChartComparison> compared;
    if (compared_chart_) {
        // compared_chart_ is set only along with comparison_, so `against` can be read here;
        // comparison_ is not replaced until show_comparison() below.
        run_guarded(QStringLiteral("Compare"), this,
                    [&] { compared = compare_viewed_charts(*compared_chart_, chart(), comparison_->against); });
    }
    // Covers both a failed comparison and none at all, so no compared chart is left behind without
    // a comparison.
    if (!compared) compared_chart_.reset();
    show_comparison(std::move(compared));
}

// Replaces the shown chart with a newer one in the same place of charts_, keeping the zoom, the
// top beat, the focus and any comparison. All three are read first, since they live in widgets
// that are deleted below.
void ChartViewer::reload(ViewedChart chart) {
    const double zoom = notefield->pixels_per_beat();
    const double top_beat = notefield->visible_beats().first;
    const bool had_focus = notefield->hasFocus();
    // The widgets draw from the chart shown: they go before it is replaced,
    // and new ones are put in their places.
    auto* layout = static_cast<QBoxLayout*>(this->layout());
    // Deleting the graph also takes it out of the layout, so its index is noted to put the new one
    // back in the same place.
    const int graph_place = layout->indexOf(density_graph);
    delete density_graph;
    delete notefield;
    delete figures_panel;
    // Null pointers send build_chart_widgets() down its first-build path. Left dangling, they
    // would make it try to replace widgets that are already deleted.
    density_graph = nullptr;
    notefield = nullptr;
    figures_panel = nullptr;
    charts_[shown_] = std::move(chart);
    build_chart_widgets();
    layout->insertWidget(graph_place, density_graph);
    setWindowTitle(window_title(this->chart()));
    fill_caption();
    compare_again();
    layout->activate();  // the new notefield's size, before it scrolls
    // The zoom steps are fixed: step to the old one, then to the old place.
    for (double before = -1; notefield->pixels_per_beat() < zoom && notefield->pixels_per_beat() != before;) {
        // Holds the scale before the step: once a step changes nothing, the zoom is at its limit
        // and the loop ends. The starting -1 equals no real scale, so the first step is always
        // allowed.
        before = notefield->pixels_per_beat();
        notefield->zoom_in();
    }
    // For an old zoom further out than the new notefield's. If the old one was 32 and the new one
    // starts at 64, the loop above does nothing and this one steps out until the scale is no
    // longer above 32.
    for (double before = -1; notefield->pixels_per_beat() > zoom && notefield->pixels_per_beat() != before;) {
        before = notefield->pixels_per_beat();
        notefield->zoom_out();
    }
    notefield->scroll_to_beat(top_beat);
    if (had_focus) notefield->setFocus(Qt::OtherFocusReason);
}

void ChartViewer::build_chart_widgets() {
    // The widgets are handed references and pointers into this element of charts_, so it must
    // neither move nor be assigned to while they live.
    const ViewedChart& shown = chart();
    auto* graph = new DensityGraphWidget(shown.figures, shown.timing ? &*shown.timing : nullptr, this);
    auto* field = new NotefieldArea(shown.scene, this, shown.timing ? &*shown.timing : nullptr);
    field->set_foot_marks(&shown.feet);
    // Another chart's feet show as the last chart's did.
    if (feet_action != nullptr) field->set_feet_shown(feet_action->isChecked());
    auto* panel = new FiguresPanel(shown.figures, this, &shown.feet.placement());
    // True at construction and after reload() has deleted the widgets; otherwise the widgets of
    // the chart shown before are still in their layouts and are exchanged one by one.
    if (notefield == nullptr) {
        body_->insertWidget(body_->indexOf(side_), field, 1);
        side_->insertWidget(0, panel, 1);
    } else {
        // The widgets of the chart shown before draw from its scene and
        // figures: they go, and the new ones take their places.
        for (auto [old_widget, new_widget] :
             {std::pair<QWidget*, QWidget*>{density_graph, graph}, {notefield, field}, {figures_panel, panel}}) {
            layout()->replaceWidget(old_widget, new_widget, Qt::FindChildrenRecursively);
            delete old_widget;
            // A child made after its window is on screen starts out hidden.
            new_widget->show();
        }
    }
    density_graph = graph;
    notefield = field;
    figures_panel = panel;
    // Tab goes picker, notefield, the measures that differ.
    if (chart_picker != nullptr) setTabOrder(chart_picker, notefield);
    setTabOrder(notefield, differing_measures);

    // Connected anew at each build, because the earlier connections ended with the widgets they
    // joined.
    connect(notefield, &NotefieldArea::view_changed, density_graph,
            [this] { density_graph->set_visible_beats(notefield->visible_beats()); });
    connect(density_graph, &DensityGraphWidget::measure_chosen, notefield,
            [this](int measure) { notefield->scroll_to_beat(4.0 * measure); });
    // Gives the graph its first range directly, since a view change sent before the connection did
    // not reach it.
    density_graph->set_visible_beats(notefield->visible_beats());
}

void ChartViewer::add_shortcuts() {
    // Ctrl+= as well as Ctrl++: on many keyboards "+" needs Shift. The
    // notefield is looked up at each press: another chart brings another one.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { notefield->zoom_in(); });
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, [this] { notefield->zoom_out(); });
    // Still null during the constructor's build_chart_widgets(), which is why that method tests
    // it. Later builds read the checked state from here, so the choice outlasts each notefield.
    feet_action = new QAction(tr("Mark each note's foot"), this);
    feet_action->setObjectName(QStringLiteral("feet_action"));
    feet_action->setCheckable(true);
    feet_action->setShortcut(Qt::Key_F);
    feet_action->setToolTip(tr("Mark each note's foot (F)"));
    // Added to the window as well as to the menu, so the F key belongs to the viewer and not only
    // to the menu's entry.
    addAction(feet_action);
    chart_menu->addSeparator();
    chart_menu->addAction(feet_action);
    connect(feet_action, &QAction::toggled, this, [this](bool shown) { notefield->set_feet_shown(shown); });
    // Esc takes a notice line away first, and closes the viewer otherwise.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        if (!NoticeLine::dismiss(this)) close();
    });
}

void ChartViewer::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only where the drag was accepted, so a drag without usable files is
    // turned away here already.
    if (frame_ != nullptr && !dropped_files(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ChartViewer::dropEvent(QDropEvent* event) {
    // Without a frame the list is empty and the method returns, so frame_ is never null where it
    // is dereferenced below.
    const QStringList paths = frame_ != nullptr ? dropped_files(*event->mimeData()) : QStringList();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    open_dropped_files(*frame_, this, paths);
}

}  // namespace qel::app
