#pragma once

#include "CommandLine.h"
#include "Session.h"
#include "service/TextMemberReply.h"
#include "transfer/ChartImport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qel::edits {

// What import and restore share: an edit's steps replaced by a chart, with
// what is replaced by what shown first and asked on a terminal.

// The edit whose steps are replaced, as its chart view shows it.
struct EditShown {
    std::string label;  // "<song title> - <edit name>"
    std::string style;  // as the service gives it
    std::string meter;
    std::optional<std::int64_t> notes;  // none for chart data whose figures cannot be counted
};

EditShown edit_shown(const service::TextMemberReply& view);

// The edit's chart view, retried as every call is.
service::TextMemberReply view_chart(Session& session, const ordered_json& id);

// What is replaced by what: the edit and the chart (`source` names where the
// chart comes from: "chart 2 of song.sm"), then the two compared note by note
// as `qel-convert diff` shows them (the timing is not compared: only the notes
// are replaced).
void print_summary(const EditShown& edit, const transfer::ChartToImport& chart, const std::string& source,
                   std::string_view edit_chart_data);

// Why the chart is not sent without --force (its columns are not the edit's
// style's, or it has no notes), or nothing.
std::optional<std::string> refusal(const EditShown& edit, const transfer::ChartToImport& chart);

// True unless a terminal was asked "Replace the steps of <edit> with
// <source>? [y/N]" and the answer was not yes; --yes asks nothing.
bool confirmed(const CommandLine& line, const EditShown& edit, const std::string& source);

// The edit whose steps are about to be replaced.
struct EditToReplace {
    ordered_json id;
    service::TextMemberReply view;  // its chart view, the steps to be replaced
    EditShown shown;
};

// Signs in, finds edit `edit_id` (an id or display ID) and prints what is
// replaced by what; then refuses the chart (without --force), stops at
// --dry-run or asks on a terminal. The edit when its steps are to be replaced
// now; otherwise the exit status, after a line saying why (`not_done`, such
// as "nothing was imported", when the answer was no).
std::variant<EditToReplace, int> prepare_replacement(Session& session, const CommandLine& line,
                                                     const std::string& edit_id, const transfer::ChartToImport& chart,
                                                     const std::string& source, const std::string& not_done);

// Sends the chart data through the update call; true when the service took it.
bool update_steps(Session& session, const ordered_json& id, const std::string& chart_data);

}  // namespace qel::edits
