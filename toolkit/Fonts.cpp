/*
 * Registers Qt font substitutions so that the family names the layouts use resolve to free fonts,
 * and builds layout fonts from a family, a pixel height and a style. The substitutions apply only
 * to fonts Qt matches after installLayoutFonts has run.
 */
#include "Fonts.h"

#include <QStringList>

namespace toolkit {

void installLayoutFonts() {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                              QStringLiteral("DejaVu Sans")};
    // The '@'-prefixed name is mapped like the plain one; each of the four names gets the same
    // sans list, tried in order.
    for (const char* family : {"MS Sans Serif", "Arial", "Arial Unicode MS", "@Arial Unicode MS"})
        QFont::insertSubstitutions(QString::fromLatin1(family), sans);
    QFont::insertSubstitutions(QStringLiteral("Mathematica7Mono"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono")});
}

QFont layoutFont(const QString& family, int pixelHeight, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Not bold, not italic.
QFont standardFont() { return layoutFont(QStringLiteral("MS Sans Serif"), 11); }

} // namespace toolkit
