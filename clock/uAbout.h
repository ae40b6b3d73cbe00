#pragma once
// The about box: the string entries of the program file's own version block.

#include <QLabel>
#include <QPushButton>

#include "Form.h"
#include "Gradient.h"
#include "Memo.h"
#include "VersionInfo.h"

class TfrmAbout : public toolkit::Form {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner);

    QWidget* pnlAbout = nullptr;
    widgets::Gradient* gradient = nullptr;
    widgets::Memo* moInfo = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblEmberlin = nullptr;
    toolkit::VersionInfo VersionInfo1;

    void OKButtonClick(QObject* Sender);
    void FormCreate(QObject* Sender);

    // Fills the box from the program file's version block, shows it (not modal) and
    // returns the FileVersion entry.
    QString ShowVersion();

    // The program file whose block ShowVersion reads (the running program by default).
    void setProgramFileForTesting(const QString& path) { programFile_ = path; }
    int modalResult() const { return modalResult_; }

protected:
    void loadLayout() override;

private:
    QString programFile_;
    int modalResult_ = 0;
};

extern TfrmAbout* frmAbout;
