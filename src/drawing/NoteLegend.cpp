#include "drawing/NoteLegend.h"

#include "NotePainter.h"

#include <QFont>

#include <cmath>

namespace qel::drawing {

namespace {

constexpr int per_row = 3;
constexpr double row_height = 22;
constexpr double sample_width = 22;
constexpr double note_height = 6;
constexpr double shape_size = 17;
constexpr double text_pixel_size = 12;
const QColor text_colour{200, 200, 210};

// One entry of the legend: a note drawn as the notefield draws it.
struct Entry {
    const char* name;
    SceneNote note;
};

SceneNote sample(chart::NoteKind kind, Rhythm rhythm = Rhythm::Quarter, int player = 0) {
    SceneNote note;
    note.kind = kind;
    note.rhythm = rhythm;
    note.player = static_cast<std::uint8_t>(player);
    return note;
}

std::vector<Entry> entries() {
    std::vector<Entry> list;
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
    return list;
}

}  // namespace

NoteLegend::NoteLegend(const NotefieldStyle& style, ColumnShape shape) : style_(style), shape_(shape) {}

double NoteLegend::height(double) const {
    const auto rows = (entries().size() + per_row - 1) / per_row;
    return static_cast<double>(rows) * row_height;
}

void NoteLegend::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    NotefieldStyle style = style_;
    style.lane_width = sample_width;
    const NotePainter notes(style, note_height, shape_size);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(text_pixel_size));
    painter.setFont(font);
    const double cell_width = target.width() / per_row;
    const std::vector<Entry> list = entries();
    for (std::size_t index = 0; index < list.size(); ++index) {
        const double left = target.left() + static_cast<double>(index % per_row) * cell_width;
        const double top = target.top() + static_cast<double>(index / per_row) * row_height;
        const double middle = top + row_height / 2;
        const SceneNote& note = list[index].note;
        // Bodies are shown as a short stretch below their head.
        if (note.kind == chart::NoteKind::HoldHead || note.kind == chart::NoteKind::RollHead) {
            notes.body(painter, note, left, middle - 2, middle + row_height / 2, top, top + row_height);
        }
        const bool bar = shape_.shape == NoteShape::Bar;
        notes.head(painter, note, left, note.kind == chart::NoteKind::Mine || !bar ? middle : middle - 2, shape_);
        painter.setPen(text_colour);
        painter.drawText(QRectF(left + sample_width + 6, top, cell_width - sample_width - 6, row_height),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(list[index].name));
    }
    painter.restore();
}

}  // namespace qel::drawing
