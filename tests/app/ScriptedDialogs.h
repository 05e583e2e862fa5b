#pragma once

#include "app/Dialogs.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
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
    int choose_item(QWidget* parent, const QString& title, const QString& label, const QStringList& items) override;

    std::unique_ptr<Progress> show_progress(QWidget* parent, const QString& title, const QString& text) override;

    std::vector<DialogCall> calls;
    // The progress windows asked for (kept apart from `calls`: they come and
    // go with a wait, without the user doing anything), what they showed,
    // (received, total) in order, and whether one is open now.
    std::vector<DialogCall> progress_windows;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_shown;
    bool progress_open = false;
    std::deque<QString> file_answers;
    // Choices answer with the index first in the queue (an empty queue
    // answers as a cancelled dialog); the items each choice offered, in order.
    std::deque<int> choice_answers;
    std::vector<QStringList> choices_offered;
    std::function<void(const DialogCall&)> while_open;  // runs before the dialog "closes"
    // Runs each time a progress window shows how far its download is.
    std::function<void(std::uint64_t received, std::uint64_t total)> on_progress;

private:
    void record(DialogCall call);
};

}  // namespace qel::app::test
