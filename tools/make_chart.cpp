// Draws the whole-sky chart behind the sky map window from the Yale Bright Star Catalogue and
// the constellation figures that Debian's xplanet package ships.
// Run once after changing the picture:
//   build/tools/make_chart /usr/share/xplanet/stars/BSC /usr/share/xplanet/arcs/constellations resources/SkyChart.png
//
// The window draws its overlays with its own position-to-pixel mapping, so everything here is
// placed with exactly that mapping (pixelOf) or with its continuous form (pointOf).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

constexpr int chartWidth = 942;
constexpr int chartHeight = 485;
constexpr double columnsPerHour = 942.0 / 24.0;   // 39.25
constexpr double rowsPerDegree = 485.0 / 180.0;
constexpr int equatorRow = 242;
constexpr double faintestMagnitude = 5.5;
constexpr double degToRad = M_PI / 180.0;

// The window's mapping, truncating toward zero as it does.
struct Pixel { int column, row; };
Pixel pixelOf(double raHours, double decDegrees) {
    return {chartWidth - static_cast<int>(std::trunc(raHours * columnsPerHour)),
            static_cast<int>(std::trunc(equatorRow - decDegrees * rowsPerDegree))};
}

// The same mapping without truncation, in painter coordinates where pixel (c, r) covers
// [c, c+1) x [r, r+1): a position lands in the pixel that pixelOf gives (at most on its edge).
QPointF pointOf(double raHours, double decDegrees) {
    return {chartWidth + 1 - raHours * columnsPerHour, equatorRow - decDegrees * rowsPerDegree};
}
QPointF centreOf(Pixel p) { return {p.column + 0.5, p.row + 0.5}; }

// Inverse of pointOf, for a pixel's centre.
void positionOf(int column, int row, double& raHours, double& decDegrees) {
    raHours = (chartWidth + 1 - (column + 0.5)) / columnsPerHour;
    decDegrees = (equatorRow - (row + 0.5)) / rowsPerDegree;
}

struct Vec3 { double x, y, z; };
Vec3 unitVector(double raHours, double decDegrees) {
    const double a = raHours * 15 * degToRad, d = decDegrees * degToRad;
    return {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}
void toRaDec(const Vec3& v, double& raHours, double& decDegrees) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    decDegrees = std::asin(v.z / n) / degToRad;
    raHours = std::atan2(v.y, v.x) / degToRad / 15;
    if (raHours < 0) raHours += 24;
}

// Galactic latitude and longitude (degrees) of a J2000 position: the IAU 1958 system
// referred to J2000 (north galactic pole RA 192.85948, DEC 27.12825, l of the NCP 122.93192).
void galactic(double raHours, double decDegrees, double& l, double& b) {
    constexpr double poleRa = 192.85948 * degToRad, poleDec = 27.12825 * degToRad;
    constexpr double ncpLongitude = 122.93192;
    const double a = raHours * 15 * degToRad, d = decDegrees * degToRad;
    const double sinB = std::sin(d) * std::sin(poleDec) + std::cos(d) * std::cos(poleDec) * std::cos(a - poleRa);
    b = std::asin(std::clamp(sinB, -1.0, 1.0)) / degToRad;
    const double y = std::cos(d) * std::sin(a - poleRa);
    const double x = std::sin(d) * std::cos(poleDec) - std::cos(d) * std::sin(poleDec) * std::cos(a - poleRa);
    l = ncpLongitude - std::atan2(y, x) / degToRad;
    l = std::fmod(l + 720, 360);
}

double angularDistanceDeg(double ra1, double dec1, double ra2, double dec2) {
    const Vec3 u = unitVector(ra1, dec1), v = unitVector(ra2, dec2);
    return std::acos(std::clamp(u.x * v.x + u.y * v.y + u.z * v.z, -1.0, 1.0)) / degToRad;
}

// ---- data files ----

struct Star {
    double ra, dec, mag;
    std::string constellation;   // IAU abbreviation from the catalogue name, may be empty
};

