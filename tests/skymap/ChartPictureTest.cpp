// The committed sky chart picture: the geometry the sky map window draws its overlays on, and
// bright stars exactly where the window's position-to-pixel mapping puts them.

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int chartWidth = 942;
constexpr int chartHeight = 485;

const QImage& chart() {
    static const QImage image(QStringLiteral(SKYCHART_PNG));
    return image;
}

struct Pixel {
    int column, row;
    bool operator==(const Pixel&) const = default;
};

// The window's mapping: 24 h at the left edge, 39.25 columns an hour; +90 deg at the top,
// 485/180 rows a degree; both truncated toward zero.
Pixel chartPixel(double raHours, double decDegrees) {
    return {chartWidth - static_cast<int>(std::trunc(raHours * (942.0 / 24))),
            static_cast<int>(std::trunc(242 - decDegrees * (485.0 / 180)))};
}

double hours(int h, int m, double s) { return h + m / 60.0 + s / 3600; }
double degrees(int sign, int d, int m, double s) { return sign * (d + m / 60.0 + s / 3600); }

int darkest(QColor c) { return std::min({c.red(), c.green(), c.blue()}); }
int brightest(QColor c) { return std::max({c.red(), c.green(), c.blue()}); }
int luminance(QColor c) { return (c.red() * 30 + c.green() * 59 + c.blue() * 11) / 100; }

constexpr int nearWhite = 200;   // every channel at least this

TEST(ChartPicture, IsA24BitPictureOfTheChartSize) {
    ASSERT_FALSE(chart().isNull()) << SKYCHART_PNG;
    EXPECT_EQ(chart().width(), chartWidth);
    EXPECT_EQ(chart().height(), chartHeight);
    EXPECT_FALSE(chart().hasAlphaChannel());
    EXPECT_EQ(chart().convertToFormat(QImage::Format_RGB888).convertToFormat(chart().format()), chart())
        << "converting to the window's 24-bit canvas must lose nothing";

    // The file itself: PNG header chunk with 8 bits per sample, colour type 2 (RGB, no alpha).
    QFile file(QStringLiteral(SKYCHART_PNG));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(26);
    ASSERT_EQ(head.size(), 26);
    EXPECT_EQ(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(head.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(head.at(24), 8) << "bit depth";
    EXPECT_EQ(head.at(25), 2) << "colour type";
}

struct BrightStar {
    const char* name;
    double ra, dec;    // J2000, hours and degrees
    Pixel expected;    // worked out by hand from the mapping, guarding the helper above
};

const BrightStar brightStars[] = {
    {"Sirius", hours(6, 45, 8.9), degrees(-1, 16, 42, 58), {677, 287}},
    {"Vega", hours(18, 36, 56.3), degrees(+1, 38, 47, 1), {212, 137}},
    {"Rigel", hours(5, 14, 32.3), degrees(-1, 8, 12, 6), {737, 264}},
    {"Betelgeuse", hours(5, 55, 10.31), degrees(+1, 7, 24, 25.4), {710, 222}},
    {"Arcturus", hours(14, 15, 39.7), degrees(+1, 19, 10, 57), {383, 190}},
};

TEST(ChartPicture, BrightStarsSitOnTheWindowsPixel) {
    const QImage& img = chart();
    ASSERT_EQ(img.size(), QSize(chartWidth, chartHeight));
    for (const BrightStar& s : brightStars) {
        SCOPED_TRACE(s.name);
        const Pixel p = chartPixel(s.ra, s.dec);
        ASSERT_EQ(p, s.expected) << p.column << "," << p.row;

        EXPECT_GE(darkest(img.pixelColor(p.column, p.row)), nearWhite) << "the star's own pixel";

        // The dot around it: the best of the 3x3 blocks that contain the pixel is all near-white.
        int bestBlock = 0;
        for (int top = p.row - 2; top <= p.row; ++top) {
            for (int left = p.column - 2; left <= p.column; ++left) {
                int blockMin = 255;
                for (int y = top; y < top + 3; ++y)
                    for (int x = left; x < left + 3; ++x) blockMin = std::min(blockMin, darkest(img.pixelColor(x, y)));
                bestBlock = std::max(bestBlock, blockMin);
            }
        }
        EXPECT_GE(bestBlock, nearWhite) << "a 3x3 dot containing the star's pixel";

        // Centred on that pixel: three pixels out, opposite sides look alike, whereas a dot one
        // pixel off would put white on one side and sky on the other.
        const auto at = [&](int dx, int dy) { return luminance(img.pixelColor(p.column + dx, p.row + dy)); };
        EXPECT_LE(std::abs(at(-3, 0) - at(3, 0)), 100) << "left " << at(-3, 0) << " right " << at(3, 0);
        EXPECT_LE(std::abs(at(0, -3) - at(0, 3)), 100) << "above " << at(0, -3) << " below " << at(0, 3);
    }
}

TEST(ChartPicture, EmptySkyIsDark) {
    struct Spot { const char* where; double ra, dec; };
    const Spot spots[] = {
        {"Crater/Sextans border", hours(11, 15, 0), -6.7},
        {"between Draco and Bootes", hours(15, 20, 0), 52.7},
        {"Horologium", hours(3, 37, 0), -51.2},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.where);
        const Pixel p = chartPixel(s.ra, s.dec);
        int brightestSeen = 0;
        for (int y = p.row - 7; y <= p.row + 7; ++y)
            for (int x = p.column - 7; x <= p.column + 7; ++x)
                brightestSeen = std::max(brightestSeen, brightest(chart().pixelColor(x, y)));
        EXPECT_LE(brightestSeen, 40);
    }
}

// The band the station reaches, -2 to +37 deg, is tinted across the whole width; the median of
// a row is its sky, whatever stars and lines cross it.
TEST(ChartPicture, ReachableBandIsTintedBetweenItsLimits) {
    const auto medianGreen = [](int row) {
        std::vector<int> green;
        for (int x = 0; x < chartWidth; ++x) green.push_back(chart().pixelColor(x, row).green());
        std::nth_element(green.begin(), green.begin() + chartWidth / 2, green.end());
        return green[chartWidth / 2];
    };
    const int outside = std::max(medianGreen(chartPixel(0, 50).row), medianGreen(chartPixel(0, -20).row));
    struct Case { double dec; bool tinted; };
    const Case cases[] = {{36, true}, {20, true}, {-1, true}, {39, false}, {-4, false}};
    for (const Case& c : cases) {
        const int green = medianGreen(chartPixel(0, c.dec).row);
        if (c.tinted) EXPECT_GE(green, outside + 8) << "DEC " << c.dec;
        else EXPECT_LE(green, outside + 3) << "DEC " << c.dec;
    }
}

} // namespace
