// The canvas draws exact pixels: these tests start from a black picture and compare the
// set of pixels a stroke touched with the set it must touch.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Canvas.h"

using toolkit::BrushStyle;
using toolkit::Canvas;
using toolkit::PenMode;
using toolkit::Picture;

namespace {

using Pixel = std::pair<int, int>; // (x, y)
using PixelSet = std::set<Pixel>;

// A new Picture starts all black: DrawCopiesAPictureClipped expects black wherever nothing was
// copied. The stroke helpers draw in white, so every pixel a stroke touches differs from the
// background.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);

// Every pixel of `picture` that differs from `background`.
PixelSet changedPixels(const Picture& picture, const QColor& background = black) {
    // The pixels are scanned row by row into a std::set, which orders them by (x, y). Two results
    // therefore compare equal whatever order the canvas drew them in.
    PixelSet set;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) set.insert({x, y});
    return set;
}

// Gives the pixels as "(x,y) " in set order, for failure messages. An empty set gives an empty
// string.
std::string describe(const PixelSet& set) {
    std::string text;
    for (const auto& [x, y] : set) text += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    return text;
}

// Counts the 8-neighbours of p that lie in the set, not counting p itself. In a one-pixel closed
// curve every pixel has exactly two: in the row (1,0),(2,0),(3,0), pixel (2,0) scores 2.
int neighboursIn(const PixelSet& set, const Pixel& p) {
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && set.count({p.first + dx, p.second + dy})) ++count;
    return count;
}

// Flood-fills with a stack over 8-connectivity from the smallest pixel. The set is connected when
// the fill reached every pixel: {(0,0),(1,1)} is connected diagonally, but {(0,0),(2,0)} leaves
// seen at size 1. An empty set counts as connected.
bool isConnected(const PixelSet& set) {
    if (set.empty()) return true;
    PixelSet seen{*set.begin()};
    std::vector<Pixel> todo{*set.begin()};
    while (!todo.empty()) {
        const Pixel p = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel q{p.first + dx, p.second + dy};
                // insert(...).second is true only for a pixel not yet seen, so each pixel is
                // pushed once and the loop ends. The centre q == p is already in seen and is
                // skipped.
                if (set.count(q) && seen.insert(q).second) todo.push_back(q);
            }
    }
    return seen.size() == set.size();
}

// Draws one white stroke on a fresh canvas and reports every non-black pixel, so the picture
// passed in must still be all black.
PixelSet lineOn(Picture& picture, int x0, int y0, int x1, int y1) {
    Canvas canvas(picture);
    canvas.setPenColor(white);
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    return changedPixels(picture);
}

// Passes the first corner as both the start and the end point. Start and end on one ray draw the
// whole outline, as the sameRay case of PartialArcRunsCounterClockwiseFromStartToEnd shows.
PixelSet outlineOn(Picture& picture, int x1, int y1, int x2, int y2) {
    Canvas canvas(picture);
    canvas.setPenColor(white);
    canvas.arc(x1, y1, x2, y2, x1, y1, x1, y1);
    return changedPixels(picture);
}

// The pixels the same stroke sets when drawn `pad` pixels further in on a larger picture,
// cut to a width x height window: what a clipped stroke must set.
template <class Draw>
PixelSet unclippedReference(int width, int height, int pad, Draw draw) {
    // The big picture has pad pixels on every side, and draw must add pad to each coordinate. Lit
    // pixels inside the window are shifted back. Example: with width 10 and pad 45, big pixel
    // (46,47) becomes (1,2), and big pixel (40,47) lies left of the window and is dropped.
    Picture big(width + 2 * pad, height + 2 * pad);
    Canvas canvas(big);
    canvas.setPenColor(white);
    draw(canvas, pad);
    PixelSet window;
    for (const auto& [x, y] : changedPixels(big))
        if (x >= pad && y >= pad && x < pad + width && y < pad + height) window.insert({x - pad, y - pad});
    return window;
}

} // namespace

