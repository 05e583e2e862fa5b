#pragma once

#include "app/AppContext.h"

#include <nlohmann/json.hpp>

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeView;

namespace qel::app {

class EditListModel;

using nlohmann::ordered_json;

// The edit list screen: a greeting, the signed-in user's edits (row i shows
// edits[i]) and the buttons "Logout", "Import chart" and "Export chart". It
// keeps the sign-in credentials for the chart actions. The list is requested
// once, while the screen is built; a failure there is thrown from the
// constructor.
class MainFrame final : public QWidget {
    Q_OBJECT

public:
    MainFrame(QWidget* parent, AppContext context, const QString& username, ordered_json auth_token,
              ordered_json auth_gamer, std::function<void()> logout);

    // The edit record behind the selected row nearest the top of the list.
    // Throws std::logic_error when no row is selected.
    const ordered_json& get_selected_edit() const;

    // Enables both chart actions while at least one row is selected.
    void on_tree_select();

    void import_chart();
    void export_chart();

    AppContext context() const { return context_; }

    ordered_json auth_token;
    ordered_json auth_gamer;
    QLabel* user_label = nullptr;
    QTreeView* tree = nullptr;
    EditListModel* edit_model = nullptr;  // the rows `tree` shows
    ordered_json edits;
    QPushButton* logout_button = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* export_button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;  // gives the list the focus

private:
    ordered_json request_edit_list();
    void fill_tree(ordered_json reply);
    QLayout* build_button_row(std::function<void()> logout);
    QPushButton* make_button(const QString& name, const QString& text, const QString& action,
                             std::function<void()> run);

    AppContext context_;
};

}  // namespace qel::app
