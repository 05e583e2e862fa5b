/*
 * Shows one text value read-only, wrapped to the width it is given and as tall as the wrapped
 * text, so it needs no scroll bars. The size hints and the resize handler all take their height
 * from heightForWidth, which layouts can query as well.
 */
#include "app/FigureValue.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace qel::app {

FigureValue::FigureValue(const QString& text, QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setPlainText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    // Drawn as a label is: on the panel's background.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FigureValue::heightForWidth(int width) const {
    // A clone is measured, since setting the text width on the shown document would lay it out
    // anew during a mere query.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(std::max(1, width - 2 * frameWidth()));
    return static_cast<int>(std::ceil(copy->size().height())) + 2 * frameWidth();
}

QSize FigureValue::sizeHint() const {
    const int width = std::max(1, QTextEdit::sizeHint().width());
    return {width, heightForWidth(width)};
}

// As narrow as one character: the rest wraps.
QSize FigureValue::minimumSizeHint() const {
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    return {width, heightForWidth(width)};
}

void FigureValue::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(width());
    // Fixing the height causes another resize; the comparison ends the cycle once the height fits
    // the current width.
    if (height() != wanted) setFixedHeight(wanted);
}

}  // namespace qel::app
