/*
 * Draws small badges that tell which foot, and which part of it, takes a step. draw() picks the
 * route: on a raster engine it goes through sprite(), which paints a badge once with draw_badge()
 * and keeps the image, while on other engines draw_badge() paints straight onto the target. The
 * cache holds images for one device pixel ratio at a time.
 */
#include "FootMarkPainter.h"

#include <QFont>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

bool is_left(FootPart part) { return part == FootPart::LeftHeel || part == FootPart::LeftToe; }
bool is_toe(FootPart part) { return part == FootPart::LeftToe || part == FootPart::RightToe; }

QString letter(FootPart part) {
    switch (part) {
    case FootPart::LeftHeel:
        return QStringLiteral("L");
    case FootPart::LeftToe:
        return QStringLiteral("l");
    case FootPart::RightHeel:
        return QStringLiteral("R");
    case FootPart::RightToe:
        return QStringLiteral("r");
    }
    return {};
}

}  // namespace

// A head 20 high gives a badge of 11; heads of 10 and 40 give the limits 9 and 16.
double FootMarkPainter::badge_size(double head_height) { return std::clamp(std::round(head_height * 0.55), 9.0, 16.0); }

void FootMarkPainter::draw_badge(QPainter& painter, FootPart part, const QRectF& box) const {
    const bool left = is_left(part);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(left ? style_.left_foot_ring : style_.right_foot_ring, 1));
    painter.setBrush(left ? style_.left_foot : style_.right_foot);
    // Half a pixel in on each side, so that the ring, one pixel wide and centred on the path,
    // stays within the box and isn't cut at the image's edge.
    const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (is_toe(part)) {
        painter.drawRect(inside);
    } else {
        painter.drawEllipse(inside);
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(6, static_cast<int>(std::round(box.height() * 0.8))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(left ? style_.left_foot_letter : style_.right_foot_letter);
    painter.drawText(box, Qt::AlignCenter, letter(part));
    painter.restore();
}

const QImage& FootMarkPainter::sprite(FootPart part, int pixels, double ratio) {
    // The ratio isn't part of the key, so images made for another ratio have to go before the
    // lookup.
    if (ratio != device_ratio_) {
        sprites_.clear();
        device_ratio_ = ratio;
    }
    const auto key = std::pair{part, pixels};
    if (const auto found = sprites_.find(key); found != sprites_.end()) return found->second;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw_badge(painter, part, QRectF(0, 0, pixels / ratio, pixels / ratio));
    }
    // References into a std::map outlive later insertions, so the result holds until a change of
    // ratio clears the map.
    return sprites_.emplace(key, std::move(image)).first->second;
}

void FootMarkPainter::draw(QPainter& painter, FootPart part, double size, QPointF centre) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) {
        draw_badge(painter, part, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size));
        return;
    }
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = static_cast<int>(std::clamp(std::round(size * ratio), 1.0, 256.0));
    const QImage& image = sprite(part, pixels, ratio);
    // Goes back from whole device pixels to logical units: size 11 at ratio 1.5 becomes 17 pixels,
    // so half is about 5.67 and not 5.5.
    const double half = pixels / ratio / 2;
    painter.drawImage(QPointF(std::round(centre.x() - half), std::round(centre.y() - half)), image);
}

}  // namespace qel::drawing
