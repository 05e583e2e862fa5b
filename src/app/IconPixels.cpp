// Build tool: decodes one icon PNG into the pixels the program shows, so that
// the program decodes no image at start-up. Writes the image as
// QImage::Format_ARGB32_Premultiplied, rows top to bottom, each pixel one
// 32-bit word in the byte order of the machine that builds (and runs) it.
//   qel-icon-pixels INPUT.png OUTPUT
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qel-icon-pixels INPUT.png OUTPUT\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1]), "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != image.height()) {
        std::fprintf(stderr, "qel-icon-pixels: %s is not a square PNG image\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(image.constBits()), bytes) != bytes || !out.flush()) {
        std::fprintf(stderr, "qel-icon-pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
