#include "NoteSprites.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

// An arrow pointing up in a box from -1 to 1: a wide head with its point at
// the top, a narrower stem below it.
const QPolygonF& unit_arrow() {
    static const QPolygonF arrow(
        {{0, -1}, {1, -0.02}, {0.4, -0.02}, {0.4, 0.95}, {-0.4, 0.95}, {-0.4, -0.02}, {-1, -0.02}, {0, -1}});
    return arrow;
}

constexpr std::size_t max_sprites = 4096;

// Frames are kept to whole quarter pixels, so that similar looks share an image.
std::uint16_t quarters(double width) {
    return static_cast<std::uint16_t>(std::clamp(std::round(width * 4), 0.0, 64.0));
}

QPen frame_pen(const QColor& colour, double width) {
    if (width <= 0) return Qt::NoPen;
    return {colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

}  // namespace

QPainterPath shape_outline(ColumnShape shape, double size) {
    QPainterPath path;
    const double half = size / 2;
    switch (shape.shape) {
    case NoteShape::Bar:
        break;
    case NoteShape::Arrow: {
        // Turned by 45 degrees the stem's corners reach 0.95 of the box.
        const double scale = half * 0.96;
        QTransform turn;
        turn.rotate(45.0 * static_cast<int>(shape.direction));
        turn.scale(scale, scale);
        path.addPolygon(turn.map(unit_arrow()));
        path.closeSubpath();
        break;
    }
    case NoteShape::Centre: {
        const double side = half * 0.78;
        path.addRoundedRect(QRectF(-side, -side, 2 * side, 2 * side), side * 0.3, side * 0.3);
        break;
    }
    }
    return path;
}

void draw_shape(QPainter& painter, ColumnShape shape, double size, const HeadLook& look, QPointF centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(frame_pen(look.frame, look.frame_width));
    painter.setBrush(look.fill);
    painter.drawPath(shape_outline(shape, size - look.frame_width).translated(centre));
    painter.restore();
}

std::size_t NoteSprites::KeyHash::operator()(const Key& key) const {
    std::size_t hash = key.fill;
    hash = hash * 1000003u ^ key.frame;
    hash = hash * 1000003u ^ key.frame_width_quarters;
    hash = hash * 1000003u ^ key.size_pixels;
    hash = hash * 1000003u ^
           (static_cast<std::size_t>(key.shape.shape) << 8 | static_cast<std::size_t>(key.shape.direction));
    return hash;
}

const QImage& NoteSprites::sprite(const Key& key, double device_ratio) {
    if (device_ratio != device_ratio_) {
        sprites_.clear();
        device_ratio_ = device_ratio;
    }
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return found->second;
    // A few hundred looks at most at one zoom; zooming through every level
    // adds more, so the cache starts again rather than grow without end.
    if (sprites_.size() >= max_sprites) sprites_.clear();

    // One pixel of room on each side for the antialiased edge.
    const int side = key.size_pixels + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(side / 2.0, side / 2.0);
        const double frame = key.frame_width_quarters / 4.0 * device_ratio;
        painter.setPen(frame_pen(QColor::fromRgba(key.frame), frame));
        painter.setBrush(QColor::fromRgba(key.fill));
        painter.drawPath(shape_outline(key.shape, key.size_pixels - frame));
    }
    image.setDevicePixelRatio(device_ratio);
    return sprites_.emplace(key, std::move(image)).first->second;
}

void NoteSprites::draw(QPainter& painter, ColumnShape shape, double size, const HeadLook& look, QPointF centre) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) {
        draw_shape(painter, shape, size, look, centre);
        return;
    }
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const auto pixels = static_cast<std::uint16_t>(std::clamp(std::round(size * ratio), 1.0, 1024.0));
    const QImage& image =
        sprite({look.fill.rgba(), look.frame.rgba(), quarters(look.frame_width), pixels, shape}, ratio);
    const double half = image.width() / ratio / 2;
    painter.drawImage(QPointF(std::round(centre.x() - half), std::round(centre.y() - half)), image);
}

}  // namespace qel::drawing
