#pragma once

#include "drawing/FootMarks.h"
#include "drawing/NotefieldStyle.h"

#include <QImage>
#include <QPainter>
#include <QPointF>

#include <map>
#include <utility>

namespace qel::drawing {

// Draws the badge that marks a step's foot: a disc for a heel, a square for
// a toe, the left foot's light with a dark letter, the right foot's dark,
// ringed, with a light letter ("L", "l", "R", "r"). On a raster device each
// badge is an image made once per part and size, so marking thousands of
// steps stays fast; on other devices (SVG) it is drawn as shapes and text.
class FootMarkPainter {
public:
    explicit FootMarkPainter(const NotefieldStyle& style) : style_(style) {}

    // The badge's width and height for a head of height `head_height`.
    static double badge_size(double head_height);
    // A badge `size` pixels across centred on `centre`.
    void draw(QPainter& painter, FootPart part, double size, QPointF centre);

private:
    void draw_badge(QPainter& painter, FootPart part, const QRectF& box) const;
    const QImage& sprite(FootPart part, int pixels, double ratio);

    const NotefieldStyle& style_;
    std::map<std::pair<FootPart, int>, QImage> sprites_;  // by part and size in device pixels
    double device_ratio_ = 1;  // of the images in sprites_
};

}  // namespace qel::drawing
