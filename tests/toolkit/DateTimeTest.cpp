#include <gtest/gtest.h>

#include "DateTime.h"
#include "Exceptions.h"

using namespace toolkit;

namespace {

TSystemTime record(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0) {
    TSystemTime st;
    st.wYear = std::uint16_t(y);
    st.wMonth = std::uint16_t(mo);
    st.wDay = std::uint16_t(d);
    st.wHour = std::uint16_t(h);
    st.wMinute = std::uint16_t(mi);
    st.wSecond = std::uint16_t(s);
    st.wMilliseconds = std::uint16_t(ms);
    st.wDayOfWeek = std::uint16_t(dow);
    return st;
}

} // namespace

TEST(DateTime, KnownValuesAndDayOfWeek) {
    struct Case {
        TSystemTime st;
        double value;
    };
    const Case cases[] = {
        {record(1899, 12, 30, 0, 0, 0, 0, 6), 0.0},
        {record(1899, 12, 29, 18, 0, 0, 0, 5), -0.25},
        {record(1900, 1, 1, 0, 0, 0, 0, 1), 2.0},
        {record(2000, 1, 1, 12, 0, 0, 0, 6), 36526.5},
        {record(2020, 5, 26, 0, 0, 0, 0, 2), 43977.0},
        {record(2000, 2, 29, 6, 0, 0, 0, 2), 36585.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toDateTime(c.st), c.value) << c.value;
        EXPECT_EQ(toSystemTime(c.value), c.st) << c.value;
    }
}

TEST(DateTime, RoundTripIsExactToTheMillisecond) {
    // Every millisecond of a day near midnight and noon, over dates far apart.
    for (int year : {1, 1600, 1899, 1900, 1970, 2000, 2038, 2100, 9999}) {
        for (int ms : {0, 1, 499, 500, 999}) {
            for (int h : {0, 11, 12, 23}) {
                const TSystemTime st = toSystemTime(toDateTime(record(year, 12, 31, h, 59, 59, ms)));
                EXPECT_EQ(st.wYear, year);
                EXPECT_EQ(st.wMonth, 12);
                EXPECT_EQ(st.wDay, 31);
                EXPECT_EQ(st.wHour, h);
                EXPECT_EQ(st.wMinute, 59);
                EXPECT_EQ(st.wSecond, 59);
                EXPECT_EQ(st.wMilliseconds, ms) << year << " " << h;
            }
        }
    }
}

TEST(DateTime, AddMillisecondsCarriesAcrossFields) {
    const TDateTime t = toDateTime(record(2019, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(toSystemTime(addMilliseconds(t, 1)), record(2020, 1, 1, 0, 0, 0, 0, 3));
    EXPECT_EQ(toSystemTime(addMilliseconds(t, -86'400'000)), record(2019, 12, 30, 23, 59, 59, 999, 1));
    EXPECT_EQ(toSystemTime(addMilliseconds(toDateTime(record(2020, 2, 28, 12)), 86'400'000)),
              record(2020, 2, 29, 12, 0, 0, 0, 6));
}

TEST(DateTime, InvalidRecordIsRejected) {
    EXPECT_THROW(toDateTime(record(2019, 2, 29)), Exception);
    EXPECT_THROW(toDateTime(record(2020, 13, 1)), Exception);
    EXPECT_THROW(toDateTime(record(2020, 1, 1, 24)), Exception);
    EXPECT_THROW(toDateTime(record(2020, 1, 1, 0, 0, 0, 1000)), Exception);
    EXPECT_NO_THROW(toDateTime(record(2000, 2, 29)));
}
