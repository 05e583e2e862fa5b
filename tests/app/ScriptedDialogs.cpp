/*
 * Stands in for the real dialogs in tests: the calls are recorded and answered from queues the
 * test fills beforehand, without opening a window. File and choice dialogs take the front answer
 * of their queue, and an empty queue answers like a cancelled dialog. A progress window writes its
 * state back into the same ScriptedDialogs object, which must therefore outlive it.
 */
#include "ScriptedDialogs.h"

#include <utility>

namespace qel::app::test {

namespace {

// A progress window that writes what it shows into the scripted dialogs.
class ScriptedProgress final : public Dialogs::Progress {
public:
    explicit ScriptedProgress(ScriptedDialogs& dialogs) : dialogs_(dialogs) { dialogs_.progress_open = true; }
    ~ScriptedProgress() override { dialogs_.progress_open = false; }
    void set_progress(std::uint64_t received, std::uint64_t total) override {
        dialogs_.progress_shown.emplace_back(received, total);
        // Called after the pair is stored, so the hook finds it in progress_shown.
        if (dialogs_.on_progress) dialogs_.on_progress(received, total);
    }

private:
    ScriptedDialogs& dialogs_;
};

}  // namespace

// Stores the call before the hook runs and hands the hook the local copy, which stays valid even
// if the hook opens another dialog and `calls` grows.
void ScriptedDialogs::record(DialogCall call) {
    calls.push_back(call);
    if (while_open) while_open(call);
}

void ScriptedDialogs::show_error(QWidget* /*parent*/, const QString& title, const QString& text) {
    record({QStringLiteral("error"), title, text, {}, {}, {}});
}

void ScriptedDialogs::show_info(QWidget* /*parent*/, const QString& title, const QString& text) {
    record({QStringLiteral("info"), title, text, {}, {}, {}});
}

QString ScriptedDialogs::open_file(QWidget* /*parent*/, const QString& title, const QString& filter) {
    record({QStringLiteral("open"), title, {}, filter, {}, {}});
    // Looked at after record(), so while_open can still queue the answer. Opening and saving share
    // this queue, in the order the dialogs open.
    if (file_answers.empty()) return QString();
    QString answer = std::move(file_answers.front());
    file_answers.pop_front();
    return answer;
}

QString ScriptedDialogs::save_file(QWidget* /*parent*/, const QString& title, const QString& filter,
                                   const QString& default_suffix, const QString& proposed_name) {
    record({QStringLiteral("save"), title, {}, filter, default_suffix, proposed_name});
    if (file_answers.empty()) return QString();
    QString answer = std::move(file_answers.front());
    file_answers.pop_front();
    return answer;
}

std::optional<int> ScriptedDialogs::choose(QWidget* /*parent*/, const QString& title, const QString& label,
                                           const QStringList& items) {
    record({QStringLiteral("choose"), title, label, {}, {}, {}, items});
    // A queued nullopt also cancels, but keeps its place before later answers.
    if (choice_answers.empty()) return std::nullopt;
    const std::optional<int> answer = choice_answers.front();
    choice_answers.pop_front();
    return answer;
}

std::unique_ptr<Dialogs::Progress> ScriptedDialogs::show_progress(QWidget* /*parent*/, const QString& title,
                                                                  const QString& text) {
    // Kept apart from `calls`, and while_open is not run for it.
    progress_windows.push_back({QStringLiteral("progress"), title, text, {}, {}, {}});
    return std::make_unique<ScriptedProgress>(*this);
}

}  // namespace qel::app::test
