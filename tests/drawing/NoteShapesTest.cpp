// Notes drawn in their columns' shapes, read back pixel by pixel: each
// arrow's point on the side its column names, the pump's five panels apart,
// the kinds of notes told apart in an arrow.
#include "drawing/ChartScene.h"
#include "drawing/NotefieldPainter.h"
#include "drawing/PadLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using namespace qel::drawing;

constexpr double pixels_per_beat = 64;

// One note per column at beat 1, of `kind`.
std::vector<ChartNote> row_of(int columns, NoteKind kind = NoteKind::Tap, int player = 0) {
    std::vector<ChartNote> notes;
    for (int column = 0; column < columns; ++column) notes.push_back({Rational(1), column, kind, player, std::nullopt});
    return notes;
}

// The notefield of `scene` from beat 0, 64 pixels a beat.
QImage paint(const NotefieldPainter& painter) {
    QImage image(static_cast<int>(painter.width()), 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter device(&image);
    NotefieldView view;
    view.pixels_per_beat = pixels_per_beat;
    painter.paint(device, QRectF(0, 0, image.width(), image.height()), view);
    return image;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Reads the head in `column` at beat 1 at points given along the arrow's
// direction (`along`, towards the point) and across it (`across`), both in
// halves of the head's size.
class HeadReader {
public:
    HeadReader(const QImage& image, const NotefieldPainter& painter, int column)
        : image_(image),
          centre_(painter.lane_left(column) + painter.style().lane_width / 2, pixels_per_beat),
          half_(painter.shape_size(pixels_per_beat) / 2) {}

    QColor at(double dx, double dy) const {
        return image_.pixelColor(static_cast<int>(std::floor(centre_.x() + dx * half_)),
                                 static_cast<int>(std::floor(centre_.y() + dy * half_)));
    }
    QColor along(Direction direction, double along, double across) const {
        const double angle = 45.0 * static_cast<int>(direction) * M_PI / 180;
        // Up is (0, -1) on the image; turning clockwise.
        const double ux = std::sin(angle), uy = -std::cos(angle);
        return at(along * ux - across * uy, along * uy + across * ux);
    }

private:
    const QImage& image_;
    QPointF centre_;
    double half_;
};

// An arrow is wide near its point and narrow at its tail: both sides of it
// are filled a little towards the point, neither beside the tail.
void expect_arrow(const HeadReader& head, Direction direction, const QColor& colour, const std::string& name) {
    for (double side : {-0.6, 0.6}) {
        EXPECT_TRUE(near(head.along(direction, 0.2, side), colour)) << name << ": the wide head, side " << side;
        EXPECT_FALSE(near(head.along(direction, -0.6, side), colour)) << name << ": beside the tail, side " << side;
    }
    EXPECT_TRUE(near(head.along(direction, -0.6, 0), colour)) << name << ": the tail";
}

TEST(NoteShapesTest, ArrowsPointTheWayTheirColumnsGo) {
    using enum Direction;
    const struct {
        const char* steps_type;
        std::vector<Direction> directions;
    } cases[] = {
        {"dance-single", {Left, Down, Up, Right}},
        {"dance-double", {Left, Down, Up, Right, Left, Down, Up, Right}},
        {"dance-solo", {Left, UpLeft, Down, Up, UpRight, Right}},
        {"qel-single", {Left, Down, Up, Right}},
        {"pump-single", {DownLeft, UpLeft, Up, UpRight, DownRight}},  // the centre is not an arrow
    };
    for (const auto& c : cases) {
        const int columns = static_cast<int>(c.directions.size());
        const ChartScene scene(row_of(columns), pad_layout(c.steps_type, columns));
        const NotefieldStyle style;
        const NotefieldPainter painter(scene, style);
        const QImage image = paint(painter);
        for (int column = 0; column < columns; ++column) {
            if (scene.pad_layout().shape(column).shape == NoteShape::Centre) continue;
            const std::string name = std::string(c.steps_type) + " column " + std::to_string(column);
            expect_arrow(HeadReader(image, painter, column), c.directions[static_cast<std::size_t>(column)],
                         rhythm_colour(Rhythm::Quarter), name);
        }
    }
}

TEST(NoteShapesTest, ThePumpsFivePanelsAreDrawnApart) {
    const ChartScene scene(row_of(10), pad_layout("pump-double", 10));
    const NotefieldStyle style;
    const NotefieldPainter painter(scene, style);
    const QImage image = paint(painter);
    const QColor red = rhythm_colour(Rhythm::Quarter);
    // The centre panel is filled at all four corners, where no arrow is.
    for (const double x : {-0.6, 0.6}) {
        for (const double y : {-0.6, 0.6}) {
            EXPECT_TRUE(near(HeadReader(image, painter, 2).at(x, y), red)) << x << ", " << y;
            EXPECT_TRUE(near(HeadReader(image, painter, 7).at(x, y), red)) << x << ", " << y;
        }
    }
    // Each panel of a pad has a look of its own (which of 49 points are
    // filled), and the second pad repeats the first.
    const auto look = [&](int column) {
        const HeadReader head(image, painter, column);
        std::string filled;
        for (int y = -3; y <= 3; ++y) {
            for (int x = -3; x <= 3; ++x) filled += near(head.at(x / 3.5, y / 3.5), red) ? '#' : '.';
        }
        return filled;
    };
    std::set<std::string> looks;
    for (int column = 0; column < 5; ++column) {
        looks.insert(look(column));
        EXPECT_EQ(look(column), look(column + 5)) << "column " << column;
    }
    EXPECT_EQ(looks.size(), 5u);
}

TEST(NoteShapesTest, KindsAndPlayersAreToldApartInArrows) {
    const NotefieldStyle style;
    const QColor red = rhythm_colour(Rhythm::Quarter);
    const struct {
        NoteKind kind;
        int player;
        QColor middle;  // the colour in the middle of the head
        QColor frame;  // at the arrow's tail end, where its frame is
    } cases[] = {
        {NoteKind::Tap, 0, red, style.note_border},
        {NoteKind::HoldHead, 0, red, style.note_border},
        {NoteKind::Tap, 1, red, style.second_player_border},
        {NoteKind::Lift, 0, style.lift_fill, red},
        {NoteKind::Mine, 0, style.mine_fill, style.mine_fill},
    };
    for (const auto& c : cases) {
        const ChartScene scene(row_of(4, c.kind, c.player), pad_layout("dance-single", 4));
        const NotefieldPainter painter(scene, style);
        const QImage image = paint(painter);
        const HeadReader head(image, painter, 2);  // up
        const std::string name =
            "kind " + std::to_string(static_cast<int>(c.kind)) + ", player " + std::to_string(c.player);
        EXPECT_TRUE(near(head.at(0, 0), c.middle)) << name;
        if (c.kind == NoteKind::Mine) continue;
        // The frame's pixels along the tail's edge, the darkest or lightest
        // there, are the frame's colour.
        bool framed = false;
        for (double dy = 0.7; dy < 1.1; dy += 0.05) framed = framed || near(head.at(0, dy), c.frame);
        EXPECT_TRUE(framed) << name;
    }
    // A fake is faint: lighter than the lane behind it, darker than a tap.
    const ChartScene fakes(row_of(4, NoteKind::Fake), pad_layout("dance-single", 4));
    const NotefieldPainter painter(fakes, style);
    const QColor fake = HeadReader(paint(painter), painter, 2).at(0, 0);
    EXPECT_GT(fake.red(), style.lane_even.red() + 30);
    EXPECT_LT(fake.red(), red.red() - 30);
}

}  // namespace
