#pragma once

#include "app/Dialogs.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qel::app::test {

// One dialog the program asked for.
struct DialogCall {
    QString kind;  // "error", "info", "open", "save", "choose"; "progress" (in `progress_windows`)
    QString title;
    QString text;  // message of a box or progress window, label of a choice; empty for file dialogs
    QString filter;
    QString default_suffix;
    QString proposed_name;
    QStringList items = {};  // of a choice
};

// Dialogs for tests: records every request, answers file dialogs from a queue
// (an empty queue answers as a cancelled dialog) and can run a check while a
// "modal" dialog would be open.
class ScriptedDialogs final : public Dialogs {
public:
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    QString open_file(QWidget* parent, const QString& title, const QString& filter) override;
    QString save_file(QWidget* parent, const QString& title, const QString& filter, const QString& default_suffix,
                      const QString& proposed_name) override;
    std::optional<int> choose(QWidget* parent, const QString& title, const QString& label,
                              const QStringList& items) override;

    std::unique_ptr<Progress> show_progress(QWidget* parent, const QString& title, const QString& text) override;

    std::vector<DialogCall> calls;
    // The progress windows asked for (kept apart from `calls`: they come and
    // go with a wait, without the user doing anything), what they showed,
    // (received, total) in order, and whether one is open now.
    std::vector<DialogCall> progress_windows;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_shown;
    bool progress_open = false;
    std::deque<QString> file_answers;
    std::deque<std::optional<int>> choice_answers;  // an empty queue answers as a cancelled choice
    std::function<void(const DialogCall&)> while_open;  // runs before the dialog "closes"
    // Runs each time a progress window shows how far its download is.
    std::function<void(std::uint64_t received, std::uint64_t total)> on_progress;

private:
    void record(DialogCall call);
};

}  // namespace qel::app::test
