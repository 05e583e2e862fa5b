// The edit list's selection: clicks as the user makes them, the action
// buttons following it, and the topmost selected row's record.
#include "AppHarness.h"
#include "EditListProbe.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace qel::app::test {
namespace {

using nlohmann::ordered_json;

class Selection : public ::testing::Test {
protected:
    void SetUp() override { app.sign_in_as_demo(); }

    MainFrame& screen() { return app.main_frame(); }

    // Clicks row `row` of the list with `modifiers` held.
    void click_row(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTreeView& tree = *screen().tree;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, modifiers, row_centre(tree, row));
    }

    void expect_actions_enabled(bool enabled) {
        EXPECT_EQ(screen().import_button->isEnabled(), enabled);
        EXPECT_EQ(screen().export_button->isEnabled(), enabled);
    }

    ordered_json selected_id() { return screen().get_selected_edit().at("id"); }

    AppHarness app;
};

TEST_F(Selection, ActionsDisabledUntilARowIsClicked) {
    expect_actions_enabled(false);
    EXPECT_TRUE(screen().logout_button->isEnabled());
    EXPECT_THROW(screen().get_selected_edit(), std::logic_error);

    click_row(2);
    expect_actions_enabled(true);
    EXPECT_EQ(selected_id(), 103);
}

TEST_F(Selection, ControlClickOnTheOnlySelectedRowDisablesTheActions) {
    click_row(1);
    expect_actions_enabled(true);
    click_row(1, Qt::ControlModifier);
    EXPECT_EQ(selected_row_count(*screen().tree), 0);
    expect_actions_enabled(false);
}

TEST_F(Selection, TopmostSelectedRowWinsWhateverTheClickOrder) {
    // Control adds rows from the bottom up; the record is the topmost row's.
    click_row(4);
    click_row(3, Qt::ControlModifier);
    click_row(1, Qt::ControlModifier);
    EXPECT_EQ(selected_row_count(*screen().tree), 3);
    EXPECT_EQ(selected_id(), 102);

    click_row(1, Qt::ControlModifier);  // removing the topmost hands over to the next
    EXPECT_EQ(selected_id(), 104);
    expect_actions_enabled(true);

    click_row(0);  // a plain click selects that row alone
    EXPECT_EQ(selected_row_count(*screen().tree), 1);
    EXPECT_EQ(selected_id(), 101);
}

TEST_F(Selection, ShiftClickSelectsARange) {
    click_row(3);
    click_row(1, Qt::ShiftModifier);
    EXPECT_EQ(selected_row_count(*screen().tree), 3);
    EXPECT_EQ(selected_id(), 102);
    expect_actions_enabled(true);
}

TEST_F(Selection, ProgrammaticChangesAreFollowedToo) {
    select_row(*screen().tree, 4);
    expect_actions_enabled(true);
    EXPECT_EQ(screen().get_selected_edit(), screen().edits.at(4));
    screen().tree->clearSelection();
    expect_actions_enabled(false);
}

TEST_F(Selection, RowsStayInReplyOrderWhenAHeadingIsClicked) {
    QTreeView& tree = *screen().tree;
    click_row(2);
    QHeaderView* header = tree.header();
    for (int column : {0, 2, 7}) {
        const QPoint centre(header->sectionViewportPosition(column) + 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    for (int row = 0; row < row_count(tree); ++row) EXPECT_EQ(cell(tree, row, 0), QString::number(5001 + row));
    EXPECT_EQ(selected_id(), 103);
    EXPECT_EQ(selected_row_count(tree), 1);
}

}  // namespace
}  // namespace qel::app::test
