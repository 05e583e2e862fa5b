#pragma once

#include <QLabel>
#include <QString>

namespace qel::app {

// One line in the middle of a window, where the wait line stands, that says
// what went wrong in the window's last action ("Export chart failed: …") or
// what it warns of. It stays until the next action starts (the action guard
// takes it away), a click on it, or Esc (the window's own Esc binding calls
// dismiss). A window shows one notice at most: a new one replaces it. It is
// drawn on a framed box of the window's colour above whatever the screen
// shows, a screen put in later included, and follows the window's size.
class NoticeLine final : public QLabel {
    Q_OBJECT

public:
    // Shows `text` in the window of `widget`, replacing the notice shown there.
    static NoticeLine* show_in(QWidget* widget, const QString& text);
    // The notice shown in the window of `widget`, or null.
    static NoticeLine* of(QWidget* widget);
    // Takes the notice of the window of `widget` away; false when none was shown.
    static bool dismiss(QWidget* widget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NoticeLine(QWidget* window, const QString& text);
    void place();
    void take_away();
};

}  // namespace qel::app
