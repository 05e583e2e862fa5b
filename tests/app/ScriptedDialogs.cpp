#include "ScriptedDialogs.h"

#include <utility>

namespace qel::app::test {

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

}  // namespace qel::app::test
