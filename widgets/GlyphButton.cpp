/*
 * Paints a tool button whose bevel comes from the style, while the caption and icon are placed by
 * hand: the caption and the glyph form one block, centred vertically with a 2-pixel gap between
 * them.
 */
#include "GlyphButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace widgets {
namespace {
constexpr int captionGlyphGap = 2;
}

GlyphButton::GlyphButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setIconSize(QSize(16, 16));
}

QRect GlyphButton::captionRect() const {
    const int captionHeight = fontMetrics().height();
    // With height 40, font height 13 and a 16-pixel icon: top = (40-13-2-16)/2 = 4. The caption
    // then spans y 4..16 and the glyph starts at 16+1+2 = 19.
    const int top = (height() - captionHeight - captionGlyphGap - iconSize().height()) / 2;
    return {0, top, width(), captionHeight};
}

QRect GlyphButton::glyphRect() const {
    const QRect caption = captionRect();
    return {(width() - iconSize().width()) / 2, caption.bottom() + 1 + captionGlyphGap, iconSize().width(),
            iconSize().height()};
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text and icon are removed from the option so the style does not lay them out; they are drawn
    // below at the computed rectangles.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option); // the bevel alone

    // A pressed button shows its face one pixel down and right.
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    painter.drawItemText(captionRect().translated(shift), Qt::AlignCenter, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
    // The Disabled mode greys the glyph to match the disabled caption.
    icon().paint(&painter, glyphRect().translated(shift), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace widgets
