#include "app/ChartApp.h"

#include "app/ActionGuard.h"
#include "app/LoginFrame.h"
#include "app/MainFrame.h"
#include "app/NoticeLine.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QShortcut>

namespace qel::app {

ChartApp::ChartApp(AppContext context, FirstScreen first_screen) : context_(context) {
    setObjectName(QStringLiteral("chart_app"));
    setWindowTitle(tr("QEL Tools"));
    resize(1024, 768);
    // Esc takes the notice line away (the screens bind no Esc of their own).
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] { NoticeLine::dismiss(this); });
    if (first_screen == FirstScreen::at_once) {
        show_login_frame();
        return;
    }
    // Posted to the window, so it is dropped if the window goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (centralWidget() == nullptr) show_login_frame();
        },
        Qt::QueuedConnection);
}

void ChartApp::login_success(const QString& username, const service::Credentials& credentials) {
    take_out_screen();
    const QPointer<QWidget> loading = show_loading_text();
    // However the building ends (a close of the window during its wait
    // included), the loading text does not stay.
    const auto take_out_loading = qScopeGuard([this, loading] {
        if (loading && centralWidget() == loading) take_out_screen();
    });
    // The new screen requests and fills its list while it is being built; it
    // is placed only once that has worked, replacing the loading text.
    const bool built = run_guarded(QStringLiteral("Opening the edit list"), this, [&] {
        auto* frame = new MainFrame(this, context_, username, credentials, [this] { logout(); });
        main_frame = frame;
        setCentralWidget(frame);
    });
    // Rather than an empty window, offer to sign in again.
    if (!built) show_login_frame();
}

void ChartApp::logout() {
    if (main_frame) main_frame->close_viewers();
    take_out_screen();
    show_login_frame();
}

void ChartApp::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && main_frame) main_frame->close_viewers();
}

void ChartApp::show_login_frame() {
    auto* frame =
        new LoginFrame(this, context_, [this](const QString& username, const service::Credentials& credentials) {
            login_success(username, credentials);
        });
    login_frame = frame;
    setCentralWidget(frame);
}

QWidget* ChartApp::show_loading_text() {
    auto* label = new QLabel(tr("Loading your edits\u2026"), this);
    label->setObjectName(QStringLiteral("loading_label"));
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    label->show();  // now, not when control is back in the event loop: the wait paints it
    return label;
}

void ChartApp::take_out_screen() {
    QWidget* screen = takeCentralWidget();
    if (screen == nullptr) return;
    // The screen's own handler may still be on the stack (the "Login" or
    // "Logout" click that led here), so it is released later, not now. It stays
    // a child of the window until then, so closing the window releases it too.
    screen->setParent(this);
    screen->hide();
    screen->deleteLater();
}

}  // namespace qel::app
