#pragma once
// Lets GoogleTest print Qt strings as text, and points as coordinates, in failure messages.

#include <ostream>

#include <QPoint>
#include <QString>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QPoint& point, std::ostream* os) { *os << '(' << point.x() << ", " << point.y() << ')'; }
