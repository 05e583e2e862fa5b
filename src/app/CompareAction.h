#pragma once

namespace qel::app {

class ChartViewer;
class MainFrame;

// "Compare with… > A file…": asks for a file (the open dialog over the
// viewer), reads its charts (a file that cannot be read is thrown to the
// action guard, as "Open a simfile…" throws it), asks which one when it holds
// several, and shows the viewer's chart against it. A cancelled dialog ends
// the action quietly.
void run_compare_with_file(ChartViewer& viewer, MainFrame& frame);

// "Compare with… > One of your edits…": asks which of the account's edits
// (the edit list's rows), requests its chart (the chart view, "Loading the
// chart…" shown meanwhile) and shows the viewer's chart against it. A failed
// request is thrown to the action guard and changes nothing.
void run_compare_with_edit(ChartViewer& viewer, MainFrame& frame);

}  // namespace qel::app
