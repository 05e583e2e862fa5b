#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace qel::app {

// A line in the middle of a window that says what the window waits for
// ("Signing in…"), for the lifetime of this object: the same words in the
// same place as the edit list's "Loading your edits…", on a framed box of the
// window's colour so that it reads over whatever the screen shows. It is
// shown at once, so the first events processed during the wait paint it.
class WaitLine {
public:
    WaitLine(QWidget* window, const QString& text);
    ~WaitLine();

    WaitLine(const WaitLine&) = delete;
    WaitLine& operator=(const WaitLine&) = delete;

    // Says `text` instead, still in the middle of the window.
    void set_text(const QString& text);

private:
    void place();

    QPointer<QLabel> label_;  // owned; QPointer in case the window goes first
};

}  // namespace qel::app
