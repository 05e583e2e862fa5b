#include "app/MainFrame.h"

#include "ExportAction.h"
#include "ImportAction.h"
#include "OpenChartAction.h"
#include "ViewChartAction.h"
#include "app/ActionGuard.h"
#include "app/BusyWait.h"
#include "app/ChartViewer.h"
#include "app/EditListModel.h"
#include "app/EditTree.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>
#include <utility>

namespace qel::app {

MainFrame::MainFrame(QWidget* parent, AppContext context, const QString& username,
                     const service::Credentials& credentials, std::function<void()> logout)
    : QWidget(parent), auth_token(credentials.auth_token), auth_gamer(credentials.auth_gamer), context_(context) {
    setObjectName(QStringLiteral("main_frame"));

    user_label = new QLabel(tr("Logged in as %1").arg(username), this);
    user_label->setObjectName(QStringLiteral("user_label"));
    user_label->setTextFormat(Qt::PlainText);  // a user name is shown as typed, never as markup
    // Where Arial is not installed, fontconfig substitutes a font of the same
    // metrics (Liberation Sans on Debian).
    user_label->setFont(QFont(QStringLiteral("Arial"), 14));
    tree = make_edit_tree(this);
    edit_model = qobject_cast<EditListModel*>(tree->model());

    fill_tree(request_edit_list());

    // Neighbouring spaces add up: 20 px between label and list and between
    // list and buttons, 10 px at the top and bottom edges.
    auto* tree_row = new QHBoxLayout;
    tree_row->setContentsMargins(20, 0, 20, 0);
    tree_row->addWidget(tree);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(10);
    layout->addWidget(user_label, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addLayout(tree_row, 1);
    layout->addSpacing(20);
    layout->addLayout(build_button_row(std::move(logout)));
    layout->addSpacing(10);

    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { run_guarded(QStringLiteral("Selection"), this, [this] { on_tree_select(); }); });
    on_tree_select();

    connect(tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) { view_chart(index.row()); });
    tree->installEventFilter(this);
    build_row_menu();
    setAcceptDrops(true);
}

ordered_json MainFrame::request_edit_list() {
    // The window says "Loading your edits…" meanwhile (ChartApp); the line
    // shows only while a retry waits.
    const WaitText loading(tr("Loading your edits\u2026"), WaitText::Shown::before_retries);
    return BusyWait::during(window(), context_.retry, loading, [this](const service::RequestHooks& hooks) {
        return context_.service.list_edits(credentials(), hooks);
    });
}

void MainFrame::fill_tree(ordered_json reply) {
    // `songs` is read first, so a reply without it fails even with no edits.
    const ordered_json& songs = service::listed_songs(reply);
    service::listed_edits(reply);  // there, and an array
    // The records are taken out of the reply, not copied.
    edits = std::move(reply["charts"]);
    edit_model->fill(edits, songs);
    if (edits.empty()) show_empty_list_text();
}

void MainFrame::show_empty_list_text() {
    // In the middle of the list's white area, below the headings.
    empty_label = new QLabel(tr("You have no edits yet."), tree->viewport());
    empty_label->setObjectName(QStringLiteral("empty_label"));
    empty_label->setAlignment(Qt::AlignCenter);
    auto* centred = new QVBoxLayout(tree->viewport());
    centred->addWidget(empty_label);
}

void MainFrame::build_row_menu() {
    row_menu = new QMenu(this);
    row_menu->setObjectName(QStringLiteral("row_menu"));
    QAction* view = row_menu->addAction(tr("View chart"), this, [this] { view_chart(menu_row_); });
    // The screen's own action, so that Ctrl+O works wherever the focus is on it.
    open_action = new QAction(tr("Open a simfile\u2026"), this);
    open_action->setObjectName(QStringLiteral("open_action"));
    open_action->setShortcut(QKeySequence::Open);
    open_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(open_action, &QAction::triggered, this, [this] { open_simfile(this); });
    addAction(open_action);
    row_menu->addAction(open_action);
    // A right click selects the row under the pointer before the menu opens;
    // away from the rows only "Open a simfile…" can be chosen.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& where) {
        const QModelIndex index = tree->indexAt(where);
        menu_row_ = index.isValid() ? index.row() : -1;
        view->setEnabled(index.isValid());
        row_menu->popup(tree->viewport()->mapToGlobal(where));
    });
}

