#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "Memo.h"
#include "Screenshot.h"

using widgets::Memo;

namespace {

const QString longLine = QStringLiteral(
    "Right ascension and declination of the star are converted to azimuth and elevation "
    "for the station's latitude and longitude every second while tracking runs.");

// The same text laid out by Qt's rich-text engine at the given width: an oracle that shares
// nothing with the memo's own layout.
int wrappedLinesAt(const QString& text, const QFont& font, qreal viewportWidth, qreal margin) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(margin);
    doc.setPlainText(text);
    doc.setTextWidth(viewportWidth);
    doc.documentLayout()->documentSize(); // lays out every block
    int lines = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) lines += b.layout()->lineCount();
    return lines;
}

} // namespace

TEST(Memo, ShortLinesCountOneEach) {
    Memo memo;
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_TRUE(memo.wordWrap());
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_TRUE(memo.lines().isEmpty());
    QStringList expected;
    for (int i = 1; i <= 8; ++i) {
        expected << QStringLiteral("line %1").arg(i);
        memo.addLine(expected.back());
    }
    EXPECT_EQ(memo.lines(), expected);
    EXPECT_EQ(memo.lineCount(), 8);

    memo.addLine(QString()); // an empty last line is not counted, but it is a line
    EXPECT_EQ(memo.lineCount(), 8);
    EXPECT_EQ(memo.lines().size(), 9);
    memo.addLine(QStringLiteral("after the gap"));
    EXPECT_EQ(memo.lineCount(), 10);

    memo.clear();
    EXPECT_EQ(memo.lineCount(), 0);
    EXPECT_TRUE(memo.lines().isEmpty());
}

TEST(Memo, WrappedLineCountsEachPieceEvenWhileHidden) {
    // One long line; and enough of them to need a vertical scroll bar, which narrows the text.
    for (int copies : {1, 20}) {
        Memo memo;
        memo.resize(140, 200);
        for (int i = 0; i < copies; ++i) memo.addLine(longLine);
        const int hidden = memo.lineCount(); // never shown: nothing has laid it out yet
        EXPECT_GT(hidden, copies);

        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
        EXPECT_EQ(memo.lineCount(), hidden) << copies;
        const auto oracle = [&] {
            return copies * wrappedLinesAt(longLine, memo.font(), memo.viewport()->width(),
                                           memo.document()->documentMargin());
        };
        EXPECT_EQ(hidden, oracle()) << copies;
        if (copies == 1) {
            EXPECT_TRUE(testing_support::saveScreenshot(memo, QStringLiteral("memo")));
        }

        memo.resize(280, 200); // wider: fewer pieces, right away
        const int wider = memo.lineCount();
        EXPECT_LT(wider, hidden);
        EXPECT_EQ(wider, oracle()) << copies;

        memo.setWordWrap(false);
        EXPECT_EQ(memo.lineCount(), copies);
        EXPECT_EQ(memo.lines(), QStringList(copies, longLine));
    }
}

TEST(Memo, UpdatesSuspendedBetweenBeginAndEnd) {
    Memo memo;
    memo.beginUpdate();
    memo.beginUpdate();
    memo.addLine(QStringLiteral("a"));
    EXPECT_FALSE(memo.updatesEnabled());
    memo.endUpdate();
    EXPECT_FALSE(memo.viewport()->updatesEnabled());
    memo.endUpdate();
    EXPECT_TRUE(memo.updatesEnabled());
    EXPECT_TRUE(memo.viewport()->updatesEnabled());
    memo.endUpdate(); // unbalanced end: harmless
    EXPECT_TRUE(memo.updatesEnabled());
    EXPECT_EQ(memo.lineCount(), 1);
}
