#pragma once

#include <nlohmann/json.hpp>

namespace qel::app {

class MainFrame;

using nlohmann::ordered_json;

// "View chart": requests the chart of the edit in row `row` of the list (the
// export's chart view, with "Loading the chart…" shown while it waits) and
// opens a chart viewer for it; when the edit has one open already, that one
// is raised instead and nothing is requested. Failures are thrown to the
// action guard before any viewer is opened.
void run_view_chart(MainFrame& frame, int row);

// Keeps the open viewer of the edit with id `edit_id`, if there is one, true
// once its steps were replaced (by an import, "Send to edit…" or "Undo"): it
// asks for the chart again (a chart view, "Loading the chart…" in the viewer)
// and shows it in place of the old one. A failure of its own is reported on
// the standard error stream and in the viewer's notice line, and the viewer
// keeps the chart it showed.
void reload_edit_viewer(MainFrame& frame, const ordered_json& edit_id);

}  // namespace qel::app
