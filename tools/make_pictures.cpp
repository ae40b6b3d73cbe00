// Draws the program icon and the button glyphs into resources/.
// Run once after changing a picture: build/tools/make_pictures resources/

#include <cmath>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// A square RGBA image cleared to transparent, so every pixel left unpainted stays see-through in
// the saved PNG.
QImage canvas(int size) {
    QImage img(size, size, QImage::Format_RGBA8888);
    img.fill(Qt::transparent);
    return img;
}

// Ten vertices alternate between the outer and inner radius, starting straight up at −π/2 and
// stepping 36° (π/5), so even i give the five points and odd i the notches between them.
void star(QPainter& p, QPointF c, double outer, double inner, const QColor& fill) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    path.closeSubpath();
    p.setPen(QPen(fill.darker(160), 0.8));
    p.setBrush(fill);
    p.drawPath(path);
}

// A parabolic dish on its mount, looking up to the left, in a box of `s` pixels.
void dish(QPainter& p, double s, const QColor& body) {
    // save/restore keeps the scale, translation and rotation below from leaking into the caller's
    // later drawing.
    p.save();
    // The dish is designed in a 120-unit box; s = 16 scales it by about 0.133, and the 3-unit pens
    // shrink with it.
    p.scale(s / 120.0, s / 120.0);
    p.setPen(QPen(body.darker(150), 3));
    p.setBrush(body.darker(120));
    p.drawRect(QRectF(52, 78, 16, 30));                     // pedestal
    p.drawRect(QRectF(34, 106, 52, 8));                     // base
    // Rotating the painter −35° about (60, 70) tips the bowl's opening up to the left, while the
    // pedestal, already drawn, stays upright.
    p.translate(60, 70);
    p.rotate(-35);
    QPainterPath bowl;
    bowl.moveTo(-44, -6);
    // A quadratic curve from rim to rim with its control point below sags into the bowl; the
    // straight line back closes the rim.
    bowl.quadTo(0, 38, 44, -6);
    bowl.lineTo(-44, -6);
    p.setBrush(body);
    p.setPen(QPen(body.darker(170), 3));
    p.drawPath(bowl);
    p.setPen(QPen(body.darker(170), 3));
    p.drawLine(QPointF(-30, -3), QPointF(0, -44));          // feed legs
    p.drawLine(QPointF(30, -3), QPointF(0, -44));
    p.setBrush(QColor(220, 60, 40));
    // The horn sits at the point where the two feed legs meet, drawn after them so it covers their
    // ends.
    p.drawEllipse(QPointF(0, -46), 6, 6);                   // feed horn
    p.restore();
}

bool save(const QImage& img, const QDir& dir, const char* name) {
    // Returns false when the PNG cannot be written; the directory itself is not created here.
    return img.save(dir.filePath(QString::fromLatin1(name)), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The first argument names the output directory; without it, a relative "resources" is
    // resolved against the working directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources"));
    // Each picture is still attempted after a failure; &= only remembers that one failed.
    bool ok = true;

    { // Program icon: a dish under a night sky.
        QImage img = canvas(120);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient sky(QPointF(60, 40), 80);
        sky.setColorAt(0, QColor(40, 60, 130));
        sky.setColorAt(1, QColor(8, 12, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        // The rounded square is inset 2 px, leaving a transparent margin around the icon.
        p.drawRoundedRect(QRectF(2, 2, 116, 116), 18, 18);
        const QPointF stars[] = {{18, 20}, {34, 12}, {96, 18}, {104, 44}, {22, 52}, {84, 8}, {70, 26}};
        p.setBrush(QColor(255, 255, 230));
        for (QPointF s : stars) p.drawEllipse(s, 1.6, 1.6);
        star(p, QPointF(92, 30), 9, 3.8, QColor(255, 230, 90));
        // Drawn last at s = 120, so the scale is 1 and the dish covers the sky and stars.
        dish(p, 120, QColor(225, 228, 235));
        ok &= save(img, out, "icon.png");
    }
    { // Mount button: a small dish.
        QImage img = canvas(16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        dish(p, 16, QColor(90, 100, 120));
        ok &= save(img, out, "glyph_mount.png");
    }
    { // Sky Map button: a chart with a grid and a star.
        QImage img = canvas(16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 40, 90), 1));
        p.setBrush(QColor(20, 30, 70));
        // Half-pixel coordinates put the 1 px outline on pixel centres, so it stays sharp under
        // antialiasing.
        p.drawRect(QRectF(0.5, 2.5, 15, 11));
        p.setPen(QPen(QColor(90, 110, 170), 0.6));
        // Lines at 5.5 and 10.5 split the chart into three columns; the line at y = 8 halves it.
        for (double x : {5.5, 10.5}) p.drawLine(QPointF(x, 3), QPointF(x, 13));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        star(p, QPointF(8, 8), 4, 1.7, QColor(255, 230, 90));
        ok &= save(img, out, "glyph_skymap.png");
    }
    { // Star finder button.
        QImage img = canvas(16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The centre is lowered half a pixel because a five-point star is not vertically
        // symmetric: the top point lands at y = 1 and the lower points at about 8.5 + 7.5 × sin
        // 54° ≈ 14.6.
        star(p, QPointF(8, 8.5), 7.5, 3.1, QColor(255, 215, 0));
        ok &= save(img, out, "glyph_star.png");
    }
    { // Antenna finder button: a small figure.
        QImage img = canvas(16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(QPointF(8, 3.5), 2.5, 2.5);
        // Round caps give the body, arms and legs soft ends; the legs stop at y = 15, inside the
        // 16 px canvas.
        p.setPen(QPen(QColor(30, 90, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 6.5), QPointF(8, 10.5));   // body
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));   // arms
        p.drawLine(QPointF(8, 10.5), QPointF(5, 15));    // legs
        p.drawLine(QPointF(8, 10.5), QPointF(11, 15));
        ok &= save(img, out, "glyph_figure.png");
    }
    // The exit status is 1 if any picture failed to save.
    return ok ? 0 : 1;
}