// The pen position after the arc and draw calls is still the lineTo end (6,1), so neither call
// moves the pen. No setter is undone by drawing.
TEST(CanvasTest, NewCanvasHasBlackCopyPenOfWidthOneAndKeepsItsState) {
    Picture picture(8, 8);
    Canvas canvas(picture);
    EXPECT_EQ(canvas.penColor(), black);
    EXPECT_EQ(canvas.penWidth(), 1);
    EXPECT_EQ(canvas.penMode(), PenMode::Copy);
    EXPECT_EQ(canvas.fontColor(), black);
    EXPECT_EQ(canvas.penPos(), QPoint(0, 0));

    canvas.setPenColor(QColor(1, 2, 3));
    canvas.setPenMode(PenMode::White);
    canvas.setBrushColor(QColor(4, 5, 6));
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.moveTo(1, 1);
    canvas.lineTo(6, 1);
    canvas.arc(0, 0, 8, 8, 0, 0, 0, 0);
    canvas.draw(0, 0, Picture(2, 2));
    EXPECT_EQ(canvas.penColor(), QColor(1, 2, 3));
    EXPECT_EQ(canvas.penMode(), PenMode::White);
    EXPECT_EQ(canvas.brushColor(), QColor(4, 5, 6));
    EXPECT_EQ(canvas.brushStyle(), BrushStyle::Clear);
    EXPECT_EQ(canvas.penPos(), QPoint(6, 1));
}

