#pragma once
// A numeric read-out: a left text, a value field and a right text in one line.
//
// The value is written either in fixed-point form with `precision` decimals, or as
// degrees (or hours), minutes and seconds: rounded to the last of `precision` decimals of
// a second (halves away from zero, carrying into minutes and units), then written as
// units with a minus sign for any negative value, minutes in two places, and seconds
// zero-padded to `precision` + 3 places: -0.5 with precision 1 is -0° 30' 00.0". The
// decimal separator is a point, or the locale's separator with `comma` on. The value
// field is what the left and right texts leave of the contents width; a value wider than
// the field shows overflowText() instead. Writing the value it already has does not
// repaint.

#include <QFrame>
#include <QString>

namespace widgets {

enum class DisplayType { FixP, DegMinSec };

class NumLab : public QFrame {
    Q_OBJECT
public:
    explicit NumLab(QWidget* parent = nullptr);

    double labValue() const { return value_; }
    void setLabValue(double value);

    DisplayType displayType() const { return displayType_; }
    void setDisplayType(DisplayType type);
    int precision() const { return precision_; }
    void setPrecision(int digits);
    bool comma() const { return comma_; }
    void setComma(bool on);
    QString leftText() const { return leftText_; }
    void setLeftText(const QString& text);
    QString rightText() const { return rightText_; }
    void setRightText(const QString& text);
    QString overflowText() const { return overflowText_; }
    void setOverflowText(const QString& text);

    // The value written in the display type, whatever room the field has.
    QString formattedValue() const;
    // The value field's text as drawn: the formatted value, or the overflow text when
    // the formatted value is wider than the field.
    QString valueText() const;
    // The width left for the value between the left and right texts.
    int valueFieldWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <class T>
    void change(T& field, const T& value);

    double value_ = 0.0;
    DisplayType displayType_ = DisplayType::FixP;
    int precision_ = 2;
    bool comma_ = false;
    QString leftText_;
    QString rightText_;
    QString overflowText_ = QStringLiteral("*********");
};

} // namespace widgets
