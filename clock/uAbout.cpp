/*
 * Builds the about box in code and fills it on demand from the version block of a program file.
 * loadLayout lays out a raised white panel holding a gradient, styled labels, a picture, a memo
 * and a default OK button, and hooks FormCreate to the create event. ShowVersion later reads each
 * string entry through VersionInfo1, copies some entries onto the header labels, lists every
 * non-empty entry in the memo, resizes the memo and shows the box. OK records a modal result of 1
 * and then closes the box.
 */
#include "uAbout.h"

#include <QFileInfo>
#include <QPixmap>
#include <QShortcut>

#include "Colors.h"
#include "Fonts.h"
#include "Label.h"

// Null until it is set elsewhere; the clock window's About handler dereferences it without a
// check.
TfrmAbout* frmAbout = nullptr;

namespace {

// Places a label at (left, top) in the given font and text colour. A non-null background also
// turns on background filling so the Window colour shows; null leaves the label transparent over
// the gradient.
QLabel* styledLabel(QWidget* parent, const QString& caption, int left, int top, const QFont& font, const QColor& colour,
                    const QColor* background) {
    QLabel* l = toolkit::label(parent, caption, left, top);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    if (background) {
        l->setAutoFillBackground(true);
        p.setColor(QPalette::Window, *background);
    }
    l->setPalette(p);
    l->adjustSize(); // again, in its own font
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : Form(owner) {}

void TfrmAbout::loadLayout() {
    // A fixed dialog frame with a title and close button but no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("About box:"));
    setFont(toolkit::layoutFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toolkit::clMoneyGreen);
    setPalette(pal);
    move(440, 187);
    setFixedSize(273, 300);
    // Stays hidden until ShowVersion calls showRestored.
    setInitiallyVisible(false);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, toolkit::clWhite);
    frame->setPalette(white);
    frame->setGeometry(0, 0, 273, 300);
    pnlAbout = frame;

    gradient = new widgets::Gradient(pnlAbout);
    gradient->setColors(toolkit::clMoneyGreen, toolkit::clCream);
    // The negative top puts 88 of the gradient's 240 pixels above the panel, so only rows 2 to 152
    // of the panel show it, behind the header labels.
    gradient->setGeometry(2, -88, 265, 240);

    // windowText comes from the form palette set above, so the version and company labels use the
    // form's own text colour on the money-green fill.
    const QColor black = toolkit::clBlack, windowText = palette().color(QPalette::WindowText);
    lblComments = styledLabel(pnlAbout, QStringLiteral("lblComments:"), 88, 58, toolkit::layoutFont("MS Sans Serif", 12, true),
                              black, nullptr);
    lblVersion = styledLabel(pnlAbout, QStringLiteral("lblVersion:"), 88, 32, toolkit::layoutFont("MS Sans Serif", 13, true),
                             windowText, &toolkit::clMoneyGreen);
    lblProductName = styledLabel(pnlAbout, QStringLiteral("lblProductName"), 8, 4, toolkit::layoutFont("Arial", 19),
                                 toolkit::clNavy, nullptr);

    ProgramIcon = new QLabel(pnlAbout);
    ProgramIcon->setGeometry(8, 32, 74, 64);
    ProgramIcon->setScaledContents(true); // stretched, aspect ratio not kept
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/icon.png")));

    lblCompanyName = styledLabel(pnlAbout, QStringLiteral("lblCompanyName"), 88, 77,
                                 toolkit::layoutFont("Mathematica7Mono", 19, false, true), windowText, &toolkit::clMoneyGreen);
    lblEmberlin = styledLabel(pnlAbout, QStringLiteral("by: Emberlin"), 148, 102,
                              toolkit::layoutFont("@Arial Unicode MS", 11, true, true), toolkit::clBlue, nullptr);

    moInfo = new widgets::Memo(pnlAbout);
    moInfo->setGeometry(1, 123, 265, 147);
    moInfo->setFont(toolkit::layoutFont(QStringLiteral("MS Sans Serif"), 11, true));
    moInfo->setWordWrap(true);
    moInfo->addLine(QStringLiteral("moInfo"));

    OKButton = new QPushButton(QStringLiteral("OK"), pnlAbout);
    OKButton->setGeometry(2, 276, 264, 18);
    OKButton->setDefault(true);
    OKButton->raise(); // the memo may grow over it; the button stays usable
    // The modal result is set before the click handler closes the form, so modalResult() reads 1
    // after OK.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        toolkit::guarded([this] {
            modalResult_ = 1;
            OKButtonClick(OKButton);
        });
    });
    setTabOrder(moInfo, OKButton);
    // The default button: Enter presses it wherever the focus is in the box.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, OKButton, &QPushButton::click);

    onCreate = [this](QObject* s) { FormCreate(s); };
}

