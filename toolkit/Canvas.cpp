#include "Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QFontMetrics>
#include <QPainter>

namespace toolkit {

namespace {

// Coordinates are ints, so differences need 33 bits and their products 66.
__extension__ typedef __int128 Wide;

// Writes pixels of one colour into a picture, dropping those outside it.
class PixelWriter {
public:
    PixelWriter(QImage& image, const QColor& color)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()),
          r_(static_cast<uchar>(color.red())), g_(static_cast<uchar>(color.green())),
          b_(static_cast<uchar>(color.blue())) {}

    void plot(std::int64_t x, std::int64_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        uchar* p = bits_ + y * stride_ + x * 3;
        p[0] = r_;
        p[1] = g_;
        p[2] = b_;
    }

    // A square of side `size` centred on (x, y); even sizes reach one further right and down.
    void plotSquare(std::int64_t x, std::int64_t y, int size) const {
        if (size <= 1) {
            plot(x, y);
            return;
        }
        for (std::int64_t dy = -(size - 1) / 2; dy <= size / 2; ++dy)
            for (std::int64_t dx = -(size - 1) / 2; dx <= size / 2; ++dx) plot(x + dx, y + dy);
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
    uchar r_, g_, b_;
};

// Smallest i in [lo, hi] with pred(i) true, for a predicate false then true; hi + 1 if none.
template <class Pred>
std::int64_t firstTrue(std::int64_t lo, std::int64_t hi, Pred pred) {
    std::int64_t end = hi + 1;
    while (lo < end) {
        const std::int64_t mid = lo + (end - lo) / 2;
        if (pred(mid)) end = mid;
        else lo = mid + 1;
    }
    return lo;
}

// The Bresenham stroke from (x0, y0) towards (x1, y1), end point excluded. Step i sets the
// pixel at i along the major axis and at round(i * minor / major) along the other (halves
// away from the start), so a long line far outside the picture costs only the steps that
// can be seen.
void strokeLine(const PixelWriter& out, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                int penSize) {
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t adx = std::abs(dx), ady = std::abs(dy);
    const bool xMajor = adx >= ady;
    const std::int64_t steps = xMajor ? adx : ady;
    if (steps == 0) return;
    const std::int64_t minorLength = xMajor ? ady : adx;
    const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int majorDir = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int minorDir = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const auto minorOffset = [&](std::int64_t i) {
        return static_cast<std::int64_t>((Wide(2) * i * minorLength + steps) / (Wide(2) * steps));
    };

    // Centres whose brush square can touch the picture.
    const std::int64_t below = penSize / 2, above = (penSize - 1) / 2;
    const std::int64_t majorLo = -below, majorHi = (xMajor ? out.width() : out.height()) - 1 + above;
    const std::int64_t minorLo = -below, minorHi = (xMajor ? out.height() : out.width()) - 1 + above;

    // Steps whose major coordinate is inside.
    std::int64_t first = 0, last = steps - 1;
    if (majorDir > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    if (first > last) return;
    // The minor offset grows with i: the inside ones form one run.
    const std::int64_t offsetLo = minorDir > 0 ? minorLo - minor0 : minor0 - minorHi;
    const std::int64_t offsetHi = minorDir > 0 ? minorHi - minor0 : minor0 - minorLo;
    first = firstTrue(first, last, [&](std::int64_t i) { return minorOffset(i) >= offsetLo; });
    last = firstTrue(first, last, [&](std::int64_t i) { return minorOffset(i) > offsetHi; }) - 1;

    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + majorDir * i;
        const std::int64_t minor = minor0 + minorDir * minorOffset(i);
        if (xMajor) out.plotSquare(major, minor, penSize);
        else out.plotSquare(minor, major, penSize);
    }
}

// Which outline pixels an arc keeps: those whose direction from the centre lies in the
// counter-clockwise sweep (y up) from the start ray to the end ray, both rays included.
// Vectors are in doubled pixel units so that a centre between pixels stays integral.
class Sweep {
public:
    Sweep(std::int64_t sx, std::int64_t sy, std::int64_t ex, std::int64_t ey)
        : sx_(sx), sy_(sy), ex_(ex), ey_(ey) {
        const Wide turn = cross(sx, sy, ex, ey);
        const Wide along = Wide(sx) * ex + Wide(sy) * ey;
        const bool degenerate = (sx == 0 && sy == 0) || (ex == 0 && ey == 0);
        if (degenerate || (turn == 0 && along > 0)) kind_ = Kind::Full;
        else if (turn > 0) kind_ = Kind::UnderHalf;
        else if (turn < 0) kind_ = Kind::OverHalf;
        else kind_ = Kind::Half;
    }