// xplanet's BSC: `dec ra mag "name" BSN HD SAO`, '#' comments; the name is the catalogue's
// ten-character Flamsteed/Bayer field whose last three characters are the constellation.
std::vector<Star> readStars(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    std::vector<Star> stars;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
        const QStringList fields = trimmed.split(' ', Qt::SkipEmptyParts);
        if (fields.size() < 3) continue;
        Star s{fields[1].toDouble(), fields[0].toDouble(), fields[2].toDouble(), {}};
        const qsizetype open = line.indexOf('"'), close = line.indexOf('"', open + 1);
        if (open >= 0 && close > open) {
            const QString name = line.mid(open + 1, close - open - 1);
            if (name.size() >= 3) s.constellation = name.right(3).trimmed().toStdString();
            if (s.constellation.size() != 3) s.constellation.clear();
        }
        stars.push_back(std::move(s));
    }
    return stars;
}

struct Arc {
    double dec1, ra1, dec2, ra2;
    std::string name1, name2;   // star names from the comment, e.g. "And Gamma1-57" or "Mirach"
    std::string constellation;
};

// xplanet's arcs file: `dec1 ra1 dec2 ra2 [key=value...] # name1,name2`, RA in hours.
std::vector<Arc> readArcs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    std::vector<Arc> arcs;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype hash = line.indexOf('#');
        const QString data = (hash >= 0 ? line.left(hash) : line).trimmed();
        if (data.isEmpty()) continue;
        const QStringList fields = data.split(' ', Qt::SkipEmptyParts);
        if (fields.size() < 4) continue;
        Arc a{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), {}, {}, {}};
        if (hash >= 0) {
            const QStringList names = line.mid(hash + 1).split(',');
            if (names.size() == 2) {
                a.name1 = names[0].trimmed().toStdString();
                a.name2 = names[1].trimmed().toStdString();
            }
        }
        arcs.push_back(std::move(a));
    }
    return arcs;
}

const std::set<std::string>& iauAbbreviations() {
    static const std::set<std::string> names = {
        "And", "Ant", "Aps", "Aqr", "Aql", "Ara", "Ari", "Aur", "Boo", "Cae", "Cam", "Cnc", "CVn",
        "CMa", "CMi", "Cap", "Car", "Cas", "Cen", "Cep", "Cet", "Cha", "Cir", "Col", "Com", "CrA",
        "CrB", "Crv", "Crt", "Cru", "Cyg", "Del", "Dor", "Dra", "Equ", "Eri", "For", "Gem", "Gru",
        "Her", "Hor", "Hya", "Hyi", "Ind", "Lac", "Leo", "LMi", "Lep", "Lib", "Lup", "Lyn", "Lyr",
        "Men", "Mic", "Mon", "Mus", "Nor", "Oct", "Oph", "Ori", "Pav", "Peg", "Per", "Phe", "Pic",
        "Psc", "PsA", "Pup", "Pyx", "Ret", "Sge", "Sgr", "Sco", "Scl", "Sct", "Ser", "Sex", "Tau",
        "Tel", "Tri", "TrA", "Tuc", "UMa", "UMi", "Vel", "Vir", "Vol", "Vul"};
    return names;
}

// "And Gamma1-57" names its constellation; a proper name ("Mirach") does not.
std::string abbreviationInName(const std::string& name) {
    const std::string head = name.substr(0, name.find(' '));
    return iauAbbreviations().count(head) ? head : std::string();
}

// The catalogue star an arc end point stands for. The figures' coordinates differ from the
// catalogue's by up to a few hundredths of a degree, and a bright star may have a faint
// companion closer than that: take the brightest within 0.05 deg, else the nearest within 0.3.
const Star* catalogueStar(const std::vector<Star>& stars, double ra, double dec) {
    const Star* brightest = nullptr;
    const Star* nearest = nullptr;
    double nearestDistance = 0.3;
    for (const Star& s : stars) {
        if (std::abs(s.dec - dec) > 0.3) continue;
        const double distance = angularDistanceDeg(s.ra, s.dec, ra, dec);
        if (distance <= 0.05 && (!brightest || s.mag < brightest->mag)) brightest = &s;
        if (distance <= nearestDistance) {
            nearest = &s;
            nearestDistance = distance;
        }
    }
    return brightest ? brightest : nearest;
}

