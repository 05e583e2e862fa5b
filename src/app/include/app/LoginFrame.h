#pragma once

#include "app/AppContext.h"
#include "service/Credentials.h"

#include <nlohmann/json_fwd.hpp>

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace qel::app {

using nlohmann::ordered_json;

// The sign-in screen: account and password entries and the "Login" button,
// stacked from the top and centred. A successful sign-in hands the user name
// and the credentials to `on_success`. Keyboard: the account entry has the
// focus when the screen is shown, Tab goes account, password, "Login"; after
// a refused sign-in the password entry has it, its text selected.
class LoginFrame final : public QWidget {
    Q_OBJECT

public:
    using SuccessCallback = std::function<void(const QString& username, const service::Credentials& credentials)>;

    LoginFrame(QWidget* parent, AppContext context, SuccessCallback on_success);

    // The "Login" action: sends the sign-in request for the entries' texts.
    // A refusal shows an error box and enables the button again; any other
    // failure is thrown to the caller with the button enabled again.
    void try_login();

    SuccessCallback on_success;
    QLineEdit* account_entry = nullptr;
    QLineEdit* password_entry = nullptr;
    QPushButton* login_button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_widgets();
    void focus_password_for_retry();
    ordered_json send_sign_in();

    AppContext context_;
};

}  // namespace qel::app
