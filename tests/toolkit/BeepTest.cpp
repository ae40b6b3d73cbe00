#include <gtest/gtest.h>

#include "Beep.h"

using namespace toolkit;

TEST(Beep, HandlerCountsBeepsAndEmptyRestoresTheSystemBeep) {
    int beeps = 0;
    const BeepHandler before = setBeepHandler([&] { ++beeps; });
    EXPECT_FALSE(before); // the system beep by default
    beep();
    beep();
    EXPECT_EQ(beeps, 2);

    const BeepHandler ours = setBeepHandler({});
    ASSERT_TRUE(ours);
    beep(); // the system beep now: our counter stays
    EXPECT_EQ(beeps, 2);
    ours();
    EXPECT_EQ(beeps, 3);
}
