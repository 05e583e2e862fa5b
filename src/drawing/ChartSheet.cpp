/*
 * Lays out and paints a whole chart on one page: a caption on top, the density graph and the
 * notefield columns below it, and the figures, legend and diff key at the right. The constructor
 * settles the zoom, the measures per column and the page size, and painting only reads them.
 * Measuring and painting add up the same margins, gaps and heights in separate methods, so a
 * change to one of these sums has to be made in the others too. Marks, timing and feet are
 * optional, and their pointers are kept, so what they point to must outlive the sheet.
 */
#include "drawing/ChartSheet.h"

#include "drawing/ColumnLayout.h"
#include "drawing/DensityGraphPainter.h"
#include "drawing/DiffMarkPainter.h"
#include "drawing/FiguresTable.h"
#include "drawing/NoteLegend.h"
#include "drawing/NotefieldPainter.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

constexpr double margin = 20;
constexpr double title_size = 20;
constexpr double details_size = 13;
// Holds both caption lines: the details start 20 * 1.6 = 32 below the margin and take 13 * 1.5 =
// 19.5, ending at 51.5.
constexpr double caption_height = 56;
constexpr double graph_height = 110;
constexpr double section_gap = 16;
constexpr double figures_width = 250;

// The page's width over height that the measures per column aim at.
constexpr double aspect = 1.5;
// Zooms tried, largest first: the first whose page stays within
// comfortable_megapixels is taken, else the smallest.
constexpr double zooms[] = {32, 24, 16, 12};
constexpr double comfortable_megapixels = 24;

// The caption is not cut short on a page narrower than this.
constexpr double widest_caption = 1600;

const QColor page_colour{12, 12, 15};
const QColor title_colour{240, 240, 245};
const QColor details_colour{170, 170, 180};

// Sized in pixels rather than points, so the caption takes the same share of the page whatever the
// device's resolution. Measuring and painting both get their fonts here, which keeps the measured
// width true.
QFont caption_font(double pixel_size, bool bold) {
    QFont font;
    font.setPixelSize(static_cast<int>(pixel_size));
    font.setBold(bold);
    return font;
}

}  // namespace

ChartSheet::ChartSheet(const ChartScene& scene, const figures::ChartFigures& figures, SheetCaption caption,
                       const DiffMarks* marks, const figures::ChartTiming* timing, const FootMarks* feet)
    : scene_(scene), figures_(figures), caption_(std::move(caption)), marks_(marks), timing_(timing), feet_(feet) {
    // Notes removed after B's last measure are drawn as well.
    measures_ = std::max<std::int64_t>({1, scene_.measures(), marks_ ? marks_->removed.measures() : 0});
    // Each call replaces the whole layout, so the last zoom tried is the one that stays when the
    // loop ends.
    for (double zoom : zooms) {
        lay_out(zoom);
        if (megapixels() <= comfortable_megapixels) break;
    }
}

double ChartSheet::caption_width() const {
    const double title = QFontMetricsF(caption_font(title_size, true)).horizontalAdvance(caption_.title);
    const double details = QFontMetricsF(caption_font(details_size, false)).horizontalAdvance(caption_.details);
    // The two extra pixels are slack, so that rounding does not cut short a caption that just
    // fits.
    return std::min(std::ceil(std::max(title, details)) + 2, widest_caption);
}

// Sets the zoom, the column width and the figures' height first, because page_size reads all three
// when the two candidates are compared.
void ChartSheet::lay_out(double pixels_per_beat) {
    pixels_per_beat_ = pixels_per_beat;
    const NotefieldPainter notefield(scene_, style_, timing_);
    column_width_ = notefield.width() + column_gap;
    figures_height_ =
        FiguresTable(table_rows()).height(figures_width) + section_gap +
        NoteLegend(style_, scene_.pad_layout().shape(0), timing_ != nullptr, feet_ != nullptr).height(figures_width);
    if (marks_) figures_height_ += section_gap + DiffMarkPainter::key_height();

    // columns * column width = aspect * measures per column * measure height,
    // with columns = measures / measures per column, gives about the measures
    // per column; of the whole groups of four on either side, the one whose
    // page comes closer to the aspect is taken.
    const auto measures = static_cast<double>(measures_);
    // For 100 measures, a column width of 300 and 32 pixels per beat this is sqrt(30000 / 192) =
    // 12.5, so 12 and 16 measures per column are compared.
    const double wanted = std::sqrt(measures * column_width_ / (aspect * 4 * pixels_per_beat));
    // At least one group of four, but no more than the chart has: with 3 measures both candidates
    // are 3.
    const double fewer = std::min(std::max(4.0, std::floor(wanted / 4) * 4), measures);
    const double more = std::min(std::max(4.0, std::ceil(wanted / 4) * 4), measures);
    const auto off_aspect = [](const QSizeF& page) {
        // The logarithm weighs too wide and too narrow alike: at an aspect of 1.5, pages of 3:1
        // and 0.75:1 are equally far off.
        return std::abs(std::log(page.width() / page.height() / aspect));
    };
    const QSizeF fewer_page = page_size(fewer);
    const QSizeF more_page = page_size(more);
    set_measures_per_column(off_aspect(fewer_page) <= off_aspect(more_page) ? fewer : more);
}

