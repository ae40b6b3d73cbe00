// Starts the application as the program entry does and reports, one "name=value" line
// each, what the application made of its arguments.

#include <cstdio>

#include <QStyle>
#include <QWidget>
#include <QWindow>

#include "Application.h"

int main(int argc, char** argv) {
    toolkit::QtApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Probe"));
    window.show();
    const QString report = QStringLiteral("arguments=%1\nfile=%2\ndirection=%3\nplatform=%4\nstyle=%5\nstyleSheet=%6\ntitle=%7\n")
                               .arg(QCoreApplication::arguments().join(u' '), QCoreApplication::applicationFilePath(),
                                    app.layoutDirection() == Qt::LeftToRight ? QStringLiteral("LeftToRight")
                                                                             : QStringLiteral("RightToLeft"),
                                    QGuiApplication::platformName(), app.style()->name(), app.styleSheet(),
                                    window.windowHandle()->title());
    std::fputs(report.toLocal8Bit().constData(), stdout);
    return 0;
}
