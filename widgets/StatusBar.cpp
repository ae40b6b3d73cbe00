/*
 * Draws a bar of sunken text panels. Each panel keeps its text, a requested width and an optional
 * number, where NaN means none. panelRect derives geometry on every call by summing the earlier
 * widths, and the last panel stretches to the bar's right edge. Every index accessor passes
 * through panel(), which throws when the index is out of range. paintEvent frames each panel and
 * draws shownText, which fits the text to the panel and rounds a trailing scientific number
 * instead of cutting its digits.
 */
#include "StatusBar.h"

#include <cmath>

#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include "Exceptions.h"

namespace widgets {

namespace {
constexpr int gap = 2;         // between panels and around them
constexpr int textIndent = 4;  // from a panel's left edge to its text
} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int StatusBar::addPanel(const QString& text, int width) {
    // A negative width is stored as 0.
    panels_.push_back({text, qMax(0, width)});
    update();
    return panelCount() - 1;
}

const StatusBar::Panel& StatusBar::panel(int index) const {
    if (index < 0 || index >= panelCount())
        throw toolkit::Exception("List index out of bounds (" + std::to_string(index) + ")");
    return panels_[std::size_t(index)];
}

QString StatusBar::panelText(int index) const { return panel(index).text; }

void StatusBar::setPanelText(int index, const QString& text) {
    setPanelText(index, text, std::numeric_limits<double>::quiet_NaN());
}

void StatusBar::setPanelText(int index, const QString& text, double number) {
    const Panel& p = panel(index);
    // NaN never equals NaN, so without the second test, setting a text without a number twice
    // would repaint every time.
    const bool sameNumber = p.number == number || (std::isnan(p.number) && std::isnan(number));
    if (p.text == text && sameNumber) return;
    panels_[std::size_t(index)].text = text;
    panels_[std::size_t(index)].number = number;
    // Only the changed panel is repainted.
    update(panelRect(index));
}

QRect StatusBar::panelRect(int index) const {
    panel(index); // range check
    int left = gap;
    // With widths 100 and 60, panel 2 starts at 2 + 102 + 62 = 166.
    for (int i = 0; i < index; ++i) left += panels_[std::size_t(i)].width + gap;
    const int w = index == panelCount() - 1 ? qMax(0, width() - gap - left)
                                            : panels_[std::size_t(index)].width;
    return {left, gap, w, qMax(0, height() - 2 * gap)};
}

int StatusBar::panelWidth(int index) const { return panelRect(index).width(); }

QString StatusBar::shownText(int index) const {
    const QString& text = panel(index).text;
    const double number = panel(index).number;
    const QFontMetrics metrics = fontMetrics();
    // The panel width less the indent on both sides, never negative.
    const int room = qMax(0, panelRect(index).width() - 2 * textIndent);
    if (metrics.horizontalAdvance(text) <= room) return text;
    // A label and a number in scientific notation: "DEC:  9.70000E-06".
    static const QRegularExpression scientific(QStringLiteral(R"(^(.*?) ?([-+]?\d(?:\.\d*)?E[-+]\d+)$)"));
    static const QRegularExpression leadingZeros(QStringLiteral("E([-+])0+(\\d)")); // of the exponent
    const QRegularExpressionMatch m = scientific.match(text);
    bool isNumber = false;
    // isNumber is set only when group 2 converts in the C locale.
    double value = m.hasMatch() ? QLocale::c().toDouble(m.captured(2), &isNumber) : 0.0;
    // A finite number given with setPanelText replaces the parsed digits, so rounding starts from
    // the full value.
    if (isNumber && std::isfinite(number)) value = number; // rounded once, from the value itself
    if (isNumber) {
        // The number rounded to fewer digits, its exponent then written short; one that
        // cannot show with its exponent does not show at all.
        const QString label = m.captured(1).simplified();
        // Decimals go from 4 down to 0. At each count the full exponent is tried before the short
        // one, so "9.7000E-06" is followed by "9.7000E-6" and then "9.700E-06".
        for (int decimals = 4; decimals >= 0; --decimals) {
            const QString rounded = QLocale::c().toString(value, 'E', decimals);
            QString shortExponent = rounded;
            shortExponent.replace(leadingZeros, QStringLiteral("E\\1\\2"));
            for (const QString& written : {rounded, shortExponent}) {
                const QString shortened = label + u' ' + written;
                if (metrics.horizontalAdvance(shortened) <= room) return shortened;
            }
        }
        // When no rounding fits, only the label and an ellipsis show, elided if even that is too
        // wide.
        return metrics.elidedText(label + u' ' + QChar(0x2026), Qt::ElideRight, room);
    }
    // Text that is not a number is simply cut at the right.
    return metrics.elidedText(text, Qt::ElideRight, room);
}

QSize StatusBar::sizeHint() const {
    int w = gap;
    for (const Panel& p : panels_) w += p.width + gap;
    // Height is the font height plus the two gaps plus 6.
    return {w, fontMetrics().height() + 2 * gap + 6};
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    for (int i = 0; i < panelCount(); ++i) {
        const QRect r = panelRect(i);
        // Panels narrower or lower than 2 px would have no room for a frame, so they are skipped.
        if (r.width() < 2 || r.height() < 2) continue;
        // Sunken: shadow along the top and left, light along the bottom and right.
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pal.color(QPalette::Light));
        // Starting one pixel in leaves the corners to the shadow lines.
        p.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
        p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());

        // The text stays 1 px inside the frame at the top and bottom.
        const QRect textRect = r.adjusted(textIndent, 1, -textIndent, -1);
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shownText(i));
    }
}

} // namespace widgets