// Each figure line gets its constellation from the comment's names; a line between two
// proper-named stars takes it from the catalogue names of its end points, and where those
// differ (a star shared by two figures) from the line before it, as the file lists each
// figure's lines together. End points are snapped onto the catalogue stars so lines meet dots.
void resolveArcs(std::vector<Arc>& arcs, const std::vector<Star>& stars) {
    std::string previous;
    double worst = 0;
    for (Arc& a : arcs) {
        const Star* s1 = catalogueStar(stars, a.ra1, a.dec1);
        const Star* s2 = catalogueStar(stars, a.ra2, a.dec2);
        for (auto [s, ra, dec] : {std::tuple{s1, &a.ra1, &a.dec1}, std::tuple{s2, &a.ra2, &a.dec2}}) {
            if (!s) continue;
            worst = std::max(worst, angularDistanceDeg(s->ra, s->dec, *ra, *dec));
            *ra = s->ra;
            *dec = s->dec;
        }
        std::string c1 = abbreviationInName(a.name1), c2 = abbreviationInName(a.name2);
        if (c1.empty() && c2.empty()) {
            c1 = s1 ? s1->constellation : std::string();
            c2 = s2 ? s2->constellation : std::string();
        }
        if (c1 == c2 || c2.empty()) a.constellation = c1;
        else if (c1.empty()) a.constellation = c2;
        else a.constellation = (c2 == previous) ? c2 : c1;
        if (a.constellation.empty()) a.constellation = previous;
        previous = a.constellation;
    }
    std::fprintf(stderr, "%zu figure lines, end points snapped by at most %.3f deg\n", arcs.size(), worst);
}

// ---- the Milky Way ----

