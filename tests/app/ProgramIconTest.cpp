// The icon built into the program: every PNG of data/icons, in its size, with its pixels.
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

namespace qel::app::test {
namespace {

// Both images pass through this before they are compared, because QImage's == takes the format
// into account and premultiplying makes all fully transparent pixels equal, whatever colour is
// stored under them.
QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST(ProgramIcon, HoldsEveryIconFileInItsSizeWithItsPixels) {
    const QIcon icon = program_icon();
    const QDir folder(QStringLiteral(QEL_ICON_DIR));
    const QStringList files = folder.entryList({QStringLiteral("qeltools-*.png")});
    // With an empty list the loop below would check nothing.
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(icon.availableSizes().size(), files.size());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QImage expected(folder.filePath(file));
        ASSERT_FALSE(expected.isNull());
        // Checked before pixmap() is called, since QIcon scales a larger pixmap down to a size it
        // lacks.
        ASSERT_TRUE(icon.availableSizes().contains(expected.size()));
        const QImage shown = icon.pixmap(expected.size()).toImage();
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(premultiplied(shown), premultiplied(expected));
    }
}

}  // namespace
}  // namespace qel::app::test