QLayout* MainFrame::build_button_row(std::function<void()> logout) {
    logout_button =
        make_button(QStringLiteral("logout_button"), tr("Logout"), QStringLiteral("Logout"), std::move(logout));
    import_button = make_button(QStringLiteral("import_button"), tr("Import chart"), QStringLiteral("Import chart"),
                                [this] { import_chart(); });
    export_button = make_button(QStringLiteral("export_button"), tr("Export chart"), QStringLiteral("Export chart"),
                                [this] { export_chart(); });
    setTabOrder(tree, logout_button);
    setTabOrder(logout_button, import_button);
    setTabOrder(import_button, export_button);

    // Each button has 10 px on either side; the stretches centre the row.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    row->addSpacing(10);
    row->addWidget(logout_button);
    row->addSpacing(20);
    row->addWidget(import_button);
    row->addSpacing(20);
    row->addWidget(export_button);
    row->addSpacing(10);
    row->addStretch(1);
    return row;
}

QPushButton* MainFrame::make_button(const QString& name, const QString& text, const QString& action,
                                    std::function<void()> run) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);  // no key presses a button
    connect(button, &QPushButton::clicked, this,
            [this, action, run = std::move(run)] { run_guarded(action, this, run); });
    return button;
}

const ordered_json& MainFrame::get_selected_edit() const {
    // The selection is kept as ranges of cells; the topmost row is the
    // smallest top row of any range.
    int topmost = -1;
    for (const QItemSelectionRange& range : tree->selectionModel()->selection()) {
        if (!range.isValid()) continue;
        if (topmost < 0 || range.top() < topmost) topmost = range.top();
    }
    if (topmost < 0) throw std::logic_error("no edit is selected");
    return edits.at(static_cast<std::size_t>(topmost));
}

void MainFrame::on_tree_select() {
    const bool any_selected = tree->selectionModel()->hasSelection();
    import_button->setEnabled(any_selected);
    export_button->setEnabled(any_selected);
}

void MainFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list takes the keys. Focus alone selects nothing: the list may get a
    // current row, but the selection (and so the actions) stays as it was.
    if (!event->spontaneous()) tree->setFocus(Qt::OtherFocusReason);
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the current row opens it, when that row is selected.
    if (watched == tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = tree->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid() &&
            tree->selectionModel()->isRowSelected(current.row())) {
            view_chart(current.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainFrame::import_chart() { run_import(*this); }

void MainFrame::export_chart() { run_export(*this); }

void MainFrame::view_chart(int row) {
    run_guarded(QStringLiteral("View chart"), this, [this, row] { run_view_chart(*this, row); });
}

ChartViewer* MainFrame::edit_viewer(const ordered_json& edit_id) const {
    const auto found = edit_viewers_.find(service::id_text(edit_id));
    return found != edit_viewers_.end() ? found->second.data() : nullptr;
}

void MainFrame::add_edit_viewer(const ordered_json& edit_id, ChartViewer* viewer) {
    // A closed viewer is released, and its entry then finds nothing.
    edit_viewers_[service::id_text(edit_id)] = viewer;
}

void MainFrame::open_simfile(QWidget* over) {
    run_guarded(QStringLiteral("Open a simfile"), over, [this, over] { run_open_chart(*this, over); });
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_files(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths = dropped_files(*event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    open_dropped_files(*this, this, paths);
}

void MainFrame::close_viewers() {
    for (ChartViewer* viewer : findChildren<ChartViewer*>(Qt::FindDirectChildrenOnly)) viewer->close();
}

}  // namespace qel::app