void TfrmAbout::FormCreate(QObject*) {
    // Appends the pointer width once at creation, e.g. " (64 Bit)" when a pointer is 8 bytes.
    setCaption(caption() + QStringLiteral(" (") + QString::number(sizeof(void*) * 8) + QStringLiteral(" Bit)"));
}

void TfrmAbout::OKButtonClick(QObject*) { closeForm(); }

QString TfrmAbout::ShowVersion() {
    // An empty programFile_ means the running program: its path is looked up, but only its bare
    // file name goes to VersionInfo1, while a test path is passed whole.
    const QString path = programFile_.isEmpty() ? QString::fromStdString(toolkit::VersionInfo::runningProgramPath())
                                                : programFile_;
    VersionInfo1.setFileName(programFile_.isEmpty() ? QFileInfo(path).fileName().toStdString() : path.toStdString());
    auto entry = [this](const char* name) { return QString::fromStdString(VersionInfo1.entry(name)); };

    // The refill is bracketed by beginUpdate and endUpdate; clear drops the placeholder line added
    // in loadLayout.
    moInfo->beginUpdate();
    moInfo->clear();
    lblComments->setText(entry("Comments"));
    lblComments->adjustSize();

    struct Line {
        const char* entry;
        const char* prefix;
        QLabel* label;
        const char* labelPrefix;
    };
    // Table order sets the memo order. A non-null label also gets the entry with labelPrefix, so
    // the version label reads "FileVersion: 1.0" while the company and product names appear bare.
    const Line lines[] = {
        {"CompanyName", "Company: ", lblCompanyName, ""},
        {"FileDescription", "FileDescription: ", nullptr, nullptr},
        {"FileVersion", "FileVersion: ", lblVersion, "FileVersion: "},
        {"InternalName", "InternalName: ", nullptr, nullptr},
        {"LegalCopyright", "Copyright: ", nullptr, nullptr},
        {"LegalTrademarks", "Trademarks: ", nullptr, nullptr},
        {"OriginalFilename", "OriginalFileName: ", nullptr, nullptr},
        {"ProductName", "ProductName: ", lblProductName, ""},
        {"ProductVersion", "ProductVersion: ", nullptr, nullptr},
        {"Comments", "Comments: ", nullptr, nullptr},
    };
    for (const Line& l : lines) {
        const QString text = entry(l.entry);
        // A missing entry changes neither the memo nor its label, so that label keeps its earlier
        // text.
        if (text.isEmpty()) continue;
        if (l.label) {
            l.label->setText(QString::fromLatin1(l.labelPrefix) + text);
            l.label->adjustSize();
        }
        moInfo->addLine(QString::fromLatin1(l.prefix) + text);
    }

    // The height follows line count n times font pixel size f; e.g. 10 lines at 11 px give 220,
    // then 220 + 220 + 20 = 460.
    const int n = moInfo->lineCount();
    const int f = std::abs(moInfo->font().pixelSize());
    moInfo->resize(moInfo->width(), 2 * n * f);
    moInfo->resize(moInfo->width(), moInfo->height() + 2 * n * f + 20);
    moInfo->endUpdate();
    // Raised again after the resize so the taller memo does not cover the button.
    OKButton->raise();

    // Shown without a modal loop. The returned FileVersion is read again from VersionInfo1 and is
    // empty when the entry is missing.
    showRestored();
    return entry("FileVersion");
}
