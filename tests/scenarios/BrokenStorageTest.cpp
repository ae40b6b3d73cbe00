// The whole program started on settings storage that cannot be read or written: it starts
// fully, ticks, reports the storage once (after the start, never from inside it) and
// leaves what it found untouched.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ErrorHandler.h"
#include "OwnNamespace.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "StorageFaults.h"

using testing_support::FullFileSystem;
using testing_support::insideOwnNamespace;
using testing_support::NamespaceRun;
using testing_support::ProgramFixture;
using testing_support::ReadOnlyFolder;
using testing_support::reportedErrors;
using testing_support::rerunInOwnNamespace;

namespace {

// Reports as the message box takes them: each one runs a nested event loop until the
// next refresh tick has been delivered inside it (while the clock runs), or until a timer
// due past a refresh interval has fired when the windows are not all there. It also notes
// whether every window existed when the report came.
class ModalReports {
public:
    ModalReports() {
        previous_ = toolkit::setExceptionSink([this](const QString& text) {
            reportedErrors().append(text);
            if (!(frmClock && frmAbout && frmMount && frmSkyMap)) {
                ++beforeAllWindows;
                if (!testing_support::waitPastTicksDueWithin(1200)) ADD_FAILURE() << "the loop under the report stalled";
                return;
            }
            toolkit::Timer* refresh = frmClock->tmrRefresh;
            if (!refresh->enabled()) return;
            const toolkit::NotifyEvent handler = refresh->onTimer;
            bool ticked = false;
            refresh->onTimer = [&](QObject* sender) {
                ticked = true;
                handler(sender);
            };
            if (!QTest::qWaitFor([&] { return ticked; }, 10000)) ADD_FAILURE() << "no tick under the report";
            refresh->onTimer = handler;
        });
    }
    ~ModalReports() { toolkit::setExceptionSink(previous_); }
    int beforeAllWindows = 0;

private:
    toolkit::ExceptionSink previous_;
};

// The content of a regular file; empty for anything else (reading a FIFO would block).
QByteArray contentOf(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BrokenStorage : public ProgramFixture {
protected:
    struct Case {
        const char* what;
        bool withFile;
        // Breaks the storage; false when the fault could not be made.
        std::function<bool(std::unique_ptr<ReadOnlyFolder>&, std::unique_ptr<FullFileSystem>&)> breakIt;
        const char* reason;
    };

    QString folder() const { return settingsFolder(); }

    void startOnBrokenStorage(const Case& c);
};

void BrokenStorage::startOnBrokenStorage(const Case& c) {
    SCOPED_TRACE(c.what);
    QDir(folder()).removeRecursively();
    QFile::remove(folder());
    QDir().mkpath(folder());
    if (c.withFile) writeClockKeyOnly();
    std::unique_ptr<ReadOnlyFolder> readOnlyFolder;
    std::unique_ptr<FullFileSystem> fullFileSystem;
    if (!c.breakIt(readOnlyFolder, fullFileSystem)) {
        ADD_FAILURE() << "the fault could not be made";
        return;
    }
    const QByteArray before = contentOf(registryFile());
    const bool wasFolder = QFileInfo(registryFile()).isDir();

    reportedErrors().clear();
    {
        ModalReports reports;
        startProgram();
        // Every step of both creation handlers ran.
        EXPECT_TRUE(frmClock->caption().endsWith(" (64 Bit)")) << frmClock->caption().toStdString();
        EXPECT_TRUE(frmClock->tmrRefresh->enabled());
        EXPECT_TRUE(frmClock->pnlAzEl->isEnabled());
        EXPECT_TRUE(frmClock->lblDayLight->text().endsWith(" Time"));
        EXPECT_GT(frmClock->numlabJulian->labValue(), 2400000.0);
        EXPECT_EQ(frmClock->left(), c.withFile ? 120 : 100);
        EXPECT_EQ(frmMount->getGridSquare(), "DM12jw");
        EXPECT_TRUE(reportedErrors().isEmpty()) << "reported before the message loop ran";

        // The message loop: the held-back report, and a tick.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return !reportedErrors().isEmpty() && frmClock->meLST->text() != QStringLiteral("meLST"); }, 10000));
        EXPECT_EQ(reports.beforeAllWindows, 0);
    }
    ASSERT_EQ(reportedErrors().size(), 1) << reportedErrors().join(" | ").toStdString();
    const QString report = reportedErrors().first();
    EXPECT_TRUE(report.contains(registryFile())) << report.toStdString();
    EXPECT_TRUE(report.endsWith(QString::fromUtf8(c.reason))) << report.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d\.\d\d$)").match(frmClock->meLST->text()).hasMatch())
        << "no tick: " << frmClock->meLST->text().toStdString();

    // Closing keeps the rule: the failed save is shown and the program goes on.
    EXPECT_FALSE(frmClock->close());
    EXPECT_EQ(reportedErrors().size(), 2);
    EXPECT_EQ(contentOf(registryFile()), before);
    EXPECT_EQ(QFileInfo(registryFile()).isDir(), wasFolder);
    stopProgram();
}

TEST_F(BrokenStorage, TheProgramStartsFullyTicksAndReportsTheStorageOnce) {
    auto readOnly = [this](auto& ro, auto&) {
        ro = std::make_unique<ReadOnlyFolder>(folder().toStdString());
        return ro->holds();
    };
    auto replaceFile = [this](std::function<bool(const std::string&)> make) {
        return [this, make](auto&, auto&) {
            QFile::remove(registryFile());
            return make(registryFile().toStdString());
        };
    };
    const Case cases[] = {
        {"read-only folder with a file", true, readOnly, "Permission denied"},
        {"read-only folder without a file", false, readOnly, "Permission denied"},
        // An earlier run left its lock file; the settings file was spoilt since.
        {"read-only folder with a file that is no settings", false,
         [this, readOnly](auto& ro, auto& fs) {
             QFile spoilt(registryFile());
             QFile lock(registryFile() + QStringLiteral(".lock"));
             if (!spoilt.open(QIODevice::WriteOnly) || spoilt.write("garbage\n") != 8 || !lock.open(QIODevice::WriteOnly))
                 return false;
             spoilt.close();
             return readOnly(ro, fs);
         },
         "it cannot be read as settings (line 1: no header line) and could not be moved aside (Permission denied)"},
        {"registry.reg a folder", false,
         replaceFile([](const std::string& f) { return ::mkdir(f.c_str(), 0755) == 0; }), "Is a directory"},
        {"registry.reg a symlink loop", false,
         replaceFile([](const std::string& f) { return ::symlink("registry.reg", f.c_str()) == 0; }),
         "Too many levels of symbolic links"},
        // Opened the ordinary way, a FIFO blocks the start for ever and /dev/zero never ends.
        {"registry.reg a FIFO", false,
         replaceFile([](const std::string& f) { return ::mkfifo(f.c_str(), 0644) == 0; }), "not a regular file"},
        {"registry.reg a link to /dev/zero", false,
         replaceFile([](const std::string& f) { return ::symlink("/dev/zero", f.c_str()) == 0; }),
         "not a regular file"},
        {"kova-net a plain file", false,
         [this](auto&, auto&) {
             QDir(folder()).removeRecursively();
             QFile f(folder());
             return f.open(QIODevice::WriteOnly) && f.write("not a folder") > 0;
         },
         "Not a directory"},
        {"kova-net a symlink that leads nowhere", false,
         [this](auto&, auto&) {
             QDir(folder()).removeRecursively();
             return QFile::link(folder() + QStringLiteral("-gone"), folder());
         },
         "which leads nowhere"},
    };
    for (const Case& c : cases) {
        startOnBrokenStorage(c);
        if (HasFatalFailure()) return;
    }
}

TEST_F(BrokenStorage, OnAFullFileSystemTheProgramStartsFullyTicksAndReportsTheStorageOnce) {
    if (!FullFileSystem::allowed()) {
        // An ordinary user mounts as root of a user namespace of its own.
        ASSERT_FALSE(insideOwnNamespace()) << "no tmpfs can be mounted even in a namespace of its own";
        const NamespaceRun run = rerunInOwnNamespace();
        if (!run.started)
            GTEST_SKIP() << "needs the right to mount a tmpfs, which this process has not, nor can it have a "
                            "user namespace of its own ("
                         << run.output << ")";
        EXPECT_TRUE(run.passed) << "in a namespace of its own:\n" << run.output;
        return;
    }
    auto full = [this](auto&, auto& fs) {
        const QByteArray before = contentOf(registryFile());
        QDir(folder()).removeRecursively();
        fs = std::make_unique<FullFileSystem>(folder().toStdString());
        if (!fs->mounted()) return false;
        if (!before.isEmpty()) {
            QFile f(registryFile());
            if (!f.open(QIODevice::WriteOnly) || f.write(before) != before.size()) return false;
        }
        return fs->fill();
    };
    const Case cases[] = {
        {"full file system with a file", true, full, "No space left on device"},
        {"full file system, first run", false, full, "No space left on device"},
    };
    for (const Case& c : cases) {
        startOnBrokenStorage(c);
        if (HasFatalFailure()) return;
    }
}

// A settings file far too large for settings (here 10 GB, sparse, valid from end to end):
// not read, set aside whole, and the program starts and ends as on a first run.
TEST_F(BrokenStorage, ASettingsFileTooLargeToReadIsSetAsideAndTheProgramStartsAndEnds) {
    QDir().mkpath(folder());
    const std::string head = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n\"Left\"=dword:00000078\n\"Pad\"=\"";
    const std::string tail = "\"\n";
    const long long size = 10LL << 30;
    const int fd = ::open(registryFile().toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), off_t(size - tail.size())), ssize_t(tail.size()));
    ::close(fd);

    {
        ModalReports reports;
        startProgram();
        EXPECT_TRUE(frmClock->caption().endsWith(" (64 Bit)")) << frmClock->caption().toStdString();
        EXPECT_TRUE(frmClock->tmrRefresh->enabled());
        EXPECT_TRUE(frmClock->pnlAzEl->isEnabled());
        EXPECT_GT(frmClock->numlabJulian->labValue(), 2400000.0);
        EXPECT_EQ(frmClock->left(), 100); // the first run's place, not the file's 120
        EXPECT_EQ(frmMount->getGridSquare(), "DM12jw");
        EXPECT_TRUE(QTest::qWaitFor([] { return !reportedErrors().isEmpty(); }, 10000));
    }
    const QStringList aside = QDir(folder()).entryList({QStringLiteral("registry.reg.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The start's one report says where the settings went.
    ASSERT_EQ(reportedErrors().size(), 1) << reportedErrors().join(" | ").toStdString();
    EXPECT_EQ(reportedErrors().first(), QStringLiteral("The settings file '%1' could not be read (larger than 64 MB); "
                                                       "it was moved to '%2' and the program starts from its defaults.")
                                            .arg(registryFile(), folder() + "/" + aside.first()));

    reportedErrors().clear();
    frmClock->mnuExit->trigger();
    EXPECT_FALSE(frmClock->isVisible()) << "Exit did not end the program";
    EXPECT_TRUE(reportedErrors().isEmpty()) << reportedErrors().join(" | ").toStdString();
    EXPECT_EQ(QFileInfo(folder() + "/" + aside.first()).size(), size);
    EXPECT_LT(QFileInfo(registryFile()).size(), 1000);
    toolkit::Registry reg;
    EXPECT_TRUE(reg.openKey(KOVANetClockKey, false) && reg.readInteger("Left") == 100);
}

// A settings file spoilt by another hand while the program runs: Exit sets it aside, saves
// the run's settings in its place and says so.
TEST_F(BrokenStorage, AFileSpoiltWhileTheProgramRunsIsSetAsideAtExitAndSaid) {
    startProgram();
    ASSERT_TRUE(QTest::qWaitFor([] { return frmClock->meLST->text() != QStringLiteral("meLST"); }, 60000));
    reportedErrors().clear();
    {
        QFile spoilt(registryFile());
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
        ASSERT_EQ(spoilt.write("garbage\n"), 8);
    }
    frmClock->mnuExit->trigger();
    EXPECT_FALSE(frmClock->isVisible()) << "Exit did not end the program";

    const QStringList aside = QDir(folder()).entryList({QStringLiteral("registry.reg.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(folder() + "/" + aside.first()), QByteArray("garbage\n"));
    ASSERT_EQ(reportedErrors().size(), 1) << reportedErrors().join(" | ").toStdString();
    EXPECT_EQ(reportedErrors().first(),
              QStringLiteral("The settings file '%1' could not be read (line 1: no header line); it was moved to '%2' "
                             "and this run's settings were saved in its place.")
                  .arg(registryFile(), folder() + "/" + aside.first()));
    toolkit::Registry reg;
    EXPECT_TRUE(reg.keyExists(KOVANetClockKey));
    EXPECT_TRUE(reg.keyExists(KOVANetMountKey));
}
