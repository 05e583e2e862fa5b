#pragma once

#include "transfer/ChartImport.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>

class QWidget;

namespace qel::app {

class MainFrame;

using nlohmann::ordered_json;

// The steps of an edit as they were before "Send to edit…" replaced them:
// what "Undo" sends back. Held in memory only, by the edit list screen.
struct ReplacedSteps {
    ordered_json edit_id;
    QString edit_label;  // "Ocean (Remix) - Ocean Waves"
    std::string chart_data;  // the chart view's chart data text, sent back as it is
};

// "Send to edit…", the careful way to replace an edit's steps with a chart
// the user has looked at: the user picks one of the signed-in account's edits
// (a choice through the dialogs seam), the program fetches that edit's
// current chart (chart view), shows what will change (both note counts, the
// measures that differ, what the import warns of) and asks; on Yes it sends
// the update call with the body the "Import chart" button sends. The steps it
// replaced go to the screen's `replaced_steps`, newest last, for "Undo".
//
// Both actions throw what they do not handle to the action guard of their
// caller. Their waits keep the window of `over` (a viewer) inert, and their
// dialogs are shown over it.
class SendToEditAction {
public:
    // `chart` is sent as it is; `source` names it in the question ("chart 2
    // of song.sm").
    SendToEditAction(MainFrame& frame, transfer::ChartToImport chart, QString source);

    // The chart numbered `chart_number` (from 1) of the file at `path`, read
    // as the import reads it (a simfile or an archive as the export writes
    // it) or, for chart data, written again in the import's form; `source`
    // is "chart 2 of song.sm". The reader's warnings go to the standard
    // error stream; a file that cannot be read throws naming it.
    static SendToEditAction of_file(MainFrame& frame, const QString& path, int chart_number);

    // "Send to edit…". A cancelled choice and a No end it with nothing sent.
    void send(QWidget* over);

    // "Undo": sends back the steps the latest send of the screen replaced
    // (from any viewer), which are then forgotten; after a refusal they are
    // kept for another try. Throws std::logic_error when there are none.
    static void undo(MainFrame& frame, QWidget* over);
    static bool can_undo(const MainFrame& frame);

private:
    QString edit_label(int row) const;

    MainFrame& frame_;
    transfer::ChartToImport chart_;
    QString source_;
};

}  // namespace qel::app
