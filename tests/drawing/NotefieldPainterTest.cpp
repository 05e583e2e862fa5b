// The notefield read back pixel by pixel at the places where a fixture's
// notes must be drawn: the lane of their column, the colour of their rhythm
// or kind.
#include "drawing/ChartScene.h"
#include "drawing/NotefieldPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <optional>
#include <string>
#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using namespace qel::drawing;

ChartNote note(Rational beat, int column, NoteKind kind = NoteKind::Tap, int player = 0,
               std::optional<Rational> tail = std::nullopt) {
    return ChartNote{beat, column, kind, player, tail};
}

// A double chart (two pads of four columns). Beats 0-8: one tap of each
// rhythm, then a 96th. Beats 10-12: a hold given as head and Tail note (as
// the SM reader gives it), a roll joined to its tail (as chart data gives
// it), a mine, the second player's tap, a lift.
std::vector<ChartNote> fixture_notes() {
    return {
        note(Rational(0), 0),  // 4th
        note(Rational(3, 2), 1),  // 8th
        note(Rational(7, 3), 2),  // 12th
        note(Rational(13, 4), 3),  // 16th
        note(Rational(25, 6), 4),  // 24th
        note(Rational(41, 8), 5),  // 32nd
        note(Rational(73, 12), 6),  // 48th
        note(Rational(113, 16), 7),  // 64th
        note(Rational(193, 24), 0),  // 96th: finer
        note(Rational(10), 1, NoteKind::HoldHead),
        note(Rational(12), 1, NoteKind::Tail),
        note(Rational(10), 2, NoteKind::RollHead, 0, Rational(12)),
        note(Rational(10), 3, NoteKind::Mine),
        note(Rational(10), 4, NoteKind::Tap, 1),
        note(Rational(10), 5, NoteKind::Lift),
    };
}

class NotefieldPainterTest : public testing::Test {
protected:
    NotefieldPainterTest()
        : scene_(fixture_notes(), 8, second_pad_column("dance-double", 8)), painter_(scene_, style_) {}

