#pragma once

#include "app/ChartComparison.h"
#include "app/ViewedChart.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QTreeWidget;

namespace qel::app {

class DensityGraphWidget;
class FiguresPanel;
class MainFrame;
class NotefieldArea;

// A window of its own that shows one chart: an edit's (the song's title and
// artist, the edit's name, style and meter) or one of a file's (the file's
// title and artist, the chart's steps type, difficulty and meter), the
// density graph of the whole chart (a click scrolls the notefield to that
// measure), the notefield and the figures beside it. Its title holds the
// edit's name and the song's title, or the file's name. A file with several
// charts shows them in a chart picker (steps type, difficulty, meter, notes)
// beside the notefield; choosing one shows it. "Compare with…" (a file, or
// one of the account's edits) draws the chart's differences from that chart
// on the notefield, as qel-render --diff draws them, and lists the measures
// that differ beside it (choosing one scrolls to it). Keys: those of the notefield
// (it has the focus), Ctrl+plus and Ctrl+minus zoom, Ctrl+O opens a file in
// another viewer (as does a file dropped on the window), Esc closes the
// window (or first its notice line, when one shows). F marks each note's foot on the notefield or stops marking it (off
// at first; also in the Chart menu). A chart of a file can replace the steps
// of one of the account's edits ("Send to edit…", "Undo" in the Chart menu).
// A closed viewer is released.
//
// With an edit list screen (`frame`) it stays a window of its own, goes with
// the screen, and does not keep the program running once the main window is
// closed; its menu's actions need the screen (without one they are
// disabled).
class ChartViewer final : public QWidget {
    Q_OBJECT

public:
    ChartViewer(ViewedChart chart, MainFrame* frame);
    // `charts` holds at least one chart; the first is shown.
    ChartViewer(std::vector<ViewedChart> charts, MainFrame* frame);

    // The chart shown.
    const ViewedChart& chart() const { return charts_[shown_]; }
    const std::vector<ViewedChart>& charts() const { return charts_; }
    // Shows the chart at `index` of charts() (the picker follows); a
    // comparison goes on, with that chart.
    void show_chart(std::size_t index);
    // Shows `chart` (the same edit's, asked for again) in place of the chart
    // shown, at the same zoom and from the same beat on.
    void reload(ViewedChart chart);

    // Shows the chart shown (as B) against `other` (as A), named `against`
    // in the summary; replaces any comparison before. Throws as
    // compare_viewed_charts does, changing nothing.
    void compare_with(ViewedChart other, QString against);
    void stop_comparing();
    // The comparison shown, if any.
    const std::optional<ChartComparison>& comparison() const { return comparison_; }

    QMenuBar* menu_bar = nullptr;
    QMenu* chart_menu = nullptr;
    QAction* open_action = nullptr;  // "Open a simfile…"
    QMenu* compare_menu = nullptr;  // "Compare with…"
    QAction* compare_file_action = nullptr;  // "A file…"
    QAction* compare_edit_action = nullptr;  // "One of your edits…"
    QAction* stop_comparing_action = nullptr;
    QAction* send_action = nullptr;  // "Send to edit…", for a chart from disk
    QAction* undo_action = nullptr;  // "Undo": the last send of the screen, Ctrl+Z
    QLabel* title_label = nullptr;
    QLabel* artist_label = nullptr;
    QLabel* edit_label = nullptr;  // the edit's name, or the file's
    QLabel* style_label = nullptr;
    QLabel* difficulty_label = nullptr;  // hidden for an edit
    QLabel* meter_label = nullptr;
    QTreeWidget* chart_picker = nullptr;  // only for a file with several charts
    DensityGraphWidget* density_graph = nullptr;
    NotefieldArea* notefield = nullptr;
    FiguresPanel* figures_panel = nullptr;
    QAction* feet_action = nullptr;  // F: checked while the feet are marked
    // Shown while comparing: the summary, the key to the marks and the
    // measures that differ (each item's Qt::UserRole holds its measure).
    QWidget* comparison_panel = nullptr;
    QLabel* comparison_label = nullptr;
    QLabel* comparison_key = nullptr;
    QListWidget* differing_measures = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;  // "Undo" brought up to date when activated

private:
    void build_menu();
    void build_compare_menu();
    void build_send_actions();
    // Enables "Undo" while a send of the screen can be undone.
    void update_undo_action();
    QWidget* build_comparison_panel();
    // Shows `comparison` (of the chart shown), or none.
    void show_comparison(std::optional<ChartComparison> comparison);
    // The comparison of the chart shown with the chart compared before, if
    // any (after another chart was shown).
    void compare_again();
    void jump_to_measure(int measure);
    QLayout* build_caption();
    void fill_caption();
    QWidget* build_chart_picker();
    // Builds the density graph, the notefield and the figures panel of the
    // chart shown, replacing those of the chart shown before.
    void build_chart_widgets();
    void add_shortcuts();

    MainFrame* frame_;
    std::vector<ViewedChart> charts_;  // the widgets draw from them
    std::size_t shown_ = 0;
    std::optional<ViewedChart> compared_chart_;  // A, while comparing
    std::optional<ChartComparison> comparison_;  // the notefield draws its marks
    QBoxLayout* body_ = nullptr;  // picker, notefield, side column
    QBoxLayout* side_ = nullptr;  // figures
};

}  // namespace qel::app
