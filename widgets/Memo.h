#pragma once
// A read-only multi-line text box.
//
// clear() is the text edit's own. lines() are the logical lines (paragraphs); lineCount() counts lines as displayed:
// with word wrap on, each displayed piece of a wrapped line counts, an empty last line
// does not, and an empty memo has 0. lineCount() lays the document out with the current
// viewport width on demand, so it is right straight after a change, even while hidden.
// beginUpdate()/endUpdate() nest; the memo repaints once when the outermost one ends.

#include <QPlainTextEdit>
#include <QStringList>

namespace widgets {

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    bool wordWrap() const { return lineWrapMode() == QPlainTextEdit::WidgetWidth; }
    void setWordWrap(bool value);

    void addLine(const QString& line);
    QStringList lines() const;
    int lineCount() const;

    void beginUpdate();
    void endUpdate();

private:
    int updateDepth_ = 0;
};

} // namespace widgets
