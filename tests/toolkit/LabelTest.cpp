// A layout's label stands at its place, sized to its caption as soon as it is made, so a
// window can lay out around it before it is ever shown.

#include <gtest/gtest.h>

#include <QWidget>

#include "Fonts.h"
#include "Label.h"
#include "QtPrinters.h"

TEST(Label, StandsAtItsPlaceSizedToItsCaption) {
    struct Case {
        const char* caption;
        int left, top;
    };
    const Case cases[] = {{"Lon:", 8, 47}, {"Star Pos (Right Clk) and a caption wider than a new widget", 496, 8}};
    QWidget window;
    window.setFont(toolkit::standardFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QLabel* l = toolkit::label(&window, QString::fromLatin1(c.caption), c.left, c.top);
        EXPECT_EQ(l->parentWidget(), &window);
        EXPECT_EQ(l->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(l->pos(), QPoint(c.left, c.top));
        EXPECT_EQ(l->width(), l->sizeHint().width());
        EXPECT_EQ(l->height(), l->sizeHint().height());
    }
}
