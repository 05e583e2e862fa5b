#pragma once

namespace qel::app {

class MainFrame;

// "View chart": requests the chart of the edit in row `row` of the list (the
// export's chart view, with "Loading the chart…" shown while it waits) and
// opens a chart viewer for it; when the edit has one open already, that one
// is raised instead and nothing is requested. Failures are thrown to the
// action guard before any viewer is opened.
void run_view_chart(MainFrame& frame, int row);

}  // namespace qel::app
