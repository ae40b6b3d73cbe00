/*
 * Draws a 56 by 41 button with a caption and a solid red 16 by 16 icon, grabs it, and finds the
 * glyph from exact red pixels and the caption from dark pixels inside an inset region that leaves
 * out the border. It then checks that the caption ends above the glyph, that the glyph keeps its
 * 16 pixel width, is centred across, and fits in the height.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "GlyphButton.h"
#include "Screenshot.h"

using widgets::GlyphButton;

// The caption stands above the glyph, both centred across the button.
TEST(GlyphButton, DrawsItsGlyphBelowItsCaption) {
    GlyphButton button;
    button.setGeometry(0, 0, 56, 41);
    button.setText(QStringLiteral("Mount"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    button.setIcon(QIcon(red));
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    button.setPalette(palette);

    const QImage shown = button.grab().toImage();
    testing_support::saveScreenshot(button, QStringLiteral("glyph-button"));
    int glyphTop = shown.height(), glyphLeft = shown.width(), glyphRight = -1, textBottom = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c == QColor(Qt::red)) {
                glyphTop = std::min(glyphTop, y);
                glyphLeft = std::min(glyphLeft, x);
                glyphRight = std::max(glyphRight, x);
            } else if (c.red() < 80 && c.green() < 80 && c.blue() < 80 && x > 4 && x < 51 && y > 2 && y < 38) {
                textBottom = std::max(textBottom, y); // the caption's ink, inside the bevel
            }
        }
    ASSERT_GE(textBottom, 0) << "no caption drawn";
    ASSERT_GE(glyphRight, 0) << "no glyph drawn";
    EXPECT_LT(textBottom, glyphTop);
    EXPECT_EQ(glyphRight - glyphLeft + 1, 16);
    // glyphLeft + glyphRight + 1 is twice the glyph's centre, and 56 is twice the button's centre.
    // For example, left 20 and right 35 give 56, a difference of 0, and one pixel of difference is
    // allowed.
    EXPECT_LE(std::abs((glyphLeft + glyphRight + 1) - 56), 1) << "centred";
    EXPECT_LE(glyphTop + 16, 41);
}