// Smooth lattice noise in [0, 1], periodic in x with `period` cells.
double latticeValue(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}
double valueNoise(double x, double y, int period, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = latticeValue(ix, iy, period, seed), b = latticeValue(ix + 1, iy, period, seed);
    const double c = latticeValue(ix, iy + 1, period, seed), d = latticeValue(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}
// Clumps on scales of 8, 4 and 2 degrees of galactic longitude and latitude.
double clumps(double l, double b) {
    double sum = 0, weight = 0, amplitude = 1;
    int cells = 45;
    for (uint32_t octave = 0; octave < 3; ++octave, cells *= 2, amplitude *= 0.55) {
        const double cellDeg = 360.0 / cells;
        sum += amplitude * valueNoise(l / cellDeg, (b + 90) / cellDeg, cells, octave + 1);
        weight += amplitude;
    }
    return sum / weight;
}

double gauss(double x, double width) { return std::exp(-(x / width) * (x / width)); }

// Relative surface brightness of the Milky Way (0..~1) at a J2000 position.
double milkyWay(double raHours, double decDegrees) {
    double l, b;
    galactic(raHours, decDegrees, l, b);
    const double lc = l > 180 ? l - 360 : l;     // longitude around the galactic centre
    const double width = 10 + 5 * gauss(lc, 35);  // the band swells toward the centre
    double band = gauss(b, width) * (0.5 + 0.5 * gauss(lc, 70) + 0.2 * gauss(lc - 75, 20));
    band += 0.35 * gauss(lc, 12) * gauss(b + 2, 9);                      // bulge
    // The dark Great Rift, from Cygnus down to Sagittarius, just north of the plane.
    const double rift = 0.6 * gauss(b - 2.5, 3.5) * gauss(lc - 40, 40) + 0.35 * gauss(b - 18, 5) * gauss(lc - 2, 10);
    band *= 1 - std::min(rift, 0.8);
    band *= 0.4 + 1.2 * clumps(l, b);
    // The Magellanic Clouds.
    band += 0.55 * gauss(angularDistanceDeg(raHours, decDegrees, 5.393, -69.76), 4.5);
    band += 0.35 * gauss(angularDistanceDeg(raHours, decDegrees, 0.878, -72.83), 2.2);
    return band;
}

// ---- drawing ----

const QColor skyColor(2, 4, 12);
const QColor milkyWayColor(44, 64, 124);          // at full brightness, added to the sky
const QColor reachTint(70, 150, 90);
const QColor reachEdgeColor(60, 120, 72);
const QColor gridColor(38, 48, 72);
const QColor equatorColor(110, 100, 150);
const QColor gridLabelColor(120, 130, 160);
const QColor figureColor(58, 92, 132);
const QColor figureLabelColor(110, 150, 175);

void paintSky(QImage& img) {
    for (int row = 0; row < chartHeight; ++row) {
        uchar* line = img.scanLine(row);
        for (int column = 0; column < chartWidth; ++column) {
            double ra, dec;
            positionOf(column, row, ra, dec);
            const double k = std::min(milkyWay(ra, dec), 1.3);
            line[3 * column + 0] = static_cast<uchar>(std::min(255.0, skyColor.red() + k * milkyWayColor.red()));
            line[3 * column + 1] = static_cast<uchar>(std::min(255.0, skyColor.green() + k * milkyWayColor.green()));
            line[3 * column + 2] = static_cast<uchar>(std::min(255.0, skyColor.blue() + k * milkyWayColor.blue()));
        }
    }
}

// The declination band the station can reach, a faint tint with thin edges.
void paintReachableBand(QPainter& p) {
    const int top = pixelOf(0, 37).row, bottom = pixelOf(0, -2).row;
    QColor fill = reachTint;
    fill.setAlphaF(0.12);
    p.fillRect(QRect(0, top, chartWidth, bottom - top + 1), fill);
    QColor edge = reachEdgeColor;
    edge.setAlphaF(0.8);
    p.fillRect(QRect(0, top, chartWidth, 1), edge);
    p.fillRect(QRect(0, bottom, chartWidth, 1), edge);
}

void paintGrid(QPainter& p) {
    for (int h = 2; h < 24; h += 2) {
        const int column = pixelOf(h, 0).column;
        p.fillRect(QRect(column, 0, 1, chartHeight), gridColor);
    }
    for (int d = -60; d <= 60; d += 30) {
        if (d == 0) continue;
        p.fillRect(QRect(0, pixelOf(0, d).row, chartWidth, 1), gridColor);
    }
    for (int column = 0; column < chartWidth; column += 4) {   // dotted equator
        p.fillRect(QRect(column, equatorRow, 2, 1), equatorColor);
    }
}

// Drawn last, so no figure line crosses them.
void paintGridLabels(QPainter& p, const QFont& font) {
    p.setFont(font);
    p.setPen(gridLabelColor);
    const QFontMetricsF metrics(font);
    // Hours along the top and bottom edges, right of each meridian.
    for (int h = 0; h <= 24; h += 2) {
        const QString text = QString::number(h) + "h";
        const double width = metrics.horizontalAdvance(text);
        double x = pixelOf(h, 0).column + 3;
        if (x + width > chartWidth - 1) x = chartWidth - 2 - width;
        p.drawText(QPointF(x, metrics.ascent() + 1), text);
        p.drawText(QPointF(x, chartHeight - metrics.descent() - 2), text);
    }
    // Declinations along the left and right edges, just above each parallel.
    for (int d = -60; d <= 60; d += 30) {
        const QString text = d > 0 ? QString("+%1").arg(d) : QString::number(d);
        const double y = pixelOf(0, d).row - 2;
        p.drawText(QPointF(3, y), text);
        p.drawText(QPointF(chartWidth - 3 - metrics.horizontalAdvance(text), y), text);
    }
}

// Draws `draw` at x offsets -W, 0, +W so figures crossing 0h/24h continue on the other edge.
template <typename Draw> void wrapped(QPainter& p, Draw draw) {
    for (int shift : {-chartWidth, 0, chartWidth}) {
        p.save();
        p.translate(shift, 0);
        draw();
        p.restore();
    }
}

// A figure line follows its great circle; the chart is far from conformal near the poles.
QPainterPath figurePath(const Arc& a) {
    const Vec3 u = unitVector(a.ra1, a.dec1), v = unitVector(a.ra2, a.dec2);
    const double angle = std::acos(std::clamp(u.x * v.x + u.y * v.y + u.z * v.z, -1.0, 1.0));
    const int steps = std::max(1, static_cast<int>(angle / degToRad));
    QPainterPath path(centreOf(pixelOf(a.ra1, a.dec1)));
    double lastRa = a.ra1;
    for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double w1 = std::sin((1 - t) * angle) / std::sin(angle), w2 = std::sin(t * angle) / std::sin(angle);
        double ra, dec;
        toRaDec({w1 * u.x + w2 * v.x, w1 * u.y + w2 * v.y, w1 * u.z + w2 * v.z}, ra, dec);
        while (ra - lastRa > 12) ra -= 24;   // keep the path continuous across 0h/24h
        while (lastRa - ra > 12) ra += 24;
        path.lineTo(pointOf(ra, dec));
        lastRa = ra;
    }
    double ra2 = a.ra2;
    while (ra2 - lastRa > 12) ra2 -= 24;
    while (lastRa - ra2 > 12) ra2 += 24;
    const QPointF end = centreOf(pixelOf(a.ra2, a.dec2));
    path.lineTo(end.x() + (a.ra2 - ra2) * columnsPerHour, end.y());
    return path;
}

