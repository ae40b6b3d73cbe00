/*
 * Checks how a RadioGroup maps its item index to the checked state of its radio buttons, when
 * onClick fires, and how its items sit inside the titled frame. The fixture builds a shown
 * three-item group whose onClick records the index the group reports at that moment, so a test
 * sees both whether the handler ran and what it saw. Helpers read each button's checked state in
 * item order and click a button on its indicator. The layout test builds groups of several sizes
 * and fonts and measures each button against the frame and caption rects the style reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include "Fonts.h"
#include "RadioGroup.h"
#include "Screenshot.h"
#include "TestSupport.h"

using widgets::RadioGroup;

namespace {

QList<bool> checkedStates(const RadioGroup& group) {
    QList<bool> states;
    for (int i = 0; i < group.items().size(); ++i) states << group.button(i)->isChecked();
    return states;
}

void clickItem(RadioGroup& group, int index) {
    QRadioButton* b = group.button(index);
    // x = 8 at mid-height lands on the round indicator of the radio button.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); // on the indicator
}

struct Fixture : ::testing::Test {
    Fixture() {
        group.setItems({"Equatorial", "Horizontal", "Galactic"});
        group.resize(140, 100);
        group.show();
        group.onClick = [this](QObject* sender) {
            // Records itemIndex() from inside the handler, which shows that the selection is
            // already updated when onClick runs.
            clicks << group.itemIndex();
            EXPECT_EQ(sender, &group);
        };
    }
    RadioGroup group{QStringLiteral("Coordinates"), nullptr};
    QList<int> clicks;
};

} // namespace

using RadioGroupTest = Fixture;

TEST_F(RadioGroupTest, ProgramWritesSelectAndFireNothing) {
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, false, false}));
    struct Case {
        int written, stored;
        QList<bool> checked;
    };
    // Indices 0 to 2 select that item. Both -1 and the out-of-range 3 store -1 with nothing
    // checked.
    const Case cases[] = {{1, 1, {false, true, false}},
                          {2, 2, {false, false, true}},
                          {-1, -1, {false, false, false}},
                          {0, 0, {true, false, false}},
                          {3, -1, {false, false, false}}};
    for (const Case& c : cases) {
        group.setItemIndex(c.written);
        EXPECT_EQ(group.itemIndex(), c.stored) << c.written;
        EXPECT_EQ(checkedStates(group), c.checked) << c.written;
    }
    // No case fires onClick, because program writes are silent.
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(RadioGroupTest, ClickSelectsTheItemThenFiresOnClick) {
    group.setItemIndex(0);
    clickItem(group, 2);
    EXPECT_EQ(clicks, QList<int>{2}); // the handler saw the new index
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, false, true}));
    clickItem(group, 2); // already selected
    // The count is unchanged, so a click on the item that is already selected fires nothing.
    EXPECT_EQ(clicks, QList<int>{2});
    // Once the selection is cleared, a click on item 0 is a change again and fires.
    group.setItemIndex(-1);
    clickItem(group, 0);
    EXPECT_EQ(clicks, QList<int>({2, 0}));
}

TEST_F(RadioGroupTest, NewItemsKeepTheIndexWhileItIsStillAnItem) {
    group.setItemIndex(2);
    group.setItems({"A", "B", "C", "D"});
    // Growing the list to four items keeps index 2.
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, false, true, false}));
    group.setItems({"A", "B"});
    // Shrinking to two items moves index 2 to 1, the last item, and an empty list gives -1.
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, true}));
    group.setItems({});
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(RadioGroupTest, FailingHandlerIsReported) {
    testing_support::reportedErrors().clear();
    group.onClick = [](QObject*) { throw std::runtime_error("No chart"); };
    clickItem(group, 1);
    // The click's selection stays even though the handler threw, and the message is reported once.
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"No chart"});
}

TEST_F(RadioGroupTest, Screenshot) {
    group.setItemIndex(1);
    EXPECT_TRUE(testing_support::saveScreenshot(group, QStringLiteral("radio-group")));
}

// A group drawn for a small font and only a little taller than its items: every item's
// indicator and text stay whole inside the frame's inner area (below the line the caption
// sits on), one under the other, their texts apart. Only a frame too low for that lets
// them cross its line, still below the caption.
TEST(RadioGroupItems, EachItemIsWholeInsideTheFrame) {
    struct Case {
        int width, height, fontPixels;
        QStringList items;
        bool insideTheFrame;
    };
    const Case cases[] = {
        {185, 60, 11, {"Drift Scan", "Bird Bath", "Az El"}, true}, // the mount window's "Type"
        {140, 100, 11, {"Equatorial", "Horizontal", "Galactic"}, true},
        {120, 80, 13, {"One", "Two"}, true},
        {185, 44, 11, {"Drift Scan", "Bird Bath"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        QWidget window;
        RadioGroup g(QStringLiteral("Type"), &window);
        g.setFont(toolkit::layoutFont(QStringLiteral("MS Sans Serif"), c.fontPixels));
        g.setItems(c.items);
        g.setGeometry(8, 8, c.width, c.height);
        window.resize(c.width + 16, c.height + 16);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(g.size(), QSize(c.width, c.height));

        const QRect frameInside = g.contentsRect(); // inside the frame's lines
        QStyleOptionGroupBox option;
        option.initFrom(&g);
        option.text = g.title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect caption = g.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &g);
        // The frame's inner top must lie below the caption's middle, that is, under the line the
        // caption sits on.
        ASSERT_GT(frameInside.top(), caption.center().y());
        // A frame too low for its items is checked against a larger area, running from just below
        // the caption to 2 pixels past the frame's inner bottom.
        const QRect interior = c.insideTheFrame ? frameInside : QRect(QPoint(frameInside.left(), caption.bottom() + 1),
                                                                      frameInside.bottomRight() + QPoint(0, 2));
        const int indicator = g.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, g.button(0));
        const int text = g.button(0)->fontMetrics().height();
        // Starting one text height above the interior top means the first item's check only
        // requires its text to begin at or below that top.
        int previousTop = interior.top() - text;
        for (int i = 0; i < c.items.size(); ++i) {
            const QRect r = g.button(i)->geometry();
            EXPECT_TRUE(interior.contains(r)) << i;
            // Each button must be tall enough for both the indicator and one line of text.
            EXPECT_GE(r.height(), std::max(indicator, text)) << i;
            EXPECT_GE(r.width(), g.button(i)->sizeHint().width()) << i;
            // The text is taken as vertically centred in its button, and each text top must be at
            // least one text height below the previous one. For example, a top of 20, a height of
            // 20 and a text height of 14 give a text top of 23, so the next text top must be at
            // least 37.
            EXPECT_GE(r.top() + (r.height() - text) / 2, previousTop + text) << i; // texts apart
            previousTop = r.top() + (r.height() - text) / 2;
        }
    }
}
