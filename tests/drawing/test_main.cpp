// Runs the drawing tests inside one QGuiApplication (text needs one; the
// tests run on the offscreen platform). Listing the tests needs none.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
