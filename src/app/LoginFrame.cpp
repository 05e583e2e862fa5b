#include "app/LoginFrame.h"

#include "app/ActionGuard.h"
#include "app/BusyWait.h"
#include "app/Dialogs.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/SecretMemory.h"
#include "service/Uuid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstring>
#include <string>
#include <utility>

namespace qel::app {

namespace {

QLabel* make_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// An entry named for screen readers by the label that shows it.
QLineEdit* make_entry(const QString& name, const QString& accessible_name, QWidget* parent) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(name);
    entry->setAccessibleName(accessible_name);
    return entry;
}

// The entry's text in UTF-8, with no copy of it left behind but the one
// returned: the conversion's own buffer is wiped before it is freed.
std::string secret_text_of(const QLineEdit& entry) {
    QByteArray utf8 = entry.text().toUtf8();
    std::string text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    ::explicit_bzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return text;
}

}  // namespace

LoginFrame::LoginFrame(QWidget* parent, AppContext context, SuccessCallback on_success)
    : QWidget(parent), on_success(std::move(on_success)), context_(context) {
    setObjectName(QStringLiteral("login_frame"));
    build_widgets();
    connect(login_button, &QPushButton::clicked, this,
            [this] { run_guarded(QStringLiteral("Login"), this, [this] { try_login(); }); });
}

void LoginFrame::build_widgets() {
    account_entry = make_entry(QStringLiteral("account_entry"), tr("Username/email"), this);
    password_entry = make_entry(QStringLiteral("password_entry"), tr("Password"), this);
    password_entry->setEchoMode(QLineEdit::Password);
    // Styles mask with a bullet when the font has one; the screen shows "*".
    password_entry->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    login_button = new QPushButton(tr("Login"), this);
    login_button->setObjectName(QStringLiteral("login_button"));
    // Only a click signs in: Return in an entry presses no button.
    login_button->setAutoDefault(false);
    login_button->setDefault(false);
    setTabOrder(account_entry, password_entry);
    setTabOrder(password_entry, login_button);

    QLabel* account_label = make_label(QStringLiteral("account_label"), tr("Username/email:"), this);
    account_label->setBuddy(account_entry);
    QLabel* password_label = make_label(QStringLiteral("password_label"), tr("Password:"), this);
    password_label->setBuddy(password_entry);

    // Each widget's empty space above and below; neighbours' spaces add up.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto add = [layout](QWidget* widget, int space) {
        layout->addSpacing(space);
        layout->addWidget(widget, 0, Qt::AlignHCenter);
        layout->addSpacing(space);
    };
    add(account_label, 10);
    add(account_entry, 0);
    add(password_label, 10);
    add(password_entry, 0);
    add(login_button, 20);
    layout->addStretch(1);
}

void LoginFrame::try_login() {
    login_button->setEnabled(false);
    QString username;
    service::Credentials credentials;
    try {
        const ordered_json reply = send_sign_in();
        if (!service::counts_as_success(reply)) {
            context_.dialogs.show_error(this, tr("Error"), tr("Invalid username/email or password."));
            login_button->setEnabled(true);
            focus_password_for_retry();
            return;
        }
        username = QString::fromStdString(service::signed_in_username(reply));
        credentials = service::signed_in_credentials(reply);
    } catch (...) {
        // The guard reports the failure; the user may correct and try again.
        login_button->setEnabled(true);
        throw;
    }
    // The window replaces this screen; nothing of it is used afterwards, and
    // the password is not kept in it until it is released.
    password_entry->clear();
    on_success(username, credentials);
}

void LoginFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen is shown once; the user starts typing the account name.
    if (!event->spontaneous()) account_entry->setFocus(Qt::OtherFocusReason);
}

void LoginFrame::focus_password_for_retry() {
    // The likeliest mistake is the password: typing replaces it at once.
    password_entry->selectAll();
    password_entry->setFocus(Qt::OtherFocusReason);
}

ordered_json LoginFrame::send_sign_in() {
    // Texts exactly as typed: nothing trimmed, empty texts sent as they are.
    const std::string account = account_entry->text().toStdString();
    // Wiped once sent; the entry keeps its own copy, selected after a refusal.
    std::string password = secret_text_of(*password_entry);
    const service::SecretWipe wipe_password(password);
    const std::string uuid = service::make_uuid_v4();
    return BusyWait::during(window(), context_.retry, tr("Signing in\u2026"), [&](const service::RequestHooks& hooks) {
        return context_.service.sign_in(account, password, uuid, hooks);
    });
}

}  // namespace qel::app
