#pragma once

#include <QTextEdit>

namespace qel::app {

// One value of the figures panel: plain text that wraps within the panel's
// width, between words where it can and anywhere else where it must (a long
// breakdown such as "20-30-10-..." has no word break in it), so none of it
// is cut off. It can be selected with the mouse and copied as it is; it
// takes no keyboard focus. Its height follows its text at its width.
class FigureValue final : public QTextEdit {
    Q_OBJECT

public:
    FigureValue(const QString& text, QWidget* parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace qel::app
