#include <gtest/gtest.h>

#include <QDate>

#include "DateTime.h"
#include "Formatting.h"

using namespace toolkit;

namespace {
TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms) {
    TSystemTime st;
    st.wYear = std::uint16_t(y);
    st.wMonth = std::uint16_t(mo);
    st.wDay = std::uint16_t(d);
    st.wHour = std::uint16_t(h);
    st.wMinute = std::uint16_t(mi);
    st.wSecond = std::uint16_t(s);
    st.wMilliseconds = std::uint16_t(ms);
    return toDateTime(st);
}
} // namespace

TEST(Formatting, DateAloneAtExactlyMidnight) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 0), us), us.toString(QDate(2020, 5, 26), QLocale::ShortFormat));
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 0), de), "26.05.20");
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 14, 5, 9, 0), de), "26.05.20 14:05:09");
    // One millisecond past midnight is not midnight.
    EXPECT_EQ(dateTimeToString(at(2020, 5, 26, 0, 0, 0, 1), de), "26.05.20 00:00:00");
}

TEST(Formatting, LongTimeCarriesNoZoneName) {
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                             QLocale(QLocale::French), QLocale(QLocale::Japanese)}) {
        const QString f = longTimeFormat(l);
        EXPECT_FALSE(f.contains(u't')) << f.toStdString();
        EXPECT_TRUE(f.contains(u's')) << f.toStdString();
    }
}
