#pragma once
// Runs the current test again as root of a user namespace of its own, with a mount
// namespace of its own (the standard `unshare -Urm`): there an ordinary user may mount a
// tmpfs, and nothing it mounts is seen outside. The child is this test program, started
// afresh with only this test selected; its own result file says whether the test ran
// and passed.
//
// Only a namespace refused is no test: a child that ran and crashed, hung or ended without
// its result has failed. A marker file that the child writes inside the namespace, before
// the test program starts, tells the two apart, whatever language unshare speaks.

#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

// Set in the child's environment: a test that finds it set must not ask again.
inline constexpr const char* ownNamespaceVariable = "KOVA_TEST_OWN_NAMESPACE";

inline bool insideOwnNamespace() { return std::getenv(ownNamespaceVariable) != nullptr; }

struct NamespaceRun {
    bool started = false; // false: this system gives no namespace; `output` says why
    bool passed = false;  // the test ran in the child and passed
    std::string output;   // how the child ended and what it printed, or why there was no child
};

inline NamespaceRun rerunInOwnNamespace(int timeoutMs = 120000) {
    NamespaceRun run;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name());
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    QTemporaryDir results;
    if (unshare.isEmpty() || !results.isValid()) {
        run.output = unshare.isEmpty() ? "no unshare command" : "no folder for the child's results";
        return run;
    }
    const QString resultFile = results.filePath(QStringLiteral("result.json"));
    const QString marker = results.filePath(QStringLiteral("in-namespace"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ownNamespaceVariable), QStringLiteral("1"));
    env.remove(QStringLiteral("GTEST_OUTPUT")); // the child's settings are these alone
    env.remove(QStringLiteral("GTEST_FILTER"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // unshare runs the shell only once the namespace is there; the test program starts
    // only once the marker is written.
    child.start(unshare, {QStringLiteral("-Urm"), QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          QStringLiteral(": > \"$0\" && exec \"$@\""), marker, QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=") + name, QStringLiteral("--gtest_output=json:") + resultFile});
    if (!child.waitForStarted()) {
        run.output = "unshare did not start: " + child.errorString().toStdString();
        return run;
    }
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const std::string printed = child.readAll().toStdString();
    if (!ended) { // a hang is no refusal
        run.started = true;
        run.output = "no end within " + std::to_string(timeoutMs / 1000) + " s:\n" + printed;
        return run;
    }
    if (!QFile::exists(marker)) {
        run.output = printed; // unshare's own reason
        return run;
    }
    run.started = true;
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    const std::string end = crashed ? std::string("crashed") : "exited with " + std::to_string(child.exitCode());

    QFile file(resultFile);
    if (!file.open(QIODevice::ReadOnly)) {
        run.output = "the child " + end + " and wrote no result:\n" + printed;
        return run;
    }
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray suites = all.value(QStringLiteral("testsuites")).toArray();
    const QJsonArray tests = suites.isEmpty() ? QJsonArray() : suites[0].toObject().value(QStringLiteral("testsuite")).toArray();
    const QJsonObject result = tests.size() == 1 ? tests[0].toObject() : QJsonObject();
    run.passed = !crashed && child.exitCode() == 0 &&
                 result.value(QStringLiteral("result")).toString() == QStringLiteral("COMPLETED") &&
                 !result.contains(QStringLiteral("failures"));
    run.output = "the child " + end + ":\n" + printed;
    return run;
}

} // namespace testing_support
