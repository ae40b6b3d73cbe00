// A test run again in a namespace of its own is judged by how its child ended: only a
// namespace refused is a skip; a child that failed, crashed or ended without its result
// fails the test, with the child's output to read.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "OwnNamespace.h"

using testing_support::insideOwnNamespace;
using testing_support::NamespaceRun;
using testing_support::rerunInOwnNamespace;

namespace {

// Asked apart from the helper under test: whether `unshare -Urm` gives a namespace here.
bool namespacesGiven(std::string& why) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        why = "no unshare command";
        return false;
    }
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(unshare, {QStringLiteral("-Urm"), QStringLiteral("--"), QStringLiteral("/bin/true")});
    const bool given = probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    why = probe.readAll().toStdString();
    return given;
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace

#define SKIP_WITHOUT_NAMESPACES()                                                                        \
    do {                                                                                                 \
        std::string why;                                                                                 \
        if (!namespacesGiven(why)) GTEST_SKIP() << "no user namespace of its own here (" << why << ")"; \
    } while (false)

TEST(OwnNamespace, AChildThatPassesPasses) {
    if (insideOwnNamespace()) {
        EXPECT_EQ(::geteuid(), 0u); // root of its own namespace
        return;
    }
    SKIP_WITHOUT_NAMESPACES();
    const NamespaceRun run = rerunInOwnNamespace();
    EXPECT_TRUE(run.started) << run.output;
    EXPECT_TRUE(run.passed) << run.output;
}

TEST(OwnNamespace, AChildThatFailsFailsWithItsOutput) {
    if (insideOwnNamespace()) {
        ADD_FAILURE() << "failed in the child";
        return;
    }
    SKIP_WITHOUT_NAMESPACES();
    const NamespaceRun run = rerunInOwnNamespace();
    EXPECT_TRUE(run.started) << run.output;
    EXPECT_FALSE(run.passed) << run.output;
    EXPECT_NE(run.output.find("failed in the child"), std::string::npos) << run.output;
}

TEST(OwnNamespace, AChildThatCrashesFailsWithItsOutput) {
    if (insideOwnNamespace()) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        say("crashing in the child\n");
        std::raise(SIGSEGV);
        return;
    }
    SKIP_WITHOUT_NAMESPACES();
    const NamespaceRun run = rerunInOwnNamespace();
    EXPECT_TRUE(run.started) << run.output;
    EXPECT_FALSE(run.passed) << run.output;
    EXPECT_NE(run.output.find("crashing in the child"), std::string::npos) << run.output;
}

// A clean exit in the middle of the test: no result file, though the exit code is 0.
TEST(OwnNamespace, AChildThatEndsWithoutItsResultFails) {
    if (insideOwnNamespace()) {
        say("leaving the child\n");
        std::_Exit(0);
    }
    SKIP_WITHOUT_NAMESPACES();
    const NamespaceRun run = rerunInOwnNamespace();
    EXPECT_TRUE(run.started) << run.output;
    EXPECT_FALSE(run.passed) << run.output;
    EXPECT_NE(run.output.find("leaving the child"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("no result"), std::string::npos) << run.output;
}

// An unshare that refuses, as one does where user namespaces are not allowed: no child,
// and its reason is what the caller's skip says.
TEST(OwnNamespace, AnUnshareThatRefusesStartsNoChild) {
    ASSERT_FALSE(insideOwnNamespace()) << "the child of a refused unshare ran";
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile fake(bin.filePath(QStringLiteral("unshare")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\necho 'unshare: unshare failed: Operation not permitted' >&2\nexit 1\n");
    fake.close();
    ASSERT_TRUE(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    const NamespaceRun run = rerunInOwnNamespace();
    qputenv("PATH", path);
    EXPECT_FALSE(run.started) << run.output;
    EXPECT_FALSE(run.passed);
    EXPECT_NE(run.output.find("unshare failed: Operation not permitted"), std::string::npos) << run.output;
}
