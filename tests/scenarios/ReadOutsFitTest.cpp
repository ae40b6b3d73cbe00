// Every read-out shows its whole text, measured in the font the windows use: the widest
// text each status panel and time box can be given, and no label under a neighbour.

#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>

#include "DateTime.h"
#include "Formatting.h"
#include "ProgramFixture.h"

using testing_support::ProgramFixture;

namespace {

// What a line edit shows of its text without scrolling.
int textRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int lineEditMargin = 2; // Qt's own, each side
    return contents.width() - margins.left() - margins.right() - 2 * lineEditMargin;
}

bool fits(const QLineEdit* edit, const QString& text) {
    return edit->fontMetrics().horizontalAdvance(text) <= textRoom(edit);
}

} // namespace

class ReadOuts : public ProgramFixture {};

TEST_F(ReadOuts, TheWidestTextOfEveryStatusPanelFits) {
    startProgram();
    struct Case {
        widgets::StatusBar* bar;
        int panel;
        const char* text;
    };
    // Negative and three-digit values where the panel can have them.
    const Case cases[] = {
        {frmSkyMap->sbAnt, 0, "RA:   23.99"},      {frmSkyMap->sbAnt, 1, "DEC: -89.99"},
        {frmSkyMap->sbAnt, 2, "AZ:  360.00"},      {frmSkyMap->sbAnt, 3, "EL:  -89.99"},
        {frmSkyMap->sbAnt, 4, "Hr:   23.99"},      {frmSkyMap->sbStar, 0, "RA:   23.99"},
        {frmSkyMap->sbStar, 1, "DEC: -89.99"},     {frmSkyMap->sbStar, 2, "AZ:  359.99"},
        {frmSkyMap->sbStar, 3, "EL:  -89.99"},     {frmSkyMap->sbStar, 4, "Hr:   23.99"},
        {frmSkyMap->statusControls, 0, "RA:23:59:59.99"},
        {frmSkyMap->statusControls, 1, "DEC:-89:59:59.99"},
        {frmSkyMap->statusControls, 2, "AZ:359:59:59.99"},
        {frmSkyMap->statusControls, 3, "EL:-89:59:59.99"},
        {frmSkyMap->statusControls, 4, "HA:23:59:59.99"},
        {frmSkyMap->statusControls, 5, "pixX:941"},
        {frmSkyMap->statusControls, 6, "pixY:484"},
    };
    constexpr int textInset = 4; // the bar's, from either edge of a panel
    for (const Case& c : cases) {
        const int needed = c.bar->fontMetrics().horizontalAdvance(QString::fromLatin1(c.text));
        const int room = c.bar->panelRect(c.panel).width() - 2 * textInset;
        EXPECT_LE(needed, room) << c.bar->objectName().toStdString() << " panel " << c.panel << ": " << c.text;
    }
}

TEST_F(ReadOuts, TheWidestTimesFitTheirBoxes) {
    startProgram();
    // The UTC text follows the locale's date and time forms, so each locale is named here
    // rather than taken from whoever runs the test: the C locale, the usual English one,
    // a comma-decimal one and one with its own digits. In each, the widest month with a
    // two-digit day.
    for (const char* name : {"C", "en_US", "de_DE", "ps_AF"}) {
        const QLocale locale{QString::fromLatin1(name)};
        ASSERT_EQ(locale.name(), QString::fromLatin1(name)) << "Qt knows no locale " << name;
        QString widestUtc;
        for (int month = 1; month <= 12; ++month) {
            toolkit::TSystemTime st;
            st.wYear = 2026;
            st.wMonth = std::uint16_t(month);
            st.wDay = 28;
            st.wHour = 23;
            st.wMinute = 59;
            st.wSecond = 59;
            const QString text = toolkit::dateTimeToString(toolkit::toDateTime(st), locale);
            if (frmClock->meUTC->fontMetrics().horizontalAdvance(text) >
                frmClock->meUTC->fontMetrics().horizontalAdvance(widestUtc))
                widestUtc = text;
        }
        EXPECT_TRUE(fits(frmClock->meUTC, widestUtc))
            << name << ": " << widestUtc.toStdString() << " needs "
            << frmClock->meUTC->fontMetrics().horizontalAdvance(widestUtc) << " of " << textRoom(frmClock->meUTC);
    }
    for (QLineEdit* box : {frmClock->meGST, frmClock->meLST})
        EXPECT_TRUE(fits(box, QStringLiteral("23:59:59.99"))) << box->objectName().toStdString();
}

TEST_F(ReadOuts, NoLabelIsCoveredByANeighbour) {
    startProgram();
    for (QWidget* window : std::initializer_list<QWidget*>{frmClock, frmAbout, frmMount, frmSkyMap}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->window() != window || label->isHidden() || label->text().isEmpty()) continue;
            const QRect needed(label->pos(), label->sizeHint());
            for (const QObject* o : label->parentWidget()->children()) {
                const auto* other = qobject_cast<const QWidget*>(o);
                if (!other || other == label || other->isHidden() || other->isWindow()) continue;
                if (other->geometry().contains(needed)) continue; // drawn on a panel behind it
                EXPECT_FALSE(needed.intersects(other->geometry()))
                    << window->metaObject()->className() << ": label \"" << label->text().toStdString()
                    << "\" " << needed.x() << "," << needed.y() << " " << needed.width() << "x" << needed.height()
                    << " meets " << other->metaObject()->className() << " " << other->objectName().toStdString()
                    << " at " << other->x() << "," << other->y() << " " << other->width() << "x" << other->height();
            }
        }
    }
}
