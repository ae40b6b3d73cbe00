/*
 * Defines the named colours as inline constants, so every file that includes this header shares
 * one object per name.
 */
#pragma once
// The named colours the layouts use.

#include <QColor>

namespace toolkit {

inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clRed{255, 0, 0};
inline const QColor clLime{0, 255, 0};
// Components are 0-255 red, green, blue; clGreen, clNavy and clGray use the half intensity 128.
inline const QColor clGreen{0, 128, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clNavy{0, 0, 128};
inline const QColor clYellow{255, 255, 0};
inline const QColor clSilver{192, 192, 192};
inline const QColor clGray{128, 128, 128};
inline const QColor clMoneyGreen{192, 220, 192};
inline const QColor clCream{255, 251, 240};
inline const QColor clSkyBlue{166, 202, 240};

} // namespace toolkit
