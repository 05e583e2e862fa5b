// The edit list's rows as a model behind the list: filled in one pass from
// long replies, cut-off cells with their full text as tooltip, scrolling by
// wheel and keys without scroll bars, and a bad record failing the whole fill.
#include "AppHarness.h"
#include "EditListProbe.h"

#include "app/EditListModel.h"
#include "app/EditTree.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <string>

namespace qel::app::test {
namespace {

using nlohmann::ordered_json;

// Wider than an equal share of the list's width; the tooltip test asserts this before it relies on
// it.
const std::string long_title = "A Title Far Too Long For One Column Of The Edit List To Show Whole";

// A list reply of `count` edits over three songs, display ids 1, 2, ...
ordered_json long_reply(int count) {
    ordered_json songs = {{"1", {{"title", "Short"}, {"subtitle", ""}, {"artist", "A"}}},
                          {"2", {{"title", long_title}, {"subtitle", "Remix"}, {"artist", "B"}}},
                          {"3", {{"title", "Third"}, {"subtitle", "x"}, {"artist", "C"}}}};
    ordered_json charts = ordered_json::array();
    // Everything in a record follows from its index, so expected cells can be worked out. Index
    // 9997 gives id 10997, display id 9998, song 9997 % 3 + 1 = 2 and meter 9997 % 20 = 17.
    for (int index = 0; index < count; ++index)
        charts.push_back({{"id", 1000 + index},
                          {"edit_display_id", index + 1},
                          {"song_id", index % 3 + 1},
                          {"edit_filename", "edit " + std::to_string(index + 1)},
                          {"edit_style", "single"},
                          {"meter", index % 20},
                          {"edit_tags", ordered_json::array()},
                          {"edit_publicity", "published"}});
    return {{"songs", songs}, {"charts", charts}};
}

// Fills the list from a very long reply and checks samples from its start, middle and end, then
// that a click on the last row still reaches the right record.
TEST(EditListModel, TenThousandEditsInReplyOrderWithTheLastOneSelectable) {
    const ordered_json reply = long_reply(10000);
    AppHarness app(with_failures(canned_reply("/edit/list", reply)));
    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    QTreeView& tree = *screen.tree;
    ASSERT_EQ(row_count(tree), 10000);
    EXPECT_EQ(screen.edits, reply.at("charts"));
    for (int row : {0, 1, 2, 4711, 9999}) EXPECT_EQ(cell(tree, row, 0), QString::number(row + 1)) << row;
    EXPECT_EQ(row_texts(tree)[9997], (QStringList{"9998", "B", QString::fromStdString(long_title) + " (Remix)",
                                                  "edit 9998", "Single", "17", "", "Yes"}));

    // The last row has to be in view first, or its centre would lie outside the viewport and the
    // click would miss it.
    tree.scrollToBottom();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, row_centre(tree, 9999));
    // Row 9999 holds id 1000 + 9999.
    EXPECT_EQ(screen.get_selected_edit().at("id"), 10999);
    EXPECT_TRUE(screen.export_button->isEnabled());
}

// The tooltip depends on the column's current width, not on the width at the time of filling: the
// same cell has one while its text is cut off and loses it once the column is wide enough.
TEST(EditListModel, CutOffCellsShowTheirFullTextAsTooltip) {
    AppHarness app(with_failures(canned_reply("/edit/list", long_reply(3))));
    app.sign_in_as_demo();
    QTreeView& tree = *app.main_frame().tree;
    // Songs go round by row, so row 1 has song 2 with the long title and row 0 has song 1, whose
    // title fits.
    const QModelIndex long_song = tree.model()->index(1, 2);
    const QModelIndex short_song = tree.model()->index(0, 2);
    const QString full = QString::fromStdString(long_title) + " (Remix)";

    ASSERT_LT(tree.columnWidth(2), tree.fontMetrics().horizontalAdvance(full));
    EXPECT_EQ(long_song.data(Qt::ToolTipRole).toString(), full);
    EXPECT_FALSE(short_song.data(Qt::ToolTipRole).isValid());

    // The list shows it on hovering, as for any tooltip.
    const QPoint where = tree.visualRect(long_song).center();
    QHelpEvent hover(QEvent::ToolTip, where, tree.viewport()->mapToGlobal(where));
    QApplication::sendEvent(tree.viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), full);
    // The tooltip text is shared by the whole program, so it is cleared before the test goes on.
    QToolTip::hideText();

    // Widened until the text fits, the cell has no tooltip any more.
    tree.setColumnWidth(2, tree.fontMetrics().horizontalAdvance(full) + 40);
    // The 40 pixels added to the text's width leave room for the cell's margins.
    EXPECT_FALSE(long_song.data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(tree.model()->index(1, 0).data(Qt::ToolTipRole).isValid());
}

TEST(EditListModel, ScrollsByWheelAndKeysWithoutScrollBars) {
    AppHarness app(with_failures(canned_reply("/edit/list", long_reply(300))));
    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    QTreeView& tree = *screen.tree;
    // The row under a point just inside the viewport's top left corner tells how far the list is
    // scrolled, without asking the hidden scroll bars.
    const auto top_row = [&tree] { return tree.indexAt(QPoint(5, 5)).row(); };
    ASSERT_EQ(top_row(), 0);

    const QPoint centre = tree.viewport()->rect().center();
    QWheelEvent wheel(centre, tree.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &wheel);
    EXPECT_GT(top_row(), 0);

    // Keys move through the rows and select as they go; Shift+End selects
    // down to the last row, and the topmost selected row still decides.
    const auto bottom_row = [&tree] { return tree.indexAt(QPoint(5, tree.viewport()->height() - 5)).row(); };
    // Keys go to the list itself, so it takes the focus first.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_End);
    EXPECT_EQ(bottom_row(), 299);
    QTest::keyClick(&tree, Qt::Key_Home);
    EXPECT_EQ(top_row(), 0);
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(bottom_row(), 299);
    // Home goes to row 0 and Down to row 1; Shift+End then selects rows 1 to 299, which makes 299
    // of the 300. The topmost of them has id 1000 + 1.
    EXPECT_EQ(selected_row_count(tree), 299);
    EXPECT_EQ(screen.get_selected_edit().at("id"), 1001);
    EXPECT_TRUE(screen.import_button->isEnabled());
}

// Works on the model alone, without a window or a service.
TEST(EditListModel, BadRecordFailsTheFillNamingItAndAddsNoRow) {
    ordered_json reply = long_reply(5);
    reply["charts"][3]["song_id"] = 99;
    EditListModel model;
    try {
        model.fill(reply.at("charts"), reply.at("songs"));
        ADD_FAILURE() << "an edit of an unknown song was shown";
    } catch (const std::runtime_error& failure) {
        // Positions in the message count from zero, so edit 3 is the fourth record.
        EXPECT_STREQ(failure.what(), "edit list: song 99 is not in the reply's songs (edit 3 of the list)");
    }
    // The three good records before the bad one are dropped as well: a fill takes all the records
    // or none.
    EXPECT_EQ(model.rowCount(), 0);

    // Read-only rows: selectable, never editable, no children.
    model.fill(long_reply(2).at("charts"), reply.at("songs"));
    // The same model can be filled again after a failure. Songs 1 and 2, which these two edits
    // name, are still in the reply.
    ASSERT_EQ(model.rowCount(), 2);
    const Qt::ItemFlags flags = model.flags(model.index(1, 7));
    EXPECT_TRUE(flags & Qt::ItemIsSelectable);
    EXPECT_FALSE(flags & Qt::ItemIsEditable);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

}  // namespace
}  // namespace qel::app::test
