/*
 * Renders a 120 by 80 gradient in both styles and checks the rendered colours. One end matches the
 * from colour and the other the to colour. The middle is near their channel average, and each line
 * across the direction of change is uniform. The near helper compares only red, green and blue
 * within a tolerance, ignoring alpha.
 */
#include <gtest/gtest.h>

#include "Colors.h"
#include "Gradient.h"
#include "Screenshot.h"

using widgets::Gradient;

namespace {
// Each channel must differ by at most the tolerance; the default of 2 absorbs rounding in the
// rendering.
bool near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

TEST(Gradient, ColourRunsAlongTheStyleDirection) {
    EXPECT_EQ(Gradient().style(), Gradient::Style::Vertical);

    struct Case {
        Gradient::Style style;
        QPoint alongStep; // one pixel in the direction of change
    };
    const Case cases[] = {{Gradient::Style::Vertical, {0, 1}}, {Gradient::Style::Horizontal, {1, 0}}};
    const QColor from = toolkit::clNavy, to = toolkit::clSkyBlue;
    const QColor middle((from.red() + to.red()) / 2, (from.green() + to.green()) / 2,
                        (from.blue() + to.blue()) / 2);
    for (const auto& c : cases) {
        Gradient g;
        g.setColors(from, to);
        g.setStyle(c.style);
        g.resize(120, 80);
        EXPECT_EQ(g.colorFrom(), from);
        EXPECT_EQ(g.colorTo(), to);
        if (c.style == Gradient::Style::Vertical) {
            EXPECT_TRUE(testing_support::saveScreenshot(g, QStringLiteral("gradient")));
        }
        const QImage image = g.grab().toImage();
        // The last index along the direction of change: 119 for horizontal (width 120), 79 for
        // vertical (height 80).
        const int last = c.alongStep.x() ? image.width() - 1 : image.height() - 1;
        const auto at = [&](int along, int across) {
            // Maps an (along, across) pair onto a pixel by swapping alongStep's components for the
            // across direction. For vertical, alongStep (0,1) gives across (1,0), so at(10,3)
            // reads pixel (3,10).
            const QPoint p = c.alongStep * along + QPoint(c.alongStep.y(), c.alongStep.x()) * across;
            return QColor(image.pixel(p));
        };
        EXPECT_TRUE(near(at(0, 0), from)) << int(c.style);
        EXPECT_TRUE(near(at(last, 0), to)) << int(c.style);
        EXPECT_TRUE(near(at(last / 2, 0), middle, 4)) << at(last / 2, 0).name().toStdString();
        // Constant across the direction of change.
        const int acrossLast = c.alongStep.x() ? image.height() - 1 : image.width() - 1;
        for (int along : {0, last / 3, last}) {
            bool uniform = true;
            for (int across = 1; across <= acrossLast; ++across) uniform = uniform && at(along, across) == at(along, 0);
            EXPECT_TRUE(uniform) << int(c.style) << " at " << along;
        }
    }
}
