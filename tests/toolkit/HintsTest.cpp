// The application's current hint over a window's menus: the hint of what is drawn
// highlighted there, whichever style draws the bar, else that of the control under the pointer.

#include <gtest/gtest.h>

#include <memory>

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>

#include "Hints.h"

using namespace toolkit;

namespace {

// A window with a bar of two items, a menu under the second, and a control below the bar.
struct MenuWindow {
    QWidget window;
    QMenuBar* bar = new QMenuBar(&window);
    QAction* exit = bar->addAction(QStringLiteral("&Exit"));
    QMenu* config = bar->addMenu(QStringLiteral("&Config"));
    QAction* skyMap = config->addAction(QStringLiteral("Sky Map"));
    QWidget* control = new QWidget(&window);

    explicit MenuWindow(QStyle* style) {
        bar->setNativeMenuBar(false);
        if (style) bar->setStyle(style);
        window.resize(300, 200);
        bar->setGeometry(0, 0, 300, bar->sizeHint().height());
        control->setGeometry(0, 100, 300, 100);
        setHint(exit, QStringLiteral("Quit the clock"));
        setHint(config->menuAction(), QStringLiteral("Configuration|Set up the running options"));
        setHint(skyMap, QStringLiteral("Stars|Show the SkyMap"));
        setHint(control, QStringLiteral("Run"));
        HintManager::instance().watchMenu(bar);
        HintManager::instance().watchMenu(config);
    }
};

// A pointer move as the window system delivers it (a menu bar does not highlight on the
// moves that QTest synthesizes for a widget).
void pointerMove(QWidget* widget, QPoint at) {
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}

std::string currentHint() {
    HintManager::instance().updateNow(); // as at the next idle moment
    return HintManager::instance().currentHint().toStdString();
}

} // namespace

// Fusion draws a bar item highlighted only while the bar is in popup mode, the Windows
// style also while the pointer is over it: the item under the pointer speaks only where
// it is drawn so.
TEST(Hints, ABarItemSpeaksWhileItsStyleDrawsItHighlighted) {
    struct Case {
        const char* style;
        bool highlightedUnderThePointer;
    };
    const Case cases[] = {{"Fusion", false}, {"Windows", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(c.style)));
        ASSERT_TRUE(style);
        MenuWindow w(style.get());
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        pointerMove(w.control, w.control->rect().center());
        ASSERT_EQ(currentHint(), "Run");
        const QRect onExit = w.bar->actionGeometry(w.exit);
        const QImage plain = w.bar->grab(onExit).toImage();

        pointerMove(w.bar, onExit.center());
        ASSERT_EQ(w.bar->activeAction(), w.exit);
        EXPECT_EQ(w.bar->grab(onExit).toImage() != plain, c.highlightedUnderThePointer);
        EXPECT_EQ(currentHint(), c.highlightedUnderThePointer ? "Quit the clock" : "");
    }
}

// Only the menus the window gives hints for speak: a highlighted item of another menu (an
// edit's own, say) does not, and as an open menu takes the pointer from the window, no
// control speaks either.
TEST(Hints, OnlyWatchedMenusSpeak) {
    MenuWindow w(nullptr);
    QMenu other;
    QAction* copy = other.addAction(QStringLiteral("Copy"));
    setHint(copy, QStringLiteral("Copy|Copy the text"));
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    struct Case {
        const char* what;
        QMenu* menu;
        QAction* item;
        const char* hint;
    };
    const Case cases[] = {
        {"the window's menu", w.config, w.skyMap, "Show the SkyMap"},
        {"another menu", &other, copy, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pointerMove(w.control, QPoint(1, 1)); // a move to where the pointer is already is dropped
        pointerMove(w.control, w.control->rect().center());
        ASSERT_EQ(currentHint(), "Run");
        c.menu->popup(w.window.mapToGlobal(QPoint(10, 30))); // away from the pointer
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.menu));
        c.menu->setActiveAction(c.item);
        EXPECT_EQ(currentHint(), c.hint);
        c.menu->hide();
    }
}
