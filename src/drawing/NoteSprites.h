#pragma once

#include "drawing/PadLayout.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <unordered_map>

namespace qel::drawing {

// A head's colours: its inside and the frame around it.
struct HeadLook {
    QColor fill;
    QColor frame;
    double frame_width = 1;
};

// The outline of a shape `size` pixels across, centred on (0, 0), pointing
// its direction (a bar's shape is not drawn here: an empty path).
QPainterPath shape_outline(ColumnShape shape, double size);
// The shape drawn as a path, antialiased, filled and framed as `look` says.
void draw_shape(QPainter& painter, ColumnShape shape, double size, const HeadLook& look, QPointF centre);

// Draws shaped heads. On a raster device (images, widgets) each head is one
// image copied from a cache kept per (shape, direction, size, colours), so a
// repaint of thousands of heads stays fast; on other devices (SVG) the
// outline is drawn as a path, so the drawing stays a drawing.
class NoteSprites {
public:
    void draw(QPainter& painter, ColumnShape shape, double size, const HeadLook& look, QPointF centre);

private:
    struct Key {
        QRgb fill;
        QRgb frame;
        std::uint16_t frame_width_quarters;
        std::uint16_t size_pixels;  // in device pixels
        ColumnShape shape;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    const QImage& sprite(const Key& key, double device_ratio);

    std::unordered_map<Key, QImage, KeyHash> sprites_;
    double device_ratio_ = 1;  // of the images in sprites_
};

}  // namespace qel::drawing