void paintFigures(QPainter& p, const std::vector<Arc>& arcs) {
    p.setPen(QPen(figureColor, 0.9));
    p.setBrush(Qt::NoBrush);
    for (const Arc& a : arcs) {
        const QPainterPath path = figurePath(a);
        wrapped(p, [&] { p.drawPath(path); });
    }
}

struct Label {
    QString text;
    double ra, dec;   // centre of the figure, or of one separate part of it
};

double angleBetweenDeg(const Vec3& u, const Vec3& v) {
    const double nu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), nv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::acos(std::clamp((u.x * v.x + u.y * v.y + u.z * v.z) / (nu * nv), -1.0, 1.0)) / degToRad;
}

// One label per figure at the centre of its stars (mean of their unit vectors); a figure whose
// lines fall into large parts far apart (Serpens, Eridanus) gets a label on each.
std::vector<Label> figureLabels(const std::vector<Arc>& arcs) {
    std::map<std::string, std::vector<const Arc*>> figures;
    for (const Arc& a : arcs) figures[a.constellation].push_back(&a);
    std::vector<Label> labels;
    for (const auto& [name, lines] : figures) {
        // Connected parts: lines sharing an end point (end points are snapped, so exact).
        std::vector<size_t> parent(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) parent[i] = i;
        const auto root = [&](size_t i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        const auto shares = [](const Arc* a, const Arc* b) {
            const auto same = [](double r1, double d1, double r2, double d2) { return r1 == r2 && d1 == d2; };
            return same(a->ra1, a->dec1, b->ra1, b->dec1) || same(a->ra1, a->dec1, b->ra2, b->dec2) ||
                   same(a->ra2, a->dec2, b->ra1, b->dec1) || same(a->ra2, a->dec2, b->ra2, b->dec2);
        };
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (shares(lines[i], lines[j])) parent[root(i)] = root(j);
        std::map<size_t, Vec3> sums;
        std::map<size_t, int> sizes;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Vec3 u = unitVector(lines[i]->ra1, lines[i]->dec1), v = unitVector(lines[i]->ra2, lines[i]->dec2);
            Vec3& c = sums[root(i)];
            c = {c.x + u.x + v.x, c.y + u.y + v.y, c.z + u.z + v.z};
            ++sizes[root(i)];
        }
        // Stray lines and parts near the largest one belong to its label.
        const size_t largest = std::max_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
                                   return a.second < b.second;
                               })->first;
        Vec3 main = sums[largest];
        std::vector<Vec3> centres;
        for (const auto& [id, c] : sums) {
            if (id == largest) continue;
            if (sizes[id] >= 3 && angleBetweenDeg(c, sums[largest]) > 25) centres.push_back(c);
            else main = {main.x + c.x, main.y + c.y, main.z + c.z};
        }
        centres.push_back(main);
        for (const Vec3& c : centres) {
            Label label{QString::fromStdString(name), 0, 0};
            toRaDec(c, label.ra, label.dec);
            labels.push_back(label);
        }
    }
    return labels;
}

// Places each label near its centre where it covers the least of the stars and figure lines
// drawn in `obstacles` and no other label, then draws it.
void paintFigureLabels(QPainter& p, const std::vector<Label>& labels, const QImage& obstacles, const QFont& font) {
    const QFontMetricsF metrics(font);
    const auto cover = [&](const QRect& r) {
        long sum = 0;
        for (int y = std::max(0, r.top()); y <= std::min(chartHeight - 1, r.bottom()); ++y) {
            const uchar* line = obstacles.constScanLine(y);
            for (int x = std::max(0, r.left()); x <= std::min(chartWidth - 1, r.right()); ++x) sum += line[x];
        }
        return sum;
    };
    const int h = static_cast<int>(std::ceil(metrics.ascent()));
    std::vector<QRect> placed;
    p.setFont(font);
    p.setPen(figureLabelColor);
    for (const Label& label : labels) {
        const QPointF at = pointOf(label.ra, label.dec);
        const int w = static_cast<int>(std::ceil(metrics.horizontalAdvance(label.text)));
        double best = 1e18;
        QRect bestRect;
        for (int dy = -12; dy <= 12; dy += 2) {
            for (int dx = -16; dx <= 16; dx += 2) {
                QRect r(static_cast<int>(at.x()) - w / 2 + dx, static_cast<int>(at.y()) - h / 2 + dy, w, h);
                r.moveLeft(std::clamp(r.left(), 2, chartWidth - 2 - w));
                r.moveTop(std::clamp(r.top(), 12, chartHeight - 13 - h));
                double cost = static_cast<double>(cover(r.adjusted(-1, -1, 1, 1))) + 12.0 * (dx * dx + dy * dy);
                for (const QRect& other : placed) {
                    if (other.adjusted(-2, -2, 2, 2).intersects(r)) cost += 1e9;
                }
                if (cost < best) {
                    best = cost;
                    bestRect = r;
                }
            }
        }
        placed.push_back(bestRect);
        p.drawText(QPointF(bestRect.left(), bestRect.top() + metrics.ascent() - 1), label.text);
    }
    std::fprintf(stderr, "%zu constellation labels\n", labels.size());
}

