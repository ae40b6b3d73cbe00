#pragma once
// A status bar of sunken text panels laid out from the left.
//
// Each panel has a text and a width in pixels; the last panel takes whatever the bar has
// left, whatever its own width says. Text sits at the panel's left, 4 pixels in from
// either edge, and is elided when it does not fit: at its right, except that a number in
// scientific notation is shown rounded to the digits that fit, with its exponent, or not
// at all, so what shows is never off by orders of magnitude (rounded from the number
// itself where the panel was given it). An index out of range throws toolkit::Exception.

#include <limits>

#include <QString>
#include <QWidget>
#include <vector>

namespace widgets {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel; returns its index.
    int addPanel(const QString& text, int width);
    int panelCount() const { return int(panels_.size()); }

    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // The same for a text that ends in `number` in scientific notation or not: when the
    // text is shortened, the number is rounded from `number` itself, once, and not from
    // the digits the text shows.
    void setPanelText(int index, const QString& text, double number);
    // The panel's text as it shows, elided to the panel's width in the bar's font.
    QString shownText(int index) const;

    // The panel's width on screen (for the last panel: the rest of the bar, at least 0).
    int panelWidth(int index) const;
    QRect panelRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        QString text;
        int width;
        double number = std::numeric_limits<double>::quiet_NaN(); // none given
    };
    const Panel& panel(int index) const;

    std::vector<Panel> panels_;
};

} // namespace widgets
