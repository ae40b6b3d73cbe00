#pragma once
// A two-colour gradient background for the controls placed on it.
//
// The style names the direction in which the colour changes: Vertical (the default) runs
// from the `from` colour at the top edge to the `to` colour at the bottom edge,
// Horizontal from `from` at the left edge to `to` at the right edge. Default colours: navy
// to black. It handles no input.

#include <QColor>
#include <QWidget>

namespace widgets {

class Gradient : public QWidget {
    Q_OBJECT
public:
    enum class Style { Horizontal, Vertical };

    explicit Gradient(QWidget* parent = nullptr);

    QColor colorFrom() const { return from_; }
    QColor colorTo() const { return to_; }
    void setColors(const QColor& from, const QColor& to);

    Style style() const { return style_; }
    void setStyle(Style value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_;
    QColor to_;
    Style style_ = Style::Vertical;
};

} // namespace widgets
