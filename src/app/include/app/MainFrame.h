#pragma once

#include "app/AppContext.h"
#include "app/SendToEditAction.h"
#include "service/Credentials.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;

namespace qel::app {

class ChartViewer;
class EditListModel;

using nlohmann::ordered_json;

// The edit list screen: a greeting, the signed-in user's edits (row i shows
// edits[i]; "You have no edits yet." in the list when there are none) and the
// buttons "Logout", "Import chart" and "Export chart". A double-click or
// Enter on a row, or "View chart" in a row's context menu, opens a chart
// viewer for that row's edit; "Open a simfile…" (Ctrl+O, or in the list's
// context menu) and a file dropped on the screen open a viewer of a chart
// from disk. The viewers belong to the screen. It keeps the
// sign-in credentials for the chart actions. The list is requested once,
// while the screen is built; a failure there is thrown from the constructor.
class MainFrame final : public QWidget {
    Q_OBJECT

public:
    MainFrame(QWidget* parent, AppContext context, const QString& username, const service::Credentials& credentials,
              std::function<void()> logout);

    // The edit record behind the selected row nearest the top of the list.
    // Throws std::logic_error when no row is selected.
    const ordered_json& get_selected_edit() const;

    // Enables both chart actions while at least one row is selected.
    void on_tree_select();

    void import_chart();
    void export_chart();
    // Opens a chart viewer for the edit in row `row`, as a guarded action.
    void view_chart(int row);
    // "Open a simfile…" as a guarded action: asks for a file (over `over`, a
    // viewer or this screen) and opens it in a new chart viewer; a failure
    // shows in the notice line of the window of `over`.
    void open_simfile(QWidget* over);
    // Closes every chart viewer opened from this screen.
    void close_viewers();
    // The open viewer of the edit with id `edit_id`, or null. An edit has one
    // viewer at most: opening it again raises that one.
    ChartViewer* edit_viewer(const ordered_json& edit_id) const;
    void add_edit_viewer(const ordered_json& edit_id, ChartViewer* viewer);

    AppContext context() const { return context_; }

    ordered_json auth_token;
    ordered_json auth_gamer;
    // Both, as every call after the sign-in takes them.
    service::Credentials credentials() const { return {auth_token, auth_gamer}; }
    QLabel* user_label = nullptr;
    QTreeView* tree = nullptr;
    EditListModel* edit_model = nullptr;  // the rows `tree` shows
    ordered_json edits;
    QPushButton* logout_button = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* export_button = nullptr;
    QLabel* empty_label = nullptr;  // only when the list is empty
    QMenu* row_menu = nullptr;  // the list's context menu
    QAction* open_action = nullptr;  // "Open a simfile…", Ctrl+O
    // The steps each "Send to edit…" of this screen replaced, newest last,
    // for "Undo"; in memory only, gone with the screen at Logout.
    std::vector<ReplacedSteps> replaced_steps;

protected:
    void showEvent(QShowEvent* event) override;  // gives the list the focus
    bool eventFilter(QObject* watched, QEvent* event) override;  // Enter on a row
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;  // a file dropped: opened in a viewer

private:
    ordered_json request_edit_list();
    void fill_tree(ordered_json reply);
    void show_empty_list_text();
    void build_row_menu();
    QLayout* build_button_row(std::function<void()> logout);
    QPushButton* make_button(const QString& name, const QString& text, const QString& action,
                             std::function<void()> run);

    AppContext context_;
    int menu_row_ = -1;  // the row whose context menu is open
    std::map<std::string, QPointer<ChartViewer>> edit_viewers_;  // by the text of the edit's id
};

}  // namespace qel::app
