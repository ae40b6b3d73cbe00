#include <gtest/gtest.h>

#include <stdexcept>

#include <QRadioButton>
#include <QTest>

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
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); // on the indicator
}

struct Fixture : ::testing::Test {
    Fixture() {
        group.setItems({"Equatorial", "Horizontal", "Galactic"});
        group.resize(140, 100);
        group.show();
        group.onClick = [this](QObject* sender) {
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
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(RadioGroupTest, ClickSelectsTheItemThenFiresOnClick) {
    group.setItemIndex(0);
    clickItem(group, 2);
    EXPECT_EQ(clicks, QList<int>{2}); // the handler saw the new index
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, false, true}));
    clickItem(group, 2); // already selected
    EXPECT_EQ(clicks, QList<int>{2});
    group.setItemIndex(-1);
    clickItem(group, 0);
    EXPECT_EQ(clicks, QList<int>({2, 0}));
}

TEST_F(RadioGroupTest, NewItemsKeepTheIndexWhileItIsStillAnItem) {
    group.setItemIndex(2);
    group.setItems({"A", "B", "C", "D"});
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(checkedStates(group), QList<bool>({false, false, true, false}));
    group.setItems({"A", "B"});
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
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(testing_support::reportedErrors(), QStringList{"No chart"});
}

TEST_F(RadioGroupTest, Screenshot) {
    group.setItemIndex(1);
    EXPECT_TRUE(testing_support::saveScreenshot(group, QStringLiteral("radio-group")));
}