// The page for a given number of measures per column, worked out without changing the sheet, so
// that candidates can be compared before one is stored.
QSizeF ChartSheet::page_size(double per_column) const {
    const double columns = std::ceil(static_cast<double>(measures_) / per_column);
    const double column_height = per_column * 4 * pixels_per_beat_ + 2 * column_padding;
    // No gap follows the last column. The caption also spans the figures and the gap before them,
    // so only the rest of its width is asked of the columns: a caption of 700 needs 700 - 16 - 250
    // = 434.
    const double columns_width =
        std::max({columns * column_width_ - column_gap, 320.0, caption_width() - section_gap - figures_width});
    // The figures stand beside the graph and columns, so the taller side decides the height.
    const double body_height = std::max(graph_height + section_gap + column_height, figures_height_);
    return {std::ceil(margin + columns_width + section_gap + figures_width + margin),
            std::ceil(margin + caption_height + body_height + margin)};
}

void ChartSheet::set_measures_per_column(double per_column) {
    // The cast loses nothing, since lay_out passes either a multiple of four or the number of
    // measures.
    measures_per_column_ = static_cast<std::int64_t>(per_column);
    column_count_ = static_cast<std::int64_t>(std::ceil(static_cast<double>(measures_) / per_column));
    size_ = page_size(per_column);
}

void ChartSheet::paint(QPainter& painter) const {
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size_), page_colour);
    paint_caption(painter);

    const double top = margin + caption_height;
    // Takes back out of the page width what page_size added around the columns, so the graph spans
    // the full width even where the columns are narrower.
    const double columns_width = size_.width() - 2 * margin - section_gap - figures_width;
    const DensityGraphPainter graph(figures_);
    graph.paint(painter, QRectF(margin, top, columns_width, graph_height));
    paint_columns(painter);
    const double figures_left = margin + columns_width + section_gap;
    // The table reports the height it used, and the legend and the key are stacked below it with
    // the gaps that figures_height_ allowed for.
    const double table_height =
        FiguresTable(table_rows()).paint(painter, QRectF(figures_left, top, figures_width, figures_height_));
    const NoteLegend legend(style_, scene_.pad_layout().shape(0), timing_ != nullptr, feet_ != nullptr);
    const double legend_top = top + table_height + section_gap;
    legend.paint(painter, QRectF(figures_left, legend_top, figures_width, legend.height(figures_width)));
    if (marks_) {
        const double key_top = legend_top + legend.height(figures_width) + section_gap;
        DiffMarkPainter::paint_key(painter, QRectF(figures_left, key_top, figures_width, DiffMarkPainter::key_height()),
                                   style_);
    }
    painter.restore();
}

void ChartSheet::paint_caption(QPainter& painter) const {
    const double width = size_.width() - 2 * margin;
    const QFont title_font = caption_font(title_size, true);
    painter.setFont(title_font);
    painter.setPen(title_colour);
    const QFontMetricsF title_metrics(title_font);
    painter.drawText(QRectF(margin, margin, width, title_size * 1.5), Qt::AlignLeft | Qt::AlignTop,
                     title_metrics.elidedText(caption_.title, Qt::ElideRight, width));

    const QFont details_font = caption_font(details_size, false);
    painter.setFont(details_font);
    painter.setPen(details_colour);
    const QFontMetricsF details_metrics(details_font);
    painter.drawText(QRectF(margin, margin + title_size * 1.6, width, details_size * 1.5), Qt::AlignLeft | Qt::AlignTop,
                     details_metrics.elidedText(caption_.details, Qt::ElideRight, width));
}

// The one source of column positions for both painting and lane_centre, so a point computed there
// falls on the drawn lane. The top must stay one section gap below the graph that paint draws.
ColumnLayout ChartSheet::columns() const {
    const double top = margin + caption_height + graph_height + section_gap;
    return {0,
            4.0 * static_cast<double>(measures_per_column_),
            4.0 * static_cast<double>(measures_),
            column_count_,
            {QPointF(margin, top), NotefieldPainter(scene_, style_, timing_).width(), pixels_per_beat_}};
}

// The layout gives the left edge of the beat's column and its height on the page; the lane's
// offset within the notefield and half a lane are then added across.
QPointF ChartSheet::lane_centre(double beat, int column) const {
    const QPointF at = columns().position(beat);
    const NotefieldPainter notefield(scene_, style_, timing_);
    return {at.x() + notefield.lane_left(column) + style_.lane_width / 2, at.y()};
}

// Used for measuring as well as painting, so the height reserved in lay_out fits the rows drawn.
// Without feet the placement is null.
std::vector<FigureRow> ChartSheet::table_rows() const {
    return figure_rows(figures_, feet_ ? &feet_->placement() : nullptr);
}

void ChartSheet::paint_columns(QPainter& painter) const {
    NotefieldPainter notefield(scene_, style_, timing_);
    notefield.set_foot_marks(feet_);
    const ColumnLayout layout = columns();
    for (std::int64_t column = 0; column < layout.columns(); ++column) {
        const NotefieldView view = layout.view(column);
        const QRectF target = layout.target(column);
        notefield.paint(painter, target, view);
        // After the notefield in each column, so that the marks lie on top of the notes.
        if (marks_) DiffMarkPainter(*marks_, notefield).paint(painter, target, view);
    }
}

}  // namespace qel::drawing
