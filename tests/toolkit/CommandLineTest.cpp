// The program reads no command line: Qt's own options given to the program change nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Report = std::map<std::string, std::string>;

// What the probe, started as the program entry starts, reports for the given arguments
// (empty when it does not run to its end).
Report probeReport(const QStringList& arguments) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(COMMAND_LINE_PROBE), arguments);
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) return {};
    Report report;
    for (const QString& line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        report[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return report;
}

} // namespace

TEST(CommandLine, QtOptionsChangeNothing) {
    const std::string program = QFileInfo(QStringLiteral(COMMAND_LINE_PROBE)).canonicalFilePath().toStdString();
    const Report plain = probeReport({});
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.at("arguments"), program);
    EXPECT_EQ(plain.at("file"), program); // where the about box reads the version block
    EXPECT_EQ(plain.at("direction"), "LeftToRight");
    EXPECT_EQ(plain.at("platform"), "offscreen"); // chosen through the environment
    EXPECT_EQ(plain.at("styleSheet"), "");
    EXPECT_EQ(plain.at("title"), "Probe");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("sheet.qss"));
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("QWidget { color: red; }");
    }
    const QStringList cases[] = {
        {"-reverse"},
        {"-qwindowtitle", "Renamed"},
        {"-platform", "minimal"},
        {"-style", "windows"},
        {"-stylesheet", sheet},
        {"-reverse", "-session", "x", "-name", "y", "-widgetcount"},
    };
    for (const QStringList& arguments : cases)
        EXPECT_EQ(probeReport(arguments), plain) << arguments.join(u' ').toStdString();
}
