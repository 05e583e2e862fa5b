// The edit list screen: the request it sends, its rows for the seeded data and
// for hand-made replies, and its columns.
#include "AppHarness.h"
#include "EditListProbe.h"

#include "app/EditTree.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <memory>

namespace qel::app::test {
namespace {

using demo::DemoService;
using nlohmann::ordered_json;

// Checks the list request down to the order of its members, and that signing in causes no other
// traffic.
TEST(EditList, RequestCarriesTheCredentialsInWireOrder) {
    AppHarness app;
    app.sign_in_as_demo();
    const auto requests = app.requests_to("/edit/list");
    ASSERT_EQ(requests.size(), 1u);
    // The token has to be the one the service issued last, which is the one from this sign-in.
    const ordered_json expected = {{"apiVersion", 6},
                                   {"auth_token", app.demo.issued_tokens().back()},
                                   {"auth_gamer", DemoService::demo_gamer_id},
                                   {"gamer_id", DemoService::demo_gamer_id}};
    // Compared as dumped text: ordered_json keeps members in the order they were added, so one out
    // of place fails here even if its value is right.
    EXPECT_EQ(requests[0].json().dump(), expected.dump());
    // Sign-in first, then the list, and nothing else.
    ASSERT_EQ(app.demo.requests().size(), 2u);
    // The assertion on the count comes first, because indexing an empty log would be undefined.
    EXPECT_EQ(app.demo.requests()[0].path, "/sign/in");
}

// Compares the whole table, so a row too many, a row missing or a changed order fails as well as a
// wrong cell.
TEST(EditList, SeededEditsOfTheDemoAccountInReplyOrder) {
    AppHarness app;
    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    // A subtitle goes in brackets after the title. One that brings its own brackets keeps them,
    // hence the double pair on Paper Moon, and a song without a subtitle gets none.
    const std::vector<QStringList> expected = {
        {"5001", "Tidal Lines", "Ocean (Remix)", "Ocean Waves", "Single", "9", "stamina, fun", "Yes"},
        {"5002", "Tidal Lines", "Ocean (Remix)", "Ocean Doubles", "Double", "11", "", "No"},
        {"5003", "Neon Avenue", "Night Drive", "Midnight Run", "Single", "7", "tech", "No"},
        {"5004", "Kaori & The Lanterns", "Paper Moon ((Extended Mix))", "Paper Jumps", "Single", "5",
         "jumps, crossovers, beginner", "Yes"},
        {"5005", QString::fromUtf8("\u00c9lodie Marchand"), QString::fromUtf8("Caf\u00e9 Lumi\u00e8re"),
         "Lumiere Steps", "Double", "3", "", "No"},
    };
    EXPECT_EQ(row_texts(*screen.tree), expected);
    // Row i shows edits[i], the reply's records kept as they came.
    EXPECT_EQ(screen.edits, app.demo.edits(DemoService::demo_gamer_id));
}

// Both accounts have an edit of Night Drive, so a list gathered by song and not by owner would
// show a row too many.
TEST(EditList, RivalAccountSeesOnlyItsOwnEdits) {
    AppHarness app;
    app.sign_in(DemoService::rival_account, DemoService::rival_password);
    MainFrame& screen = app.main_frame();
    EXPECT_EQ(screen.user_label->text(), QString("Logged in as RivalPlayer"));
    const std::vector<QStringList> expected = {
        {"6001", "Skyline Drive", "Iron Sky", "Iron Heavy", "Single", "12", "stamina", "Yes"},
        {"6002", "Neon Avenue", "Night Drive", "Rival Drive", "Single", "10", "", "Yes"},
    };
    EXPECT_EQ(row_texts(*screen.tree), expected);
}

// Puts odd but readable values into one reply, several to a record, and expects each to become a
// plain cell text without failing the fill.
TEST(EditList, HandMadeRepliesShowTheirCellTexts) {
    // Song ids as numbers and texts, blank subtitles, mixed-case styles, other
    // publicity spellings and numbers where texts are usual.
    const ordered_json reply = {{"songs",
                                 {{"7", {{"title", "Ocean"}, {"subtitle", "Remix"}, {"artist", "A"}}},
                                  {"8", {{"title", "Dunes"}, {"subtitle", " "}, {"artist", "B"}}},
                                  {"9", {{"title", 1999}, {"subtitle", ""}, {"artist", 42}}}}},
                                {"charts",
                                 {{{"edit_display_id", "X-1"},
                                   {"song_id", 7},
                                   {"edit_filename", "a"},
                                   {"edit_style", "DOUBLE"},
                                   {"meter", 13},
                                   {"edit_tags", {"one"}},
                                   {"edit_publicity", "PUBLISHED"}},
                                  {{"edit_display_id", 2},
                                   {"song_id", "8"},
                                   {"edit_filename", "b"},
                                   {"edit_style", "\u00e9t\u00c9"},
                                   {"meter", 1},
                                   {"edit_tags", ordered_json::array()},
                                   {"edit_publicity", "published"}},
                                  {{"edit_display_id", 3},
                                   {"song_id", 7},
                                   {"edit_filename", 77},
                                   {"edit_style", ""},
                                   {"meter", "10"},
                                   {"edit_tags", {"a", "b"}},
                                   {"edit_publicity", nullptr}},
                                  {{"edit_display_id", 4},
                                   {"song_id", 9},
                                   {"edit_filename", "d"},
                                   {"edit_style", "s"},
                                   {"meter", 0},
                                   {"edit_tags", {""}},
                                   {"edit_publicity", "published "}}}}};
    AppHarness app(with_failures(canned_reply("/edit/list", reply)));
    app.sign_in_as_demo();
    // A subtitle of one blank still counts as a subtitle and gives "( )", while an empty one adds
    // nothing. Styles get a capital first letter and small letters after it, beyond ASCII too.
    // Published is "Yes" for the exact text "published" alone: capitals, a trailing blank and null
    // all give "No".
    const std::vector<QStringList> expected = {
        {"X-1", "A", "Ocean (Remix)", "a", "Double", "13", "one", "No"},
        {"2", "B", "Dunes ( )", "b", QString::fromUtf8("\u00c9t\u00e9"), "1", "", "Yes"},
        {"3", "A", "Ocean (Remix)", "77", "", "10", "a, b", "No"},
        {"4", "42", "1999", "d", "S", "0", "", "No"},
    };
    EXPECT_EQ(row_texts(*app.main_frame().tree), expected);
}

// With no row to select, the two actions that need a selected edit stay disabled, while logging
// out remains possible.
TEST(EditList, EmptyChartsGiveAnEmptyListWithTheActionsDisabled) {
    const ordered_json reply = {{"songs", ordered_json::object()}, {"charts", ordered_json::array()}};
    AppHarness app(with_failures(canned_reply("/edit/list", reply)));
    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    EXPECT_EQ(row_count(*screen.tree), 0);
    EXPECT_FALSE(screen.import_button->isEnabled());
    EXPECT_FALSE(screen.export_button->isEnabled());
    EXPECT_TRUE(screen.logout_button->isEnabled());
}

// The label exists just for an empty list: the seeded account, signed in at the end, has a null
// pointer in its place, so code using it must check first.
TEST(EditList, AnEmptyListSaysSoInTheListArea) {
    const ordered_json reply = {{"songs", ordered_json::object()}, {"charts", ordered_json::array()}};
    AppHarness app(with_failures(canned_reply("/edit/list", reply)));
    app.sign_in_as_demo();
    const QTreeView& tree = *app.main_frame().tree;
    const QLabel* empty = app.main_frame().empty_label;
    // Fatal, since the lines below dereference the pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QString("You have no edits yet."));
    EXPECT_TRUE(empty->isVisible());
    // As a child of the viewport the label lies over the area where the rows would be, and its
    // position is measured in the same coordinates as the viewport's rect.
    EXPECT_EQ(empty->parentWidget(), tree.viewport());
    EXPECT_TRUE(tree.viewport()->rect().contains(empty->geometry()));

    AppHarness seeded;
    seeded.sign_in_as_demo();
    EXPECT_EQ(seeded.main_frame().empty_label, nullptr);
}

TEST(EditList, ColumnsStartEqualAndShareTheListsWidth) {
    // Built with eight columns of 140 pixels; at 1024x768 the list is narrower
    // than that, at a larger size wider: the columns keep equal shares and all
    // eight stay in sight.
    const std::unique_ptr<QTreeView> fresh(make_edit_tree(nullptr));
    // The list is built without a parent here, so the unique_ptr owns it. It is never shown, and
    // the widths are those it was created with.
    for (int column = 0; column < 8; ++column) EXPECT_EQ(fresh->columnWidth(column), 140) << column;

    AppHarness app;
    app.sign_in_as_demo();
    QTreeView& tree = *app.main_frame().tree;
    // One size near the default, one wider and one narrower, resized in turn on the same window,
    // so the shares have to survive both growing and shrinking.
    for (const QSize size : {QSize(1024, 768), QSize(1400, 900), QSize(700, 500)}) {
        SCOPED_TRACE(size.width());
        app.window.resize(size);
        AppHarness::settle();
        int total = 0;
        for (int column = 0; column < 8; ++column) {
            // Single widths may differ by a few pixels because the width seldom divides by eight,
            // but the sum must match exactly. At 1003 pixels a share is 125 and the 3 left over
            // have to go to some column.
            EXPECT_NEAR(tree.columnWidth(column), tree.viewport()->width() / 8, 8) << column;
            total += tree.columnWidth(column);
        }
        EXPECT_EQ(total, tree.viewport()->width());
    }
    // A column the user widened keeps the larger share after a resize.
    tree.setColumnWidth(2, tree.columnWidth(2) * 2);
    app.window.resize(1100, 800);
    AppHarness::settle();
    // The column was doubled, so it should remain well above its neighbour. Asking for one and a
    // half times the width leaves room for rounding when the shares are worked out again.
    EXPECT_GT(tree.columnWidth(2), tree.columnWidth(1) * 3 / 2);
}

TEST(EditList, ColumnsHeadingsAndListBehaviour) {
    AppHarness app;
    app.sign_in_as_demo();
    QTreeView& tree = *app.main_frame().tree;
    const QStringList headings = {"Display ID", "Artist",     "Song", "Edit name",
                                  "Style",      "Difficulty", "Tags", "Published"};
    // Fatal, because the loop below indexes eight headings and the list has to have as many
    // columns.
    ASSERT_EQ(tree.model()->columnCount(), 8);
    ASSERT_EQ(tree.header()->count(), 8);
    for (int column = 0; column < 8; ++column) EXPECT_EQ(heading(tree, column), headings[column]);
    EXPECT_FALSE(tree.isHeaderHidden());
    EXPECT_FALSE(tree.rootIsDecorated());
    EXPECT_EQ(tree.visualRect(tree.model()->index(0, 0)).left(), 0);  // no indentation
    // Row i stands for edits[i]; sorting the view would break that link, so neither sorting nor
    // clickable headings are offered.
    EXPECT_FALSE(tree.isSortingEnabled());
    EXPECT_FALSE(tree.header()->sectionsClickable());
    EXPECT_FALSE(tree.header()->sectionsMovable());
    // Several rows may be selected at once; the actions then work on the topmost of them.
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(tree.selectionBehavior(), QAbstractItemView::SelectRows);
    // The bars are hidden, but the list still scrolls by wheel and keys.
    EXPECT_EQ(tree.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(EditList, GreetingInArialFourteenPoints) {
    AppHarness app;
    app.sign_in_as_demo();
    const QFont font = app.main_frame().user_label->font();
    // family() returns the family that was asked for, not the one the system found for it, so this
    // holds on a machine without Arial too.
    EXPECT_EQ(font.family(), QString("Arial"));
    EXPECT_EQ(font.pointSize(), 14);
    // A user name is shown as it is, never read as markup.
    EXPECT_EQ(app.main_frame().user_label->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace qel::app::test
