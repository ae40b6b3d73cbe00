#pragma once
// A 24-bit picture and the canvas that draws on it, pixel-exact.
//
// Lines, arcs and copies are drawn by our own raster routines straight into the
// picture's pixels, so a test can say which pixels a stroke sets: a line stops before
// its end point, the "white" pen mode whitens whatever it touches, an ellipse outline is
// closed, thin and symmetric, and everything is clipped at the picture's edge. Only text
// goes through QPainter.

#include <functional>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace toolkit {

// A bitmap of 24-bit pixels (QImage::Format_RGB888).
class Picture {
public:
    Picture() = default;
    // A picture of the given size filled with `fill`.
    Picture(int width, int height, const QColor& fill = QColor(0, 0, 0));
    // A copy of `image` in 24-bit pixels.
    explicit Picture(const QImage& image);

    // Replaces the pixels with a copy of `image` in 24-bit pixels.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }
    bool isNull() const { return image_.isNull(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }

    // The colour at (x, y); an invalid colour outside the picture.
    QColor pixel(int x, int y) const;

private:
    friend class Canvas;
    QImage image_;
};

enum class PenMode {
    Copy,  // the pen's colour
    White, // white, whatever the pen's colour
};

enum class BrushStyle { Solid, Clear };

// Draws on a picture it refers to (the picture must outlive the canvas). The pen, brush,
// font and current position are the canvas's own state and persist between operations
// and across a change of the picture's pixels.
class Canvas {
public:
    explicit Canvas(Picture& picture);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Picture& picture() { return picture_; }

    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    int penWidth() const { return penWidth_; }
    // Widths below 1 draw as 1.
    void setPenWidth(int width) { penWidth_ = width; }
    PenMode penMode() const { return penMode_; }
    void setPenMode(PenMode mode) { penMode_ = mode; }

    QColor brushColor() const { return brushColor_; }
    void setBrushColor(const QColor& color) { brushColor_ = color; }
    BrushStyle brushStyle() const { return brushStyle_; }
    void setBrushStyle(BrushStyle style) { brushStyle_ = style; }

    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color) { fontColor_ = color; }

    QPoint penPos() const { return penPos_; }
    void moveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Strokes from the current position up to, not including, (x, y) and moves there.
    void lineTo(int x, int y);

    // The part of the outline of the ellipse inscribed in the box (x1, y1)-(x2, y2) (right
    // and bottom edges exclusive) that runs counter-clockwise, as seen on the screen, from
    // the ray through (x3, y3) to the ray through (x4, y4), both rays from the ellipse's
    // centre and both ends included. Equal start and end rays (or an end at the centre) draw
    // the whole outline. The box's corners may come in any order; a box without width or
    // height draws nothing.
    void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    // Copies `source` with its top-left corner at (x, y).
    void draw(int x, int y, const Picture& source);

    // Writes `text` with its top-left corner at (x, y) in the font colour, on the brush
    // colour when the brush is solid.
    void textOut(int x, int y, const QString& text);
    // The size textOut covers for `text`.
    QSize textExtent(const QString& text) const;

    // The colour at (x, y); an invalid colour outside the picture.
    QColor pixel(int x, int y) const { return picture_.pixel(x, y); }

    // Called after every drawing operation (the image control repaints from it).
    std::function<void()> onChange;

private:
    void changed();

    Picture& picture_;
    QColor penColor_{0, 0, 0};
    int penWidth_ = 1;
    PenMode penMode_ = PenMode::Copy;
    QColor brushColor_{255, 255, 255};
    BrushStyle brushStyle_ = BrushStyle::Solid;
    QFont font_;
    QColor fontColor_{0, 0, 0};
    QPoint penPos_{0, 0};
};

} // namespace toolkit
