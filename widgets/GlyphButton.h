#pragma once
// A push button with its caption above a small picture (the glyph), both centred, as the
// clock window's Mount and Sky Map buttons are drawn.

#include <QToolButton>

namespace widgets {

class GlyphButton : public QToolButton {
    Q_OBJECT
public:
    explicit GlyphButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the caption and the glyph go; both are centred across the button.
    QRect captionRect() const;
    QRect glyphRect() const;
};

} // namespace widgets