    bool contains(std::int64_t px, std::int64_t py) const {
        switch (kind_) {
        case Kind::Full: return true;
        case Kind::UnderHalf: return cross(sx_, sy_, px, py) >= 0 && cross(px, py, ex_, ey_) >= 0;
        case Kind::OverHalf: return cross(sx_, sy_, px, py) >= 0 || cross(px, py, ex_, ey_) >= 0;
        case Kind::Half: return cross(sx_, sy_, px, py) >= 0;
        }
        return true;
    }

private:
    enum class Kind { Full, UnderHalf, OverHalf, Half };
    static Wide cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
        return Wide(ax) * by - Wide(ay) * bx;
    }
    std::int64_t sx_, sy_, ex_, ey_;
    Kind kind_ = Kind::Full;
};

// Drops a path pixel whose neighbours on the path already touch each other, so the
// outline stays one pixel thin where the walk turns a corner. The path's ends are kept.
template <class Emit>
class Thinner {
public:
    explicit Thinner(Emit plot) : emit_(plot) {}

    void push(std::int64_t i, std::int64_t j) {
        if (count_ == 0) {
            emit_(i, j);
            ai_ = i, aj_ = j, count_ = 1;
        } else if (count_ == 1) {
            bi_ = i, bj_ = j, count_ = 2;
        } else if (std::abs(i - ai_) <= 1 && std::abs(j - aj_) <= 1) {
            bi_ = i, bj_ = j;
        } else {
            emit_(bi_, bj_);
            ai_ = bi_, aj_ = bj_;
            bi_ = i, bj_ = j;
        }
    }

    void finish() {
        if (count_ == 2) emit_(bi_, bj_);
        count_ = 0;
    }

private:
    Emit emit_;
    int count_ = 0;
    std::int64_t ai_ = 0, aj_ = 0, bi_ = 0, bj_ = 0;
};

} // namespace

// ---- Picture ----------------------------------------------------------------------------

Picture::Picture(int width, int height, const QColor& fill) {
    if (width <= 0 || height <= 0) return;
    image_ = QImage(width, height, QImage::Format_RGB888);
    image_.fill(fill);
}

Picture::Picture(const QImage& image) { setImage(image); }

void Picture::setImage(const QImage& image) {
    image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB888);
}

QColor Picture::pixel(int x, int y) const {
    if (!contains(x, y)) return QColor();
    const uchar* p = image_.constScanLine(y) + x * 3;
    return QColor(p[0], p[1], p[2]);
}

// ---- Canvas -----------------------------------------------------------------------------

Canvas::Canvas(Picture& picture) : picture_(picture) {}

void Canvas::changed() {
    if (onChange) onChange();
}

void Canvas::lineTo(int x, int y) {
    const QPoint from = penPos_;
    penPos_ = QPoint(x, y);
    if (picture_.isNull()) return;
    const PixelWriter out(picture_.image_, penMode_ == PenMode::White ? QColor(255, 255, 255) : penColor_);
    strokeLine(out, from.x(), from.y(), x, y, std::max(penWidth_, 1));
    changed();
}

