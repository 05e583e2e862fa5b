/*
 * Draws a legend of the notefield's notes and marks in three columns, filled row by row. entries()
 * decides what is listed from the timing and feet switches, and both height() and paint() call it,
 * so the height fits what is painted. Notes go through NotePainter and feet through
 * FootMarkPainter, so the samples follow the same drawing code as other users of those classes;
 * timing marks are plain coloured strips.
 */
#include "drawing/NoteLegend.h"

#include "FootMarkPainter.h"
#include "NotePainter.h"

#include <QFont>

#include <cmath>
#include <optional>
#include <vector>

namespace qel::drawing {

namespace {

constexpr int per_row = 3;
constexpr double row_height = 22;
constexpr double sample_width = 22;
constexpr double note_height = 6;
constexpr double shape_size = 15;
constexpr double text_pixel_size = 12;
const QColor text_colour{200, 200, 210};

// One entry of the legend: a note drawn as the notefield draws it, or a
// timing mark's line in its colour.
struct Entry {
    // Read as Latin-1 when painted, so a name with other characters would come out wrong.
    const char* name;
    SceneNote note;
    // When `mark` or `foot` is set, paint() draws that and leaves `note` unused.
    std::optional<QColor> mark = std::nullopt;
    std::optional<FootPart> foot = std::nullopt;
};

SceneNote sample(chart::NoteKind kind, Rhythm rhythm = Rhythm::Quarter, int player = 0) {
    SceneNote note;
    note.kind = kind;
    note.rhythm = rhythm;
    note.player = static_cast<std::uint8_t>(player);
    return note;
}

std::vector<Entry> entries(const NotefieldStyle& style, bool timing, bool feet) {
    std::vector<Entry> list;
    // Runs over the enumerators by number, so it relies on Rhythm counting up from 0 without gaps
    // and on Finer being the last.
    for (int rhythm = 0; rhythm <= static_cast<int>(Rhythm::Finer); ++rhythm) {
        list.push_back(
            {rhythm_name(static_cast<Rhythm>(rhythm)), sample(chart::NoteKind::Tap, static_cast<Rhythm>(rhythm))});
    }
    list.push_back({"hold", sample(chart::NoteKind::HoldHead)});
    list.push_back({"roll", sample(chart::NoteKind::RollHead)});
    list.push_back({"mine", sample(chart::NoteKind::Mine)});
    list.push_back({"lift", sample(chart::NoteKind::Lift)});
    list.push_back({"fake", sample(chart::NoteKind::Fake)});
    list.push_back({"player 2", sample(chart::NoteKind::Tap, Rhythm::Quarter, 1)});
    if (timing) {
        list.push_back({"BPM", {}, style.bpm_mark});
        list.push_back({"stop", {}, style.stop_mark});
    }
    if (feet) {
        list.push_back({"L heel", {}, std::nullopt, FootPart::LeftHeel});
        list.push_back({"L toe", {}, std::nullopt, FootPart::LeftToe});
        list.push_back({"R heel", {}, std::nullopt, FootPart::RightHeel});
        list.push_back({"R toe", {}, std::nullopt, FootPart::RightToe});
    }
    return list;
}

}  // namespace

NoteLegend::NoteLegend(const NotefieldStyle& style, ColumnShape shape, bool timing, bool feet)
    : style_(style), shape_(shape), timing_(timing), feet_(feet) {}

// The width plays no part, because the number of columns is fixed and names don't wrap. A started
// row counts as a full one: 13 entries give (13 + 2) / 3 = 5 rows, 110 pixels.
double NoteLegend::height(double) const {
    const auto rows = (entries(style_, timing_, feet_).size() + per_row - 1) / per_row;
    return static_cast<double>(rows) * row_height;
}

void NoteLegend::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    // A copy with the lane narrowed to the sample's width, so that NotePainter centres its heads
    // and bodies within the sample. The legend's own style stays as it was.
    NotefieldStyle style = style_;
    style.lane_width = sample_width;
    const NotePainter notes(style, note_height, shape_size);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(text_pixel_size));
    painter.setFont(font);
    const double cell_width = target.width() / per_row;
    const std::vector<Entry> list = entries(style_, timing_, feet_);
    for (std::size_t index = 0; index < list.size(); ++index) {
        // Entry 4 goes to column 1 of row 1, counted from 0.
        const double left = target.left() + static_cast<double>(index % per_row) * cell_width;
        const double top = target.top() + static_cast<double>(index / per_row) * row_height;
        const double middle = top + row_height / 2;
        const SceneNote& note = list[index].note;
        painter.setPen(text_colour);
        painter.drawText(QRectF(left + sample_width + 6, top, cell_width - sample_width - 6, row_height),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(list[index].name));
        if (list[index].mark) {
            painter.fillRect(QRectF(left, middle - 1, sample_width, 2), *list[index].mark);
            continue;
        }
        if (list[index].foot) {
            // Twice the shape size is 30, which badge_size() brings to its upper limit of 16, so
            // the letter is as easy to read as it gets.
            const double size = FootMarkPainter::badge_size(shape_size * 2);
            FootMarkPainter(style_).draw(painter, *list[index].foot, size, QPointF(left + sample_width / 2, middle));
            continue;
        }
        // Bodies are shown as a short stretch below their head, which stands
        // higher for them (a shape at the top of its row).
        const bool body = note.kind == chart::NoteKind::HoldHead || note.kind == chart::NoteKind::RollHead;
        const bool bar = shape_.shape == NoteShape::Bar;
        // Picks the head's height in the row. Mines and plain shapes sit in the middle, and bars
        // two pixels above it. A shape with a body moves up to top + 7.5, so that its upper edge
        // touches the row's top and 14.5 pixels are left below its centre for the body.
        const double head = note.kind == chart::NoteKind::Mine ? middle
                            : bar                              ? middle - 2
                            : body                             ? top + shape_size / 2
                                                               : middle;
        // The body comes first so that the head covers its upper end. Its tail is the row's lower
        // edge, which keeps it out of the entry below.
        if (body) notes.body(painter, note, left, head, top + row_height, top, top + row_height);
        notes.head(painter, note, left, head, shape_);
    }
    painter.restore();
}

}  // namespace qel::drawing