// An ARGB source is converted to 24-bit RGB with its colours kept. Reading any coordinate outside
// the picture gives an invalid QColor rather than a clamped pixel.
TEST(CanvasTest, PictureIsTwentyFourBitAndReadsInvalidOutside) {
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(QColor(10, 20, 30));
    argb.setPixelColor(2, 1, QColor(200, 100, 50));
    const Picture picture(argb);
    EXPECT_EQ(picture.image().format(), QImage::Format_RGB888);
    EXPECT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixel(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(picture.pixel(2, 1), QColor(200, 100, 50));
    for (const QPoint p : {QPoint(-1, 0), QPoint(0, -1), QPoint(3, 0), QPoint(0, 2)})
        EXPECT_FALSE(picture.pixel(p.x(), p.y()).isValid()) << p.x() << "," << p.y();
    EXPECT_TRUE(Picture(0, 5).isNull());
}

// Axis-aligned and 45-degree strokes set exactly the pixels from the start up to, not
// including, the end, in all eight directions.
TEST(CanvasTest, LineToStopsBeforeItsEndPointInEveryDirection) {
    // All eight unit steps, so both signs of each axis and both diagonals are covered.
    struct Direction { int dx, dy; };
    const Direction directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& d : directions) {
        Picture picture(13, 13);
        const int length = 5;
        const PixelSet lit = lineOn(picture, 6, 6, 6 + length * d.dx, 6 + length * d.dy);
        PixelSet expected;
        // k runs up to length - 1: from (6,6) towards (11,6) the stroke sets x = 6..10 and leaves
        // (11,6) unset.
        for (int k = 0; k < length; ++k) expected.insert({6 + k * d.dx, 6 + k * d.dy});
        EXPECT_EQ(lit, expected) << "direction " << d.dx << "," << d.dy << ": " << describe(lit);
    }

    Picture picture(10, 3);
    EXPECT_EQ(lineOn(picture, 2, 1, 7, 1), (PixelSet{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    Picture dot(4, 4);
    // A zero-length stroke has no pixel before its end, so it sets nothing.
    EXPECT_TRUE(lineOn(dot, 2, 2, 2, 2).empty()) << "a stroke to its own start sets nothing";
}

// Other slopes: one pixel per step along the longer axis, each within half a pixel of the
// ideal line, starting at the start and never reaching the end.
TEST(CanvasTest, SlopedLinesFollowTheIdealLine) {
    struct Line { int x0, y0, x1, y1; };
    // The cases mix x-major and y-major lines, each direction of travel, and slopes near 0 and 1.
    // None has dx and dy both zero, so the divisions below never divide by zero.
    const Line lines[] = {{0, 0, 6, 3}, {1, 9, 12, 2}, {14, 0, 3, 5}, {2, 1, 5, 13}, {10, 14, 7, 0}, {0, 7, 13, 6}};
    for (const auto& l : lines) {
        Picture picture(15, 15);
        const PixelSet lit = lineOn(picture, l.x0, l.y0, l.x1, l.y1);
        const int dx = l.x1 - l.x0, dy = l.y1 - l.y0;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        // The stroke must set one pixel per step along the longer axis. For example, (0,0) to
        // (6,3) is x-major with 6 steps, setting x = 0..5.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        SCOPED_TRACE(describe(lit));
        EXPECT_EQ(static_cast<int>(lit.size()), steps) << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1;
        EXPECT_TRUE(lit.count({l.x0, l.y0}));
        EXPECT_FALSE(lit.count({l.x1, l.y1}));
        EXPECT_TRUE(isConnected(lit));
        std::set<int> majors;
        for (const auto& [x, y] : lit) {
            majors.insert(xMajor ? x : y);
            // t is the fraction of the way along the major axis. The minor coordinate must lie
            // within 0.5 of the ideal one: on (0,0)->(6,3) at x = 1 the ideal y is 0.5, so y = 0
            // and y = 1 both pass.
            const double t = xMajor ? double(x - l.x0) / dx : double(y - l.y0) / dy;
            const double ideal = xMajor ? l.y0 + t * dy : l.x0 + t * dx;
            EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5) << x << "," << y;
        }
        // If two lit pixels shared a major coordinate, majors would be smaller than lit. Together
        // with the count check, this means exactly one pixel per step.
        EXPECT_EQ(majors.size(), lit.size()) << "one pixel per step";
    }
}

TEST(CanvasTest, PolylineClosesWithoutGapsOrOvershoot) {
    Picture picture(8, 8);
    Canvas canvas(picture);
    canvas.setPenColor(white);
    canvas.moveTo(1, 1);
    // Each side leaves out its end, but the next side starts there, so every corner is set exactly
    // once. The final side back to (1,1) relies on the first side having set that pixel.
    for (const QPoint p : {QPoint(5, 1), QPoint(5, 5), QPoint(1, 5), QPoint(1, 1)}) {
        canvas.lineTo(p.x(), p.y());
        EXPECT_EQ(canvas.penPos(), p);
    }
    PixelSet square;
    // The corners are inserted twice and collapse in the set, leaving the 16-pixel ring of the 5 x
    // 5 square.
    for (int k = 1; k <= 5; ++k) square.insert({{k, 1}, {k, 5}, {1, k}, {5, k}});
    EXPECT_EQ(changedPixels(picture), square);
}

TEST(CanvasTest, PenModesCopyTheColourOrWhiten) {
    const QColor background(10, 20, 30);
    struct Case { PenMode mode; QColor pen; QColor expected; };
    // Both Copy cases expect the pen colour itself, and all White cases expect white whatever the
    // pen is. None of the pen colours equals the background, so every touched pixel shows up as
    // changed.
    const Case cases[] = {
        {PenMode::Copy, QColor(12, 34, 56), QColor(12, 34, 56)},
        {PenMode::Copy, QColor(255, 0, 0), QColor(255, 0, 0)},
        {PenMode::White, QColor(255, 0, 0), white},
        {PenMode::White, QColor(0, 0, 0), white},
        {PenMode::White, QColor(1, 2, 3), white},
    };
    for (const auto& c : cases) {
        Picture picture(20, 20, background);
        Canvas canvas(picture);
        canvas.setPenMode(c.mode);
        canvas.setPenColor(c.pen);
        canvas.moveTo(2, 3);
        canvas.lineTo(15, 9);
        canvas.arc(4, 4, 18, 14, 0, 0, 0, 0);
        const PixelSet touched = changedPixels(picture, background);
        // The reference draws the same shapes with a white pen on black, giving the pixel set each
        // mode must touch.
        Picture plain(20, 20);
        Canvas reference(plain);
        reference.setPenColor(white);
        reference.moveTo(2, 3);
        reference.lineTo(15, 9);
        reference.arc(4, 4, 18, 14, 0, 0, 0, 0);
        EXPECT_EQ(touched, changedPixels(plain)) << "the mode changes colours, not which pixels";
        for (const auto& [x, y] : touched) EXPECT_EQ(picture.pixel(x, y), c.expected) << x << "," << y;
    }
}

TEST(CanvasTest, WidePenDrawsASquareAroundEachPixel) {
    Picture picture(10, 10);
    Canvas canvas(picture);
    canvas.setPenColor(white);
    canvas.setPenWidth(3);
    canvas.moveTo(2, 5);
    canvas.lineTo(6, 5);
    // The stroke covers x = 2..5. Each pixel becomes a 3 x 3 square centred on it, so the result
    // is x = 1..6 by y = 4..6: 18 pixels, none beyond (6,5).
    PixelSet expected;
    for (int x = 1; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y) expected.insert({x, y});
    EXPECT_EQ(changedPixels(picture), expected);
}

// A stroke that crosses an edge sets exactly the pixels the same unclipped stroke sets
// inside the picture; one that stays outside changes nothing.
TEST(CanvasTest, LinesAreClippedAtEveryEdge) {
    struct Line { int x0, y0, x1, y1; };
    const Line crossing[] = {
        {-3, 4, 5, 4},    {4, -3, 4, 3},    {12, 2, 5, 2},    {3, 20, 3, 5},    // left, top, right, bottom
        {-2, -2, 4, 4},   {13, 11, 6, 4},   {-9, 1, 15, 6},   {2, -12, 7, 19},  // corners, shallow, steep
        {-7, 9, 17, -4},  {11, -1, -1, 10}, {-30, 3, 40, 5},  {6, 40, 3, -30},  // through two edges
    };
    const int width = 10, height = 8, pad = 45;
    for (const auto& l : crossing) {
        Picture picture(width, height);
        const PixelSet lit = lineOn(picture, l.x0, l.y0, l.x1, l.y1);
        const PixelSet expected = unclippedReference(width, height, pad, [&](Canvas& c, int p) {
            c.moveTo(l.x0 + p, l.y0 + p);
            c.lineTo(l.x1 + p, l.y1 + p);
        });
        // This guards the comparison: each crossing line must show at least one pixel in the
        // reference, so an empty result cannot match an empty reference by accident.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(lit, expected) << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1;
    }

    // These lines lie wholly outside, including ones whose ends sit at the int limits. Each must
    // leave the picture black.
    const Line outside[] = {{-5, -5, -1, 20}, {20, 0, 30, 5}, {0, -1, 9, -1}, {-3, 8, 12, 8},
                            {INT_MIN, INT_MIN, INT_MAX, INT_MIN}, {INT_MAX, INT_MAX, INT_MIN + 5, INT_MAX}};
    for (const auto& l : outside) {
        Picture picture(width, height);
        EXPECT_TRUE(lineOn(picture, l.x0, l.y0, l.x1, l.y1).empty()) << l.x0 << "," << l.y0;
    }

    Picture picture(width, height);
    PixelSet row;
    for (int x = 0; x < width; ++x) row.insert({x, 3});
    // Only the result is checked here: a horizontal line of two billion pixels at y = 3 must set
    // exactly x = 0..9 of that row.
    EXPECT_EQ(lineOn(picture, -1000000000, 3, 1000000000, 3), row) << "a very long line costs only what shows";
}

// The corners follow the half-open convention used below: pixels with x1 <= x < x2 and y1 <= y <
// y2 belong to the box.
struct Box { int x1, y1, x2, y2; };

// Checks the whole outline of the ellipse in `b` drawn on `picture`.
void expectEllipseOutline(Picture& picture, const Box& b, bool thin) {
    const PixelSet lit = outlineOn(picture, b.x1, b.y1, b.x2, b.y2);
    SCOPED_TRACE("box " + std::to_string(b.x1) + "," + std::to_string(b.y1) + " - " + std::to_string(b.x2) + "," +
                 std::to_string(b.y2));
    ASSERT_FALSE(lit.empty());
    bool left = false, right = false, top = false, bottom = false;
    // The centre and semi-axes are measured between the centres of the outermost pixels. For box
    // 3..13 across, cx = (3 + 13 - 1) / 2 = 7.5 and a = (13 - 3 - 1) / 2 = 4.5.
    const double cx = (b.x1 + b.x2 - 1) / 2.0, cy = (b.y1 + b.y2 - 1) / 2.0;
    const double a = (b.x2 - b.x1 - 1) / 2.0, c = (b.y2 - b.y1 - 1) / 2.0;
    for (const auto& [x, y] : lit) {
        ASSERT_TRUE(x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2) << "outside the box: " << x << "," << y;
        left |= x == b.x1, right |= x == b.x2 - 1, top |= y == b.y1, bottom |= y == b.y2 - 1;
        // Mirroring maps x to x1 + x2 - 1 - x, so in box 3..13 column 3 pairs with 12 and 7 with
        // 8.
        EXPECT_TRUE(lit.count({b.x1 + b.x2 - 1 - x, y})) << "no left-right mirror of " << x << "," << y;
        EXPECT_TRUE(lit.count({x, b.y1 + b.y2 - 1 - y})) << "no top-bottom mirror of " << x << "," << y;
        if (thin) {
            // Thin outlines need exactly two neighbours per pixel, which rules out both gaps and
            // doubled-up corners. a and c are used as divisors only here; the thin cases all have
            // boxes at least 3 pixels each way, so both are at least 1.
            EXPECT_EQ(neighboursIn(lit, {x, y}), 2) << "at " << x << "," << y;
            // The ideal curve passes within a pixel: its inside and outside both reach the
            // square of side 2 around the pixel (sampled every half pixel).
            bool in = false, out = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // The samples at half-pixel steps from -1 to +1 around the pixel are tested
                    // against the ideal ellipse equation u^2 + v^2 <= 1.
                    const double u = (x + dx / 2.0 - cx) / a, v = (y + dy / 2.0 - cy) / c;
                    (u * u + v * v <= 1 ? in : out) = true;
                }
            EXPECT_TRUE(in && out) << "far from the curve: " << x << "," << y;
        }
    }
    EXPECT_TRUE(left && right && top && bottom) << "must touch all four sides";
    EXPECT_TRUE(isConnected(lit));
}

TEST(CanvasTest, FullArcIsAClosedSymmetricOutlineInsideItsBox) {
    struct Case { Box box; bool thin; };
    // thin is false only for boxes one or two pixels wide or tall, whose outline cannot have two
    // neighbours per pixel.
    const Case cases[] = {
        {{3, 4, 13, 10}, true},    // 10 x 6: centre between pixels both ways
        {{5, 5, 16, 16}, true},    // 11 x 11: a circle on a centre pixel
        {{2, 20, 9, 37}, true},    // 7 x 17, tall
        {{20, 2, 21, 7}, false},   // 1 x 5: a vertical stroke
        {{30, 8, 36, 9}, false},   // 6 x 1: a horizontal stroke
        {{5, 40, 205, 43}, true},  // 200 x 3, flat
        {{40, 3, 42, 9}, false},   // 2 x 6: two touching columns
    };
    for (const auto& c : cases) {
        Picture picture(220, 50);
        expectEllipseOutline(picture, c.box, c.thin);
    }

    Picture single(5, 5);
    // A 1 x 1 box gives its single pixel.
    EXPECT_EQ(outlineOn(single, 2, 2, 3, 3), (PixelSet{{2, 2}}));
    Picture reversed(30, 30), ordered(30, 30);
    // Both pictures must get the same outline, so swapped corners are put in order before drawing.
    EXPECT_EQ(outlineOn(reversed, 25, 20, 3, 4), outlineOn(ordered, 3, 4, 25, 20)) << "corners in any order";
}

// Every box from 3 x 3 up gives a closed one-pixel outline.
TEST(CanvasTest, FullArcIsThinAndClosedForEverySmallBox) {
    // This tries 900 boxes, from 3 x 3 to 32 x 32. The return on the first failure keeps one bad
    // shape from flooding the report.
    for (int w = 3; w <= 32; ++w)
        for (int h = 3; h <= 32; ++h) {
            Picture picture(36, 36);
            expectEllipseOutline(picture, {2, 1, 2 + w, 1 + h}, true);
            if (HasFailure()) return;
        }
}

TEST(CanvasTest, ArcWithoutWidthOrHeightDrawsNothing) {
    // A box with equal x corners, equal y corners, or both is empty, and its outline must set
    // nothing.
    const Box boxes[] = {{5, 5, 5, 10}, {5, 5, 12, 5}, {7, 7, 7, 7}};
    for (const auto& b : boxes) {
        Picture picture(20, 20);
        EXPECT_TRUE(outlineOn(picture, b.x1, b.y1, b.x2, b.y2).empty()) << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2;
    }
}

TEST(CanvasTest, NearlyFullWidthArcOnTheChart) {
    Picture picture(942, 485);
    // The box is the full width of the picture. Its centre row is cy = (200 + 231 - 1) / 2 = 215
    // exactly, so the leftmost and rightmost points fall on row 215.
    expectEllipseOutline(picture, {0, 200, 942, 231}, true);
    const PixelSet lit = changedPixels(picture);
    EXPECT_TRUE(lit.count({0, 215}) && lit.count({941, 215})) << "the ends lie on the middle row";
}

TEST(CanvasTest, ArcLargerThanThePictureIsClipped) {
    // The last box shifted by pad spans 100..900, which is short of the window at 1000..1100. Its
    // expected set is empty, and the clipped arc must be empty too.
    const Box boxes[] = {{-500, -100, 1442, 600}, {-40, 10, 60, 12}, {3, -300, 9, 20}, {-900, -900, -100, -100}};
    const int width = 100, height = 60, pad = 1000;
    for (const auto& b : boxes) {
        Picture picture(width, height);
        const PixelSet lit = outlineOn(picture, b.x1, b.y1, b.x2, b.y2);
        const PixelSet expected = unclippedReference(width, height, pad, [&](Canvas& c, int p) {
            c.arc(b.x1 + p, b.y1 + p, b.x2 + p, b.y2 + p, 0, 0, 0, 0);
        });
        EXPECT_EQ(lit, expected) << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2;
    }
}

// A partial arc runs counter-clockwise on the screen from the start ray to the end ray.
TEST(CanvasTest, PartialArcRunsCounterClockwiseFromStartToEnd) {
    // cx = cy = (0 + 21 - 1) / 2 = 10, and a = c = 10, so the outline touches (0,10), (20,10),
    // (10,0) and (10,20).
    const Box box{0, 0, 21, 21}; // centre (10, 10)
    Picture fullPicture(21, 21);
    const PixelSet full = outlineOn(fullPicture, box.x1, box.y1, box.x2, box.y2);

    struct Case { QPoint start, end; bool (*keeps)(int x, int y); const char* name; };
    // Counter-clockwise on screen, where y grows downward, goes right, top, left, bottom. So right
    // to top keeps the upper-right quarter, and left to right passes the bottom to keep the lower
    // half. Each keep test includes the pixels on both rays.
    const Case cases[] = {
        {{20, 10}, {10, 0}, [](int x, int y) { return x >= 10 && y <= 10; }, "right to top: upper right quarter"},
        {{10, 0}, {20, 10}, [](int x, int y) { return !(x > 10 && y < 10); }, "top to right: three quarters"},
        {{15, 5}, {5, 15}, [](int x, int y) { return x - 10 <= 10 - y; }, "upper right to lower left: upper left half"},
        {{0, 10}, {20, 10}, [](int, int y) { return y >= 10; }, "left to right: lower half"},
    };
    for (const auto& c : cases) {
        Picture picture(21, 21);
        Canvas canvas(picture);
        canvas.setPenColor(white);
        canvas.arc(box.x1, box.y1, box.x2, box.y2, c.start.x(), c.start.y(), c.end.x(), c.end.y());
        PixelSet expected;
        for (const auto& [x, y] : full)
            if (c.keeps(x, y)) expected.insert({x, y});
        EXPECT_EQ(changedPixels(picture), expected) << c.name;
    }

    Picture sameRay(21, 21);
    Canvas canvas(sameRay);
    canvas.setPenColor(white);
    // The rays are taken by direction from the centre: (14,10) and (30,10) both lie to the right
    // of (10,10) at different distances, so the whole outline is drawn.
    canvas.arc(box.x1, box.y1, box.x2, box.y2, 14, 10, 30, 10);
    EXPECT_EQ(changedPixels(sameRay), full) << "start and end on one ray: the whole outline";
}

TEST(CanvasTest, DrawCopiesAPictureClipped) {
    Picture source(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            Canvas paint(source);
            // The +1 keeps every source pixel distinct from black; the darkest is (1,1,7). Each
            // one-pixel lineTo sets only (x,y), since the end is left out.
            paint.setPenColor(QColor(10 * x + 1, 10 * y + 1, 7));
            paint.moveTo(x, y);
            paint.lineTo(x + 1, y);
        }

    // The positions place the source inside, on the edges, partly off each side, and wholly
    // outside the picture.
    const QPoint positions[] = {{2, 2}, {0, 0}, {-2, -1}, {8, 6}, {-3, 6}, {20, 20}, {-10, 0}, {0, 8}};
    for (const QPoint at : positions) {
        Picture picture(10, 8);
        Canvas canvas(picture);
        canvas.draw(at.x(), at.y(), source);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const int sx = x - at.x(), sy = y - at.y();
                const QColor expected = source.contains(sx, sy) ? source.pixel(sx, sy) : black;
                ASSERT_EQ(picture.pixel(x, y), expected) << "at " << at.x() << "," << at.y() << " pixel " << x << "," << y;
            }
    }

    // Onto itself: the old pixels move.
    Picture strip(4, 1);
    Canvas canvas(strip);
    canvas.setPenColor(QColor(1, 1, 1));
    canvas.moveTo(0, 0);
    canvas.lineTo(1, 0);
    canvas.setPenColor(QColor(2, 2, 2));
    canvas.lineTo(2, 0);
    // Pixel 0 is (1,1,1), pixel 1 is (2,2,2) and the rest are black before the copy. The copy must
    // read the old pixels: if it read pixels already written, pixel 2 would become (1,1,1) and not
    // (2,2,2).
    canvas.draw(1, 0, strip);
    EXPECT_EQ(strip.pixel(0, 0), QColor(1, 1, 1));
    EXPECT_EQ(strip.pixel(1, 0), QColor(1, 1, 1));
    EXPECT_EQ(strip.pixel(2, 0), QColor(2, 2, 2));
    EXPECT_EQ(strip.pixel(3, 0), black);
}

