// Viewers of the service's edits stay true: one viewer an edit, raised when
// the edit is opened again, and reloaded when an import replaces its steps.
#include "AppHarness.h"
#include "EditListProbe.h"

#include "app/ChartViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace qel::app::test {
namespace {

std::vector<ChartViewer*> all_viewers() {
    std::vector<ChartViewer*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<ChartViewer*>(widget)) found.push_back(viewer);
    return found;
}

class ViewerStaysTrue : public ::testing::Test {
protected:
    void SetUp() override { app.sign_in_as_demo(); }
    MainFrame& frame() { return app.main_frame(); }

    AppHarness app;
};

TEST_F(ViewerStaysTrue, OpeningAnEditAgainRaisesItsViewer) {
    frame().view_chart(0);
    ASSERT_EQ(all_viewers().size(), 1u);
    const QPointer<ChartViewer> first = all_viewers().front();
    first->showMinimized();
    app.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window));

    frame().view_chart(0);
    EXPECT_EQ(all_viewers().size(), 1u) << "no second window";
    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 1u) << "nothing requested again";
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));

    // Another edit opens a viewer of its own; a closed viewer opens anew.
    frame().view_chart(1);
    EXPECT_EQ(all_viewers().size(), 2u);
    first->close();
    AppHarness::settle();
    ASSERT_TRUE(first.isNull());
    frame().view_chart(0);
    EXPECT_EQ(all_viewers().size(), 2u);
    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 2u);
}

}  // namespace
}  // namespace qel::app::test
