#pragma once
// The fonts the window layouts name, mapped to free fonts of the same metrics, so every
// text fits where a layout puts it: "MS Sans Serif", "Arial" and "Arial Unicode MS" are
// drawn in Liberation Sans (Arial's metrics), "Mathematica7Mono" in Liberation Mono.
// Where those are missing, Qt falls back through the listed families to the system's.

#include <QFont>
#include <QString>

namespace toolkit {

// Registers the substitutions with Qt; the application does it once at its start.
void installLayoutFonts();

// A layout's font: the family as the layout names it, its height in pixels.
QFont layoutFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false);

// The layouts' standard font: "MS Sans Serif", 11 pixels (8 point at 96 dpi).
QFont standardFont();

} // namespace toolkit