// Brighter stars are larger discs; the faintest are single grey pixels. The dot is centred on
// the star's pixel, which is always fully white for stars brighter than magnitude 3.5.
// Stars only lighten what is under them, so a faint neighbour never dims a bright one.
int paintStars(QPainter& p, std::vector<Star> stars) {
    std::sort(stars.begin(), stars.end(), [](const Star& a, const Star& b) { return a.mag > b.mag; });
    p.setCompositionMode(QPainter::CompositionMode_Lighten);
    p.setPen(Qt::NoPen);
    int drawn = 0;
    for (const Star& s : stars) {
        if (s.mag > faintestMagnitude) continue;
        ++drawn;
        const Pixel px = pixelOf(s.ra, s.dec);
        if (s.mag > 3.5) {
            // Brightness falls from white at 3.5 to grey at the limit; a faint cross keeps the
            // middle ones from looking like noise.
            const int level = static_cast<int>(std::lround(255 - (s.mag - 3.5) / (faintestMagnitude - 3.5) * 125));
            wrapped(p, [&] {
                p.fillRect(QRect(px.column, px.row, 1, 1), QColor(level, level, level));
                if (s.mag < 4.5) {
                    const QColor side(level / 3, level / 3, level / 3);
                    p.fillRect(QRect(px.column - 1, px.row, 1, 1), side);
                    p.fillRect(QRect(px.column + 1, px.row, 1, 1), side);
                    p.fillRect(QRect(px.column, px.row - 1, 1, 1), side);
                    p.fillRect(QRect(px.column, px.row + 1, 1, 1), side);
                }
            });
            continue;
        }
        const QPointF centre = centreOf(px);
        const double radius = 0.32 * (5.0 - s.mag) + 0.6, fringe = 1.2;
        QRadialGradient glow(centre, radius + fringe);
        glow.setColorAt(0, QColor(255, 255, 255));
        glow.setColorAt(radius / (radius + fringe), QColor(255, 255, 255));
        glow.setColorAt(1, QColor(0, 0, 0));
        wrapped(p, [&] {
            p.setBrush(glow);
            p.drawEllipse(centre, radius + fringe, radius + fringe);
        });
    }
    return drawn;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QString bscPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "/usr/share/xplanet/stars/BSC";
    const QString arcsPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : "/usr/share/xplanet/arcs/constellations";
    const QString outPath = argc > 3 ? QString::fromLocal8Bit(argv[3]) : "SkyChart.png";

    const std::vector<Star> stars = readStars(bscPath);
    std::vector<Arc> arcs = readArcs(arcsPath);
    if (stars.empty() || arcs.empty()) {
        std::fprintf(stderr, "no stars or no figures read\n");
        return 1;
    }
    resolveArcs(arcs, stars);

    QFont small("DejaVu Sans");
    small.setPixelSize(9);
    small.setHintingPreference(QFont::PreferFullHinting);

    QImage img(chartWidth, chartHeight, QImage::Format_RGB888);
    paintSky(img);
    // Stars and figure lines alone, for keeping the constellation labels off them.
    QImage obstacles(chartWidth, chartHeight, QImage::Format_Grayscale8);
    obstacles.fill(0);
    for (QImage* target : {&obstacles, &img}) {
        QPainter p(target);
        p.setRenderHint(QPainter::Antialiasing);
        if (target == &img) {
            paintReachableBand(p);
            paintGrid(p);
        }
        paintFigures(p, arcs);
        const int drawn = paintStars(p, stars);
        if (target == &img) std::fprintf(stderr, "%d stars down to magnitude %.1f\n", drawn, faintestMagnitude);
    }
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintFigureLabels(p, figureLabels(arcs), obstacles, small);
        paintGridLabels(p, small);
    }
    if (!img.save(outPath, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
        return 1;
    }
    return 0;
}