TEST(CanvasTest, DrawingOperationsReportAChange) {
    Picture picture(10, 10);
    Canvas canvas(picture);
    int changes = 0;
    // onChange is called once per drawing call, not once per pixel, and moveTo does not call it.
    canvas.onChange = [&] { ++changes; };
    canvas.moveTo(1, 1);
    EXPECT_EQ(changes, 0) << "moving the pen draws nothing";
    canvas.lineTo(5, 5);
    canvas.arc(0, 0, 9, 9, 0, 0, 0, 0);
    canvas.draw(2, 2, Picture(2, 2));
    canvas.textOut(0, 0, QStringLiteral("x"));
    EXPECT_EQ(changes, 4);
}

TEST(CanvasTest, TextOutWritesOnTheBrushColour) {
    const QColor brush(0, 0, 255), ink(255, 0, 0);
    for (const BrushStyle style : {BrushStyle::Solid, BrushStyle::Clear}) {
        Picture picture(80, 40);
        Canvas canvas(picture);
        canvas.setBrushColor(brush);
        canvas.setBrushStyle(style);
        canvas.setFontColor(ink);
        canvas.textOut(5, 7, QStringLiteral("Hi"));
        const QSize extent = canvas.textExtent(QStringLiteral("Hi"));
        ASSERT_GT(extent.width(), 0);
        ASSERT_GT(extent.height(), 0);
        const QRect area(5, 7, extent.width(), extent.height());

        int background = 0, inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor p = picture.pixel(x, y);
                if (!area.contains(x, y)) {
                    ASSERT_EQ(p, black) << "outside the text at " << x << "," << y;
                    continue;
                }
                // Under Solid, the text box is first filled with the brush colour; under Clear,
                // the black picture shows through. The ink is pure red and the brush pure blue, so
                // no pixel in the box may have any green.
                const QColor behind = style == BrushStyle::Solid ? brush : black;
                if (p == behind) ++background;
                if (p.red() > 128) ++inked;
                // Only the ink blended over what is behind it.
                EXPECT_EQ(p.green(), 0) << x << "," << y;
                if (style == BrushStyle::Clear) {
                    EXPECT_EQ(p.blue(), 0) << x << "," << y;
                }
            }
        EXPECT_GT(inked, 4) << "the text shows";
        EXPECT_GT(background, area.width() * area.height() / 2) << "most of the box is what is behind the text";
        // textOut takes its position as arguments and leaves the pen where it was.
        EXPECT_EQ(canvas.penPos(), QPoint(0, 0));
    }
}

TEST(CanvasTest, EmptyPictureIgnoresDrawing) {
    Picture picture;
    Canvas canvas(picture);
    canvas.moveTo(0, 0);
    canvas.lineTo(5, 5);
    canvas.arc(0, 0, 5, 5, 0, 0, 0, 0);
    canvas.draw(0, 0, Picture(3, 3));
    canvas.textOut(0, 0, QStringLiteral("x"));
    EXPECT_TRUE(picture.isNull());
    // On a null picture every drawing call is a no-op that does not throw, yet lineTo still moves
    // the pen to (5,5).
    EXPECT_EQ(canvas.penPos(), QPoint(5, 5));
}
