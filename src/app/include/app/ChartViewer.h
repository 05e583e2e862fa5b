#pragma once

#include "app/ViewedChart.h"

#include <QWidget>

class QAction;
class QBoxLayout;
class QLabel;

namespace qel::app {

class DensityGraphWidget;
class FiguresPanel;
class NotefieldArea;

// A window of its own that shows one edit's chart: the song's title and
// artist, the edit's name, style and meter, the density graph of the whole
// chart (a click scrolls the notefield to that measure), the notefield and
// the figures beside it. Its title holds the edit's name and the song's
// title. Keys: those of the notefield (it has the focus), Ctrl+plus and
// Ctrl+minus zoom, F marks each note's foot on the notefield or stops
// marking it (off at first), Esc closes the window (or first its notice line,
// when one shows). A closed viewer is released.
//
// With a parent (the edit list screen) it stays a window of its own, goes
// with its parent, and does not keep the program running once the main
// window is closed.
class ChartViewer final : public QWidget {
    Q_OBJECT

public:
    ChartViewer(ViewedChart chart, QWidget* parent);

    const ViewedChart& chart() const { return chart_; }
    // Shows `chart` (the same edit's, asked for again) in place of the chart
    // shown, at the same zoom and from the same beat on.
    void reload(ViewedChart chart);

    QLabel* title_label = nullptr;
    QLabel* artist_label = nullptr;
    QLabel* edit_label = nullptr;
    QLabel* style_label = nullptr;
    QLabel* meter_label = nullptr;
    DensityGraphWidget* density_graph = nullptr;
    NotefieldArea* notefield = nullptr;
    FiguresPanel* figures_panel = nullptr;
    QAction* feet_action = nullptr;  // F: checked while the feet are marked

private:
    QLayout* build_caption();
    void fill_caption();
    // The density graph, the notefield and the figures panel of chart_.
    void build_chart_widgets();
    void add_shortcuts();

    ViewedChart chart_;  // the widgets draw from it
    QBoxLayout* body_ = nullptr;  // the notefield and the figures
};

}  // namespace qel::app