    // Paints the notefield with `first_beat` at the top edge, 64 pixels a beat.
    QImage paint(double first_beat) {
        view_.first_beat = first_beat;
        view_.pixels_per_beat = 64;
        QImage image(static_cast<int>(painter_.width()), 900, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter_.paint(painter, QRectF(0, 0, image.width(), image.height()), view_);
        return image;
    }

    // The pixel `dx`, `dy` away from the middle of `column`'s lane at `beat`.
    QColor at(const QImage& image, double beat, int column, double dx = 0, double dy = 0) const {
        const double x = painter_.lane_left(column) + style_.lane_width / 2 + dx;
        const double y = view_.y_of(0, beat) + dy;
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    }

    // Of the 32 pixels down the middle of a lane from `beat`: how many are a
    // roll's body, how many its zig-zag.
    std::pair<int, int> roll_pixels(const QImage& image, double beat, int column) const {
        int body = 0, zigzag = 0;
        for (int dy = 0; dy < 32; ++dy) {
            const QColor colour = at(image, beat, column, 0, dy);
            if (colour == style_.roll_body) ++body;
            if (colour.red() < style_.roll_body.red() / 2 && colour.blue() < 20) ++zigzag;
        }
        return {body, zigzag};
    }

    NotefieldStyle style_;
    ChartScene scene_;
    NotefieldPainter painter_;
    NotefieldView view_;
};

TEST_F(NotefieldPainterTest, NotesLieInTheirLanesInTheColourOfTheirRhythm) {
    const QImage image = paint(-0.5);
    const struct {
        double beat;
        int column;
        Rhythm rhythm;
    } cases[] = {
        {0, 0, Rhythm::Quarter},
        {1.5, 1, Rhythm::Eighth},
        {7 / 3.0, 2, Rhythm::Twelfth},
        {3.25, 3, Rhythm::Sixteenth},
        {25 / 6.0, 4, Rhythm::TwentyFourth},
        {41 / 8.0, 5, Rhythm::ThirtySecond},
        {73 / 12.0, 6, Rhythm::FortyEighth},
        {113 / 16.0, 7, Rhythm::SixtyFourth},
        {193 / 24.0, 0, Rhythm::Finer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at(image, c.beat, c.column), rhythm_colour(c.rhythm)) << rhythm_name(c.rhythm);
        // Nothing of the note spills into the next lane.
        EXPECT_NE(at(image, c.beat, (c.column + 1) % 8), rhythm_colour(c.rhythm)) << rhythm_name(c.rhythm);
    }
}

TEST_F(NotefieldPainterTest, KindsAndPlayersAreToldApart) {
    const QImage image = paint(-0.5);
    const double half = painter_.note_height(64) / 2;
    // A hold's body runs from its head to its Tail note, a roll's to its
    // joined tail, and ends there.
    EXPECT_EQ(at(image, 11, 1), style_.hold_body);
    EXPECT_NE(at(image, 12.5, 1), style_.hold_body);
    const auto [roll_body, zigzag] = roll_pixels(image, 11, 2);
    EXPECT_GT(roll_body, 8);
    EXPECT_GT(zigzag, 0);
    EXPECT_NE(at(image, 12.5, 2), style_.roll_body);
    // A mine: a dark middle in a red ring.
    EXPECT_EQ(at(image, 10, 3), style_.mine_fill);
    const QColor ring = at(image, 10, 3, 8);
    EXPECT_GT(ring.red(), 150);
    EXPECT_LT(ring.green(), 90);
    // Both players' taps in their rhythm's colour; the second player's framed
    // light, the first player's dark.
    EXPECT_EQ(at(image, 10, 4), rhythm_colour(Rhythm::Quarter));
    EXPECT_EQ(at(image, 10, 4, 0, -half + 0.5), style_.second_player_border);
    EXPECT_EQ(at(image, 0, 0, 0, -half + 0.5), style_.note_border);
    // A lift: hollow, framed in its rhythm's colour.
    EXPECT_EQ(at(image, 10, 5), style_.lift_fill);
    EXPECT_EQ(at(image, 10, 5, 0, -half + 0.5), rhythm_colour(Rhythm::Quarter));
    // The two pads apart, a divider between them.
    const double divider = painter_.lane_left(4) - style_.pad_gap / 2;
    EXPECT_EQ(image.pixelColor(static_cast<int>(divider), static_cast<int>(view_.y_of(0, 9.5))), style_.pad_divider);
}

TEST_F(NotefieldPainterTest, APositionMapsBackToItsColumn) {
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(painter_.column_at(painter_.lane_left(column) + 1), column);
        EXPECT_EQ(painter_.column_at(painter_.lane_left(column) + style_.lane_width - 1), column);
    }
    EXPECT_EQ(painter_.column_at(style_.number_margin - 1), -1);
    EXPECT_EQ(painter_.column_at(painter_.lane_left(4) - style_.pad_gap / 2), -1);
    EXPECT_EQ(painter_.column_at(painter_.width() + 1), -1);
}

TEST_F(NotefieldPainterTest, ABodyWhoseHeadIsAboveTheViewIsStillDrawn) {
    const QImage image = paint(11);
    EXPECT_EQ(at(image, 11.5, 1), style_.hold_body);
    EXPECT_GT(roll_pixels(image, 11.25, 2).first, 8);
}

TEST_F(NotefieldPainterTest, NotesOutsideTheViewsBeatsAreLeftOut) {
    view_.from_beat = 1;
    view_.to_beat = 10;
    const QImage image = paint(-0.5);
    EXPECT_NE(at(image, 0, 0), rhythm_colour(Rhythm::Quarter));
    EXPECT_EQ(at(image, 1.5, 1), rhythm_colour(Rhythm::Eighth));
    EXPECT_NE(at(image, 10, 4), rhythm_colour(Rhythm::Quarter));
    EXPECT_NE(at(image, 11, 1), style_.hold_body);
}

}  // namespace
