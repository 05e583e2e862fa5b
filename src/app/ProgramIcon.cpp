#include "app/ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace qel::app {

// Each size is a resource ":/icons/qeltools-SIZE.argb32" of SIZE x SIZE
// premultiplied ARGB32 pixels, stored uncompressed (qel-icon-pixels): the
// image is a view of the program's own bytes and is copied once into its
// pixmap. Decoding the PNGs instead costs the window several milliseconds of
// its start-up on X11, which sends every size to the window manager before
// the window is mapped.
QIcon program_icon() {
    QIcon icon;
    for (const int side : {QEL_ICON_SIZES}) {
        const QResource pixels(QStringLiteral(":/icons/qeltools-%1.argb32").arg(side));
        // Not read beyond its end, whatever the build put there.
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != qint64{side} * side * 4)
            continue;
        const QImage image(pixels.data(), side, side, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace qel::app
