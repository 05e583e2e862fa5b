/*
 * Paints a chart sheet into a file as pixels or as SVG. write_sheet_image opens a QSaveFile,
 * passes it to the writer for the format and commits last. A failed check throws before the
 * commit, so the uncommitted file is dropped and the target stays as it was.
 */
#include "SheetImage.h"

#include "chart-input/CommandError.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cerrno>
#include <cstring>

namespace qel::tools {

namespace {

void check(bool ok, const std::string& path, const QString& reason) {
    if (!ok) throw file_error(path, "cannot write the image: " + reason.toStdString());
}

void write_png(const drawing::ChartSheet& sheet, QSaveFile& file, const std::string& path) {
    QImage image(sheet.size().toSize(), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing.
    check(!image.isNull(), path, QStringLiteral("not enough memory for the image"));
    {
        // The block ends the painter before the image is encoded.
        QPainter painter(&image);
        sheet.paint(painter);
    }
    QImageWriter writer(&file, "png");
    check(writer.write(image), path, writer.errorString());
}

void write_svg(const drawing::ChartSheet& sheet, QSaveFile& file, const QString& title) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(sheet.size().toSize());
    generator.setResolution(96);  // the size in millimetres that shows one pixel per CSS pixel
    generator.setViewBox(QRectF(QPointF(0, 0), sheet.size()));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("A chart drawn by qel-render"));
    // Declared after the generator so that it is destroyed first, which finishes the SVG while the
    // generator still exists.
    QPainter painter(&generator);
    sheet.paint(painter);
}

}  // namespace

void write_sheet_image(const drawing::ChartSheet& sheet, const std::string& path, RenderCommandLine::Format format,
                       const QString& title) {
    QSaveFile file(QString::fromStdString(path));
    // Cleared so that a value left by an earlier call is not reported as the cause.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        // QSaveFile says "Unknown error" where the system said more.
        check(false, path, errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString());
    }
    if (format == RenderCommandLine::Format::Png) {
        write_png(sheet, file, path);
    } else {
        write_svg(sheet, file, title);
    }
    // commit() also fails if an earlier write did, which is how an SVG write error surfaces.
    check(file.commit(), path, file.errorString());
}

}  // namespace qel::tools