// The outline is walked over one quadrant, from the top of the ellipse to its right end,
// and mirrored into the other three, so it is symmetric by construction. In doubled
// units the ellipse through the centres of the box's outer pixels is
//   X^2 B^2 + Y^2 A^2 = A^2 B^2,   A = width - 1, B = height - 1,
// where X, Y are doubled offsets from the centre (odd when the centre lies between
// pixels). Each step moves right, down or diagonally, whichever lands nearest to the
// curve, giving an 8-connected path; a corner pixel the path does not need is dropped.
void Canvas::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const std::int64_t w = std::int64_t(x2) - x1, h = std::int64_t(y2) - y1;
    if (w == 0 || h == 0 || picture_.isNull()) return;

    const std::int64_t centreX2 = std::int64_t(x1) + x2 - 1, centreY2 = std::int64_t(y1) + y2 - 1;
    const Sweep sweep(2 * std::int64_t(x3) - centreX2, centreY2 - 2 * std::int64_t(y3),
                      2 * std::int64_t(x4) - centreX2, centreY2 - 2 * std::int64_t(y4));
    const PixelWriter out(picture_.image_, penMode_ == PenMode::White ? QColor(255, 255, 255) : penColor_);
    const int penSize = std::max(penWidth_, 1);

    // Quadrant step (i, j) is column right0 + i and row bottom0 + j; mirrors run the other way.
    const std::int64_t right0 = x1 + w / 2, bottom0 = y1 + h / 2;
    const std::int64_t iLast = (w - 1) / 2, jFirst = (h - 1) / 2;
    const std::int64_t xOdd = 1 - w % 2, yOdd = 1 - h % 2;
    const long double a2 = static_cast<long double>(w - 1), b2 = static_cast<long double>(h - 1);
    const long double aa = a2 * a2, bb = b2 * b2, aabb = aa * bb;
    const auto residual = [&](std::int64_t i, std::int64_t j) {
        const long double x = static_cast<long double>(2 * i + xOdd), y = static_cast<long double>(2 * j + yOdd);
        const long double f = x * x * bb + y * y * aa - aabb;
        return f < 0 ? -f : f;
    };

    const auto plotMirrored = [&](std::int64_t i, std::int64_t j) {
        const std::int64_t right = right0 + i, left = centreX2 - right;
        const std::int64_t lower = bottom0 + j, upper = centreY2 - lower;
        for (const std::int64_t px : {right, left})
            for (const std::int64_t py : {lower, upper})
                if (sweep.contains(2 * px - centreX2, centreY2 - 2 * py)) out.plotSquare(px, py, penSize);
    };
    Thinner thin(plotMirrored);

    // On an axis of symmetry the path must cross rather than run along it, or the mirrored
    // halves would meet in a spur or a 2 x 2 block: it leaves the top column sideways
    // (unless the ellipse is one column wide) and reaches the middle row only at its end.
    const auto allowed = [&](std::int64_t ni, std::int64_t nj, std::int64_t fromI) {
        if (ni > iLast || nj < 0) return false;
        if (ni == fromI && fromI == 0 && iLast > 0) return false;
        if (nj == 0 && ni < iLast && jFirst > 0) return false;
        return true;
    };
    std::int64_t i = 0, j = jFirst;
    thin.push(i, j);
    while (i < iLast || j > 0) {
        std::int64_t bestI = -1, bestJ = -1;
        long double best = 0;
        for (const auto& [ni, nj] : {std::pair{i + 1, j - 1}, std::pair{i + 1, j}, std::pair{i, j - 1}}) {
            if (!allowed(ni, nj, i)) continue;
            const long double f = residual(ni, nj);
            if (bestI < 0 || f < best) best = f, bestI = ni, bestJ = nj;
        }
        i = bestI, j = bestJ;
        thin.push(i, j);
    }
    thin.finish();
    changed();
}

void Canvas::draw(int x, int y, const Picture& source) {
    if (picture_.isNull() || source.isNull()) return;
    // Holding the source's pixels first makes drawing a picture onto itself copy the old
    // pixels: writing to the target then detaches it.
    const QImage from = source.image_;
    QImage& to = picture_.image_;
    const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + from.width(), to.width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + from.height(), to.height());
    if (left >= right || top >= bottom) return;
    const std::size_t bytes = static_cast<std::size_t>(right - left) * 3;
    for (std::int64_t row = top; row < bottom; ++row) {
        const uchar* src = from.constScanLine(static_cast<int>(row - y)) + (left - x) * 3;
        std::memcpy(to.scanLine(static_cast<int>(row)) + left * 3, src, bytes);
    }
    changed();
}

QSize Canvas::textExtent(const QString& text) const {
    const QFontMetrics metrics = picture_.isNull() ? QFontMetrics(font_) : QFontMetrics(font_, &picture_.image_);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void Canvas::textOut(int x, int y, const QString& text) {
    if (picture_.isNull()) return;
    const QFontMetrics metrics(font_, &picture_.image_);
    QPainter painter(&picture_.image_);
    painter.setFont(font_);
    if (brushStyle_ == BrushStyle::Solid)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), brushColor_);
    painter.setPen(fontColor_);
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    changed();
}

} // namespace toolkit
