#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>

#include "registry/Registry.h"
#include "ScopedCLocale.h"
#include "StorageFaults.h"

using namespace toolkit;
namespace fs = std::filesystem;

namespace {

const char* const kClock = "\\SOFTWARE\\KOVA Net\\Clock";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file of `size` bytes: head, then a hole (zero bytes, no disk), then tail.
void writeSparse(const fs::path& file, const std::string& head, long long size, const std::string& tail) {
    fs::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
    EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), off_t(size - tail.size())), ssize_t(tail.size()));
    ::close(fd);
    ASSERT_EQ(fs::file_size(file), std::uintmax_t(size));
}

// The files in a folder, but for the lock files that saves leave beside the settings.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() != ".lock") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a save is waiting for its turn: saves queue on their folder's lock, which the one
// that waits holds until the lock file is its own.
bool aSaveIsWaiting(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The waits a test makes for another thread or process: far beyond any load, since they
// end as soon as the condition holds.
constexpr int kPatienceMs = 60000;

// The name a file set aside now takes first: <file>.bad-<local time to the second>.
std::string asideStemNow(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return file.string() + ".bad-" + stamp;
}

// Saves one value into the clock key, as a run before this one did.
void saveClockValue(const std::string& name, int value) {
    Registry reg;
    reg.openKey(kClock, true);
    reg.writeInteger(name, value);
}

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

// The store in a process of its own (tests/support/RegistryProbe.cpp), started now.
std::unique_ptr<QProcess> startProbe(const QStringList& arguments) {
    auto probe = std::make_unique<QProcess>();
    probe->setProcessChannelMode(QProcess::MergedChannels);
    probe->start(QStringLiteral(REGISTRY_PROBE), arguments);
    return probe;
}

ProbeRun finish(QProcess& probe) {
    ProbeRun run;
    if (probe.waitForFinished(-1) && probe.exitStatus() == QProcess::NormalExit) run.exitCode = probe.exitCode();
    run.output = probe.readAll().toStdString();
    return run;
}

std::uint64_t bitsOf(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Message of the ERegistryException that f raises ("" when it raises none).
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "";
}

// Every test starts from its own empty settings folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedXdg = old;
        std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        file = dir / "kova-net" / "registry.reg";
    }
    void TearDown() override {
        Registry::clearWriteFailures();
        Registry::setFileSizeLimit(Registry::maxFileSize);
        Registry::setLockWait(Registry::defaultLockWait);
        if (savedXdg)
            setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }

    std::optional<std::string> savedXdg;
    fs::path dir;
    fs::path file;
};

} // namespace

TEST_F(RegistryTest, FileLivesInTheConfigFolder) {
    EXPECT_EQ(Registry::filePath(), file.string());
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", dir.c_str(), 1);
    for (const char* xdg : {"", "relative/path"}) {
        setenv("XDG_CONFIG_HOME", xdg, 1);
        EXPECT_EQ(Registry::filePath(), (dir / ".config" / "kova-net" / "registry.reg").string()) << xdg;
    }
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
    const int integers[] = {0, 1, -1, 42, INT_MIN, INT_MAX};
    const double floats[] = {0.0, -0.0, 1e39, -123.456, 5e-324, std::numeric_limits<double>::max()};
    const std::string strings[] = {"", "plain", "say \"hi\"", "C:\\dir\\", "\\\"", "Zürich 45° Ωμέγα",
                                   "tab\there\nnext line\r\n", "[not a key]", "=dword:00000001"};
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kClock, true));
        for (std::size_t i = 0; i < std::size(integers); ++i) reg.writeInteger("I" + std::to_string(i), integers[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i) reg.writeFloat("F" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i) reg.writeString("S" + std::to_string(i), strings[i]);
        reg.writeBool("BTrue", true);
        reg.writeBool("BFalse", false);
        reg.writeString("Odd \"name\" \\ ü", "x");
        reg.writeInteger("", 7); // the key's default value
    }
    Registry reg;
    ASSERT_TRUE(reg.openKey(kClock, false));
    for (std::size_t i = 0; i < std::size(integers); ++i) EXPECT_EQ(reg.readInteger("I" + std::to_string(i)), integers[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bitsOf(reg.readFloat("F" + std::to_string(i))), bitsOf(floats[i])) << floats[i];
    for (std::size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(reg.readString("S" + std::to_string(i)), strings[i]);
    EXPECT_TRUE(reg.readBool("BTrue"));
    EXPECT_FALSE(reg.readBool("BFalse"));
    EXPECT_EQ(reg.readString("Odd \"name\" \\ ü"), "x");
    EXPECT_EQ(reg.readInteger(""), 7);
    // Any non-zero DWORD reads as true.
    reg.writeInteger("BTrue", -5);
    EXPECT_TRUE(reg.readBool("BTrue"));
}

TEST_F(RegistryTest, FileTextIsTheRegistryExportFormat) {
    const std::string golden =
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"
        "\"Hints\"=dword:00000001\n"
        "\"StarDEC\"=hex:00,00,00,00,00,00,00,00\n"
        "\"StarRA\"=hex:00,00,00,00,00,00,f8,3f\n"
        "\"GridSquare\"=\"DM12jw\"\n"
        "\"Offset\"=dword:fffffffe\n"
        "\"Path\"=\"C:\\\\x \\\"y\\\"\"\n"
        "\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Empty]\n"
        "\n";
    {
        Registry reg;
        reg.openKey(kClock, true);
        reg.writeBool("Hints", true);
        reg.writeFloat("StarDEC", 0.0);
        reg.writeFloat("StarRA", 1.5);
        reg.writeString("GridSquare", "DM12jw");
        reg.writeInteger("Offset", -2);
        reg.writeString("Path", "C:\\x \"y\"");
        reg.createKey("\\SOFTWARE\\KOVA Net\\Empty");
    }
    EXPECT_EQ(readText(file), golden);

    // Read back and saved again by another object, the text (and the empty key) survives.
    {
        Registry reg;
        reg.openKey(kClock, false);
        reg.writeString("GridSquare", reg.readString("GridSquare"));
    }
    EXPECT_EQ(readText(file), golden);
}

TEST_F(RegistryTest, NamesOfKeysAndValuesIgnoreCase) {
    {
        Registry reg;
        reg.openKey(kClock, true);
        reg.writeInteger("StarRa", 1);
        reg.writeInteger("StarRA", 2); // the same value, now spelt as last written
        EXPECT_TRUE(reg.valueExists("starra"));
        EXPECT_EQ(reg.readInteger("STARRA"), 2);
        EXPECT_TRUE(reg.keyExists("\\software\\kova net\\CLOCK"));
        ASSERT_TRUE(reg.openKey("\\software\\KOVA NET\\clock\\Sub", true));
        EXPECT_EQ(reg.currentPath(), "SOFTWARE\\KOVA Net\\Clock\\Sub");
    }
    const std::string text = readText(file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n\"StarRA\"=dword:00000002\n\n"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("StarRa"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock\\Sub]\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, KeysAreSavedAsATreeWalkInTheCaseTheyWereMadeWith) {
    {
        Registry reg;
        for (const char* key : {"\\a\\B\\c", "\\A\\b c", "\\A\\b\\D", "\\A B\\x", "\\Zeta", "\\A\\b-"})
            ASSERT_TRUE(reg.createKey(key)) << key;
        EXPECT_TRUE(reg.keyExists("\\A\\B")); // a parent made along with its subkey
        ASSERT_TRUE(reg.openKey("\\A\\B\\C", false));
        EXPECT_EQ(reg.currentPath(), "a\\B\\c");
        reg.writeInteger("Second", 2);
        reg.writeInteger("first", 1);
        reg.writeInteger("SECOND", 3); // keeps its place, takes the latest spelling
        // A deleted key's parent stays, now a key without subkeys.
        EXPECT_TRUE(reg.deleteKey("\\a b\\X"));
        EXPECT_TRUE(reg.keyExists("\\A B"));
        EXPECT_FALSE(reg.keyExists("\\A B\\x"));
    }
    // A key before its subkeys, siblings by folded name byte by byte ("b c" before "b-").
    const std::string expected =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\a\\B\\c]\n\"SECOND\"=dword:00000003\n\"first\"=dword:00000001\n\n"
        "[HKEY_CURRENT_USER\\a\\B\\D]\n\n"
        "[HKEY_CURRENT_USER\\a\\b c]\n\n"
        "[HKEY_CURRENT_USER\\a\\b-]\n\n"
        "[HKEY_CURRENT_USER\\A B]\n\n"
        "[HKEY_CURRENT_USER\\Zeta]\n\n";
    EXPECT_EQ(readText(file), expected);

    // Read back, the same tree: saved again, the same text; the implied parent is there.
    {
        Registry reg;
        EXPECT_TRUE(reg.keyExists("\\a\\b"));
        ASSERT_TRUE(reg.openKey("\\A\\b", false));
        EXPECT_EQ(reg.currentPath(), "a\\B");
        EXPECT_TRUE(reg.deleteKey("\\a\\b\\c"));
        EXPECT_TRUE(reg.deleteKey("\\a\\b\\d"));
        reg.createKey("\\A\\NEW");
    }
    const std::string after =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\a\\B]\n\n"
        "[HKEY_CURRENT_USER\\a\\b c]\n\n"
        "[HKEY_CURRENT_USER\\a\\b-]\n\n"
        "[HKEY_CURRENT_USER\\a\\NEW]\n\n"
        "[HKEY_CURRENT_USER\\A B]\n\n"
        "[HKEY_CURRENT_USER\\Zeta]\n\n";
    EXPECT_EQ(readText(file), after);
}

TEST_F(RegistryTest, ReadsOfMissingOrMistypedValuesRaise) {
    writeText(file,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\r\n"
              "\"Int\"=dword:2a\r\n"
              "\"Text\"=\"hello\"\r\n"
              "\"Float\"=hex:00,00,00,00,00,00,f0,3f\r\n"
              "\"Short\"=hex:01,02,03,04\r\n"
              "\"Long\"=hex:00,00,00,00,00,00,f0,3f,00,00,00,00,00,00,00,00\r\n"
              "\"Expand\"=hex(2):25,00,00,00\r\n");
    Registry reg;
    ASSERT_TRUE(reg.openKey(kClock, false));
    using Read = std::function<void(const std::string&)>;
    const Read integer = [&](const std::string& n) { reg.readInteger(n); };
    const Read boolean = [&](const std::string& n) { reg.readBool(n); };
    const Read floating = [&](const std::string& n) { reg.readFloat(n); };
    const Read text = [&](const std::string& n) { reg.readString(n); };
    struct Case {
        const char* what;
        Read read;
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"integer", integer, "Int", ""},
        {"integer", integer, "Missing", "Failed to get data for 'Missing'"},
        {"integer", integer, "Text", "Invalid data type for 'Text'"},
        {"integer", integer, "Float", "Invalid data type for 'Float'"},
        {"bool", boolean, "Missing", "Failed to get data for 'Missing'"},
        {"bool", boolean, "Short", "Invalid data type for 'Short'"},
        {"float", floating, "Float", ""},
        {"float", floating, "Missing", "Failed to get data for 'Missing'"},
        {"float", floating, "Int", "Invalid data type for 'Int'"},
        {"float", floating, "Short", "Invalid data type for 'Short'"},
        {"float", floating, "Long", "Invalid data type for 'Long'"},
        {"string", text, "Missing", ""},
        {"string", text, "Int", "Invalid data type for 'Int'"},
        {"string", text, "Float", "Invalid data type for 'Float'"},
        {"string", text, "Expand", "Invalid data type for 'Expand'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { c.read(c.name); }), c.error) << c.what << " " << c.name;
    EXPECT_EQ(reg.readInteger("Int"), 42);
    EXPECT_EQ(reg.readFloat("Float"), 1.0);
    EXPECT_EQ(reg.readString("Missing"), "");

    reg.closeKey();
    EXPECT_FALSE(reg.valueExists("Int"));
    EXPECT_EQ(errorOf([&] { reg.readString("Int"); }), "Failed to get data for 'Int': no key is open");
    EXPECT_EQ(errorOf([&] { reg.writeInteger("Int", 1); }), "Failed to set data for 'Int': no key is open");
}

TEST_F(RegistryTest, KeysAreOpenedCreatedAndDeletedAsOnWindows) {
    Registry reg;
    EXPECT_FALSE(reg.keyExists(kClock));
    EXPECT_FALSE(reg.openKey(kClock, false));
    EXPECT_FALSE(reg.openKeyReadOnly(kClock));
    EXPECT_FALSE(reg.keyExists(kClock)); // looking did not create anything

    ASSERT_TRUE(reg.openKey("\\SOFTWARE\\KOVA Net", true));
    EXPECT_TRUE(reg.keyExists("\\SOFTWARE"));
    // Relative paths start at the open key; createKey leaves the open key where it is.
    EXPECT_TRUE(reg.createKey("Clock\\Deep"));
    EXPECT_EQ(reg.currentPath(), "SOFTWARE\\KOVA Net");
    EXPECT_TRUE(reg.keyExists("Clock\\Deep"));
    EXPECT_FALSE(reg.openKey("Mount", false));
    EXPECT_EQ(reg.currentPath(), "SOFTWARE\\KOVA Net"); // a failed open keeps the open key
    ASSERT_TRUE(reg.openKey("Clock", false));
    EXPECT_EQ(reg.currentPath(), "SOFTWARE\\KOVA Net\\Clock");
    reg.writeInteger("Value", 1);

    // Deleting takes values and subkeys along; an open key that was deleted fails.
    EXPECT_TRUE(reg.deleteKey(kClock));
    EXPECT_FALSE(reg.keyExists(kClock));
    EXPECT_FALSE(reg.keyExists("\\SOFTWARE\\KOVA Net\\Clock\\Deep"));
    EXPECT_FALSE(reg.deleteKey(kClock));
    EXPECT_FALSE(reg.deleteKey("\\"));
    EXPECT_EQ(errorOf([&] { reg.writeInteger("Value", 2); }),
              "Failed to set data for 'Value': the key has been deleted");
    EXPECT_EQ(errorOf([&] { reg.readInteger("Value"); }),
              "Failed to get data for 'Value': the key has been deleted");
    ASSERT_TRUE(reg.openKey(kClock, true));
    EXPECT_FALSE(reg.valueExists("Value"));

    ASSERT_TRUE(reg.openKeyReadOnly(kClock));
    EXPECT_EQ(errorOf([&] { reg.writeString("Name", "x"); }),
              "Failed to set data for 'Name': the key is open read-only");
}

TEST_F(RegistryTest, OnlyCloseKeyAndTheDestructorSaveAndOnlyChanges) {
    const std::string original =
        "Windows Registry Editor Version 5.00\n"
        "; a comment is not kept by a save, so it shows whether one happened\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"
        "\"Hints\"=dword:00000001\n";
    writeText(file, original);
    {
        Registry reg;
        reg.openKey(kClock, false);
        EXPECT_TRUE(reg.readBool("Hints"));
        reg.openKey(kClock, true); // exists already: no change
        reg.createKey(kClock);
        reg.closeKey();
    }
    EXPECT_EQ(readText(file), original);

    Registry reg;
    reg.openKey(kClock, false);
    reg.writeInteger("Hints", 0);
    reg.openKey("\\SOFTWARE\\KOVA Net\\Mount", true); // changing keys does not save
    EXPECT_EQ(readText(file), original);
    EXPECT_TRUE(Registry().openKey("\\SOFTWARE\\KOVA Net\\Clock", false));
    EXPECT_FALSE(Registry().keyExists("\\SOFTWARE\\KOVA Net\\Mount"));
    reg.closeKey();
    EXPECT_EQ(readText(file).find(';'), std::string::npos);

    Registry later; // a later object sees what was saved
    later.openKey(kClock, false);
    EXPECT_FALSE(later.readBool("Hints"));
    EXPECT_TRUE(later.keyExists("\\SOFTWARE\\KOVA Net\\Mount"));
}

TEST_F(RegistryTest, ASaveThatFailsHalfwayLeavesTheFileAsItWas) {
    {
        Registry reg;
        reg.openKey(kClock, true);
        reg.writeInteger("Hints", 1);
        reg.writeFloat("StarDEC", 12.5);
        reg.writeString("GridSquare", "DM12jw");
    }
    const std::string before = readText(file);
    ASSERT_FALSE(before.empty());

    Registry::failWritesOf("StarDEC");
    std::string error;
    try {
        Registry reg;
        ASSERT_TRUE(reg.deleteKey(kClock));
        reg.openKey(kClock, true);
        reg.writeInteger("Hints", 0);
        reg.writeFloat("stardec", 1.0); // the injected failure
        reg.writeString("GridSquare", "never reached");
    } catch (const ERegistryException& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Failed to set data for 'stardec'");
    EXPECT_EQ(readText(file), before);

    Registry reg;
    ASSERT_TRUE(reg.openKey(kClock, false));
    EXPECT_EQ(reg.readFloat("StarDEC"), 12.5);
    EXPECT_EQ(reg.readString("GridSquare"), "DM12jw");
    Registry::clearWriteFailures();
    reg.writeFloat("StarDEC", 1.0); // the seam is off again
    EXPECT_EQ(reg.readFloat("StarDEC"), 1.0);
}

TEST_F(RegistryTest, ObjectsAliveAtOnceKeepEachOthersSavedChanges) {
    {
        Registry setup;
        setup.openKey("\\SOFTWARE\\KOVA Net\\Old", true);
        setup.writeInteger("Gone", 1);
    }
    Registry first;
    Registry second;
    first.openKey(kClock, true);
    first.writeInteger("FromFirst", 1);
    second.openKey("\\SOFTWARE\\KOVA Net\\Mount", true);
    second.writeInteger("FromSecond", 2);
    second.deleteKey("\\SOFTWARE\\KOVA Net\\Old");
    first.closeKey();
    second.closeKey();

    Registry after;
    EXPECT_TRUE(after.openKey(kClock, false) && after.readInteger("FromFirst") == 1);
    EXPECT_TRUE(after.openKey("\\SOFTWARE\\KOVA Net\\Mount", false) && after.readInteger("FromSecond") == 2);
    EXPECT_FALSE(after.keyExists("\\SOFTWARE\\KOVA Net\\Old"));
}

TEST_F(RegistryTest, TwoProcessesSavingAtOnceKeepEachOthersKeys) {
    constexpr int count = 300;
    auto first = startProbe({"write", "first", QString::number(count)});
    auto second = startProbe({"write", "second", QString::number(count)});
    for (auto* probe : {first.get(), second.get()}) {
        const ProbeRun run = finish(*probe);
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
    Registry reg;
    for (const char* name : {"first", "second"}) {
        int kept = 0;
        for (int i = 0; i < count; ++i)
            kept += reg.keyExists("\\SOFTWARE\\KOVA Net\\Writers\\" + std::string(name) + "-" + std::to_string(i));
        EXPECT_EQ(kept, count) << name;
    }
}

TEST_F(RegistryTest, ASaveThatCannotHaveTheLockFailsAndKeepsItsChanges) {
    Registry().createKey(kClock);
    const std::string before = readText(file);
    // Another save holds the lock, for longer than anyone waits.
    const fs::path lockFile = file.string() + ".lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY);
    ASSERT_GE(held, 0) << "a save leaves its lock file beside the settings";
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Registry::setLockWait(std::chrono::milliseconds(200)); // a second in the program
    Registry reg;
    reg.openKey(kClock, false);
    reg.writeInteger("Hints", 1);
    const std::string error = errorOf([&] { reg.closeKey(); });
    EXPECT_EQ(error, "Failed to save the registry file '" + file.string() + "': another save has held '" +
                         lockFile.string() + "' for 200 ms");
    EXPECT_EQ(readText(file), before);

    ::close(held);
    reg.closeKey(); // the changes were kept: now they are saved
    Registry after;
    EXPECT_TRUE(after.openKey(kClock, false) && after.readBool("Hints"));
}

TEST_F(RegistryTest, UnknownValueKindsAreKeptVerbatim) {
    const std::string expand = "\"Expand\"=hex(2):25,00,55,00,53,00,\\\n  45,00,52,00,25,00,00,00\n";
    const std::string multi = "\"Multi\"=hex(7):61,00,00,00,00,00\n";
    writeText(file,
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n" + expand +
              "\"Split\"=hex:00,00,00,00,\\\n    00,00,f0,3f\n" + multi);
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kClock, false));
        EXPECT_TRUE(reg.valueExists("expand"));
        EXPECT_EQ(errorOf([&] { reg.readString("Multi"); }), "Invalid data type for 'Multi'");
        EXPECT_EQ(reg.readFloat("Split"), 1.0); // continuation lines join
        reg.writeInteger("New", 3);
    }
    const std::string text = readText(file);
    EXPECT_NE(text.find(expand), std::string::npos) << text;
    EXPECT_NE(text.find(multi), std::string::npos) << text;
    EXPECT_NE(text.find("\"Split\"=hex:00,00,00,00,00,00,f0,3f\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, AnUnparsableFileIsMovedAsideAndReadingGoesOn) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::string key = "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n";
    const std::string bad[] = {
        "garbage\n",
        "\n" + header + key,                                 // header not on the first line
        "REGEDIT4\n\n" + key,                                // the older, non-UTF-8 format
        header + "\"Orphan\"=dword:00000001\n",              // value before any key
        header + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n",         // another root
        header + key + "\"A\"=dword:1234567890\n",           // more than 32 bits
        header + key + "\"A\"=dword:xyz\n",
        header + key + "\"A\"=\"unterminated\n",
        header + key + "\"A\"=\"bad \\q escape\"\n",
        header + key + "\"A\"=hex:0,00\n",
        header + key + "\"A\"=hex:00,01,\\\n",               // continuation past the end
        header + key + "\"A\"=qword:00\n",
        header + key + "\"A\" dword:00000001\n",
        header + key + "stray text\n",
    };
    const std::regex asideName(R"(registry\.reg\.bad-\d{8}-\d{6}(-\d+)?)");
    for (const std::string& content : bad) {
        fs::remove_all(file.parent_path());
        writeText(file, content);
        ::testing::internal::CaptureStderr();
        Registry reg;
        const std::string report = ::testing::internal::GetCapturedStderr();

        const std::vector<fs::path> aside = filesIn(file.parent_path());
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), asideName)) << aside[0];
        EXPECT_EQ(readText(aside[0]), content);
        EXPECT_NE(report.find(aside[0].string()), std::string::npos) << report;

        EXPECT_FALSE(reg.keyExists(kClock)) << content;
        reg.openKey(kClock, true);
        reg.writeInteger("Hints", 1);
        reg.closeKey();
        EXPECT_TRUE(Registry().keyExists(kClock)) << content;
    }

    // A blank file is just an empty registry.
    fs::remove_all(file.parent_path());
    writeText(file, "\n\n");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Registry().keyExists(kClock));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(RegistryTest, AFileAboveTheSizeLimitIsMovedAsideUnread) {
    // Valid throughout: a text value of zero bytes fills the file up to its size.
    const std::string head = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n\"Hints\"=dword:00000001\n\"Pad\"=\"";
    const std::string tail = "\"\n";
    struct Case {
        const char* what;
        long long size;
        bool kept;
    };
    Registry::setFileSizeLimit(1 << 20); // 64 MB in the program: registry_bench reads such files
    const Case cases[] = {
        {"at the limit", 1 << 20, true},
        {"a byte above it", (1 << 20) + 1, false},
        {"10 GB", 10LL << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        writeSparse(file, head, c.size, tail);
        ::testing::internal::CaptureStderr();
        Registry reg;
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reg.keyExists(kClock), c.kept);
        const std::vector<fs::path> files = filesIn(file.parent_path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(fs::file_size(files[0]), std::uintmax_t(c.size)); // untouched, wherever it is
        if (c.kept) {
            EXPECT_EQ(files[0], file);
            EXPECT_EQ(report, "");
            ASSERT_TRUE(reg.openKey(kClock, false));
            EXPECT_EQ(reg.readString("Pad").size(), std::size_t(c.size) - head.size() - tail.size());
            continue;
        }
        EXPECT_NE(files[0], file);
        EXPECT_NE(report.find("larger than 1 MB"), std::string::npos) << report;
        EXPECT_NE(report.find(files[0].string()), std::string::npos) << report;
        // The program's own settings are saved afresh beside it.
        reg.openKey(kClock, true);
        reg.writeInteger("Hints", 0);
        reg.closeKey();
        EXPECT_LT(fs::file_size(file), 1000u);
        EXPECT_EQ(filesIn(file.parent_path()).size(), 2u);
    }
}

// A valid file too large for the memory left: nothing is set aside. At the start the run
// has empty settings while the file stays; a save that must read it fails like any
// failed save and leaves it as it was.
TEST_F(RegistryTest, AReadShortOfMemorySetsNothingAsideAndTheSaveFails) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves its shadow memory up front: no address-space limit can be set";
#endif
    // 16 MB of a valid file (one long comment), read with 4 MB of address space to spare.
    const long long size = 16LL << 20;
    const std::string head = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Mount]\n\"ElStop\"=dword:0000005a\n; ";
    struct Case {
        const char* what;
        QStringList arguments;
        const char* opened;
    };
    const fs::path replacement = dir / "replacement.reg";
    const Case cases[] = {
        {"at the start", {"short-of-memory", QString::number(4 << 20)}, "opened, clock key gone\n"},
        // Another writer replaced the small file read at first with the large one.
        {"in a save that reads the file again",
         {"short-of-memory-on-save", QString::number(4 << 20), QString::fromStdString(replacement.string())},
         "opened\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        writeText(file, "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Mount]\n\"ElStop\"=dword:0000005a\n");
        writeSparse(c.arguments[0] == "short-of-memory" ? file : replacement, head, size, "\n");
        auto probe = startProbe(c.arguments);
        const ProbeRun run = finish(*probe);
        if (run.exitCode == 77) GTEST_SKIP() << "the address space of a process cannot be limited here";
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.opened), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("error: Failed to save the registry file '" + file.string() + "': "),
                  std::string::npos) << run.output;

        EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file}); // nothing set aside
        EXPECT_EQ(fs::file_size(file), std::uintmax_t(size));               // nor replaced
        Registry reg;
        ASSERT_TRUE(reg.openKey("\\SOFTWARE\\KOVA Net\\Mount", false));
        EXPECT_EQ(reg.readInteger("ElStop"), 90);
        EXPECT_FALSE(reg.keyExists(kClock));
    }
}

TEST_F(RegistryTest, ASaveThatCannotBeWrittenRaisesAndNamesTheFile) {
    writeText(dir / "plain-file", "not a folder");
    setenv("XDG_CONFIG_HOME", (dir / "plain-file" / "config").c_str(), 1);
    const std::string target = (dir / "plain-file" / "config" / "kova-net" / "registry.reg").string();

    // The reason is in the program's language whatever the user's locale is.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        testing_support::ScopedCLocale messages(LC_MESSAGES, locale);
        ASSERT_TRUE(messages.available()) << locale << " is not generated (./make.sh generates it)";
        const std::string error = errorOf([] {
            Registry reg; // nothing to read there: starts empty
            EXPECT_FALSE(reg.keyExists(kClock));
            reg.openKey(kClock, true);
            reg.writeInteger("Hints", 1);
            reg.closeKey();
        });
        EXPECT_EQ(error, "Failed to save the registry file '" + target + "': Not a directory") << locale;
    }

    // Without closeKey the destructor reports the same failure.
    const std::string error = errorOf([] {
        Registry reg;
        reg.createKey(kClock);
    });
    EXPECT_EQ(error, "Failed to save the registry file '" + target + "': Not a directory");
    EXPECT_EQ(readText(dir / "plain-file"), "not a folder");
}

TEST_F(RegistryTest, KeysBeyondTheWindowsLimitsAreRefused) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    auto chain = [](std::size_t levels, const std::string& name = "a") {
        std::string path = "HKEY_CURRENT_USER";
        for (std::size_t i = 0; i < levels; ++i) path += '\\' + name;
        return path;
    };
    auto times = [](std::size_t n, const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    // Lengths count UTF-16 units, as on Windows: a CJK character is one (three bytes in
    // UTF-8), a character beyond U+FFFF two (four bytes).
    const std::string cjk = "\u661F", beyond = "\U0001D11E";
    struct Case {
        const char* what;
        std::string keyLine;
        bool kept;
    };
    const Case cases[] = {
        {"512 levels", chain(512), true},
        {"513 levels", chain(513), false},
        {"300 000 levels", chain(300000), false}, // released recursively, it overflowed the stack
        {"a name of 255 characters", chain(2, std::string(255, 'n')), true},
        {"a name of 256 characters", chain(1, std::string(256, 'n')), false},
        {"a name of 255 CJK characters", chain(2, times(255, cjk)), true},
        {"a name of 256 CJK characters", chain(1, times(256, cjk)), false},
        {"a name of 127 characters beyond U+FFFF and one more", chain(1, times(127, beyond) + "n"), true},
        {"a name of 128 characters beyond U+FFFF", chain(1, times(128, beyond)), false},
        {"a name of 256 bytes that are no UTF-8", chain(1, std::string(256, '\xff')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        const std::string content = header + '[' + c.keyLine + "]\n\"V\"=dword:00000001\n";
        writeText(file, content);
        ::testing::internal::CaptureStderr();
        {
            Registry reg;
            EXPECT_EQ(reg.openKey(c.keyLine.substr(std::strlen("HKEY_CURRENT_USER")), false), c.kept);
            reg.createKey("\\Other"); // a save: serialises whatever was kept
        }
        ::testing::internal::GetCapturedStderr();
        const std::string saved = readText(file);
        EXPECT_EQ(saved.find("\"V\"=dword:00000001") != std::string::npos, c.kept);
        EXPECT_EQ(filesIn(file.parent_path()).size(), c.kept ? 1u : 2u); // the refused file was moved aside
    }

    // Nor are such keys made through the accessor.
    Registry reg;
    EXPECT_TRUE(reg.openKey(chain(512).substr(17), true));
    EXPECT_FALSE(reg.openKey(chain(513).substr(17), true));
    EXPECT_FALSE(reg.createKey("\\" + std::string(256, 'n')));
    EXPECT_FALSE(reg.keyExists("\\" + std::string(256, 'n')));
    EXPECT_TRUE(reg.createKey("\\" + times(255, cjk)));
    EXPECT_FALSE(reg.createKey("\\" + times(256, cjk)));
}

TEST_F(RegistryTest, ASymlinkedFileIsSavedThroughItsLink) {
    const fs::path dotfiles = dir / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file.parent_path());
    writeText(dotfiles / "kova.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"
              "\"Hints\"=dword:00000001\n");
    // A relative link to a relative link, as dotfile managers make them.
    fs::create_symlink("../dotfiles/kova.reg", dotfiles / "middle.reg");
    fs::create_symlink("../dotfiles/middle.reg", file);
    // Killed saves left their temporary files beside each name on the way.
    for (const fs::path& leftover : {file.parent_path() / "registry.reg.tmp-a1B2c3", dotfiles / "middle.reg.tmp-d4E5f6",
                                     dotfiles / "kova.reg.tmp-g7H8i9"})
        writeText(leftover, "left over");
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kClock, false));
        EXPECT_TRUE(reg.readBool("Hints"));
        reg.writeInteger("Hints", 0);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(dotfiles / "middle.reg"));
    EXPECT_EQ(fs::read_symlink(file), "../dotfiles/middle.reg");
    EXPECT_NE(readText(dotfiles / "kova.reg").find("\"Hints\"=dword:00000000"), std::string::npos);
    EXPECT_EQ(filesIn(dotfiles).size(), 2u); // no temporary left
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file});

    // A link to a file that does not exist yet: the save creates the target.
    fs::remove(file);
    fs::create_symlink(dotfiles / "new.reg", file);
    Registry().createKey(kClock);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_NE(readText(dotfiles / "new.reg").find("KOVA Net\\Clock]"), std::string::npos);
}

TEST_F(RegistryTest, ASaveKeepsTheFilesModeAndOwner) {
    // Root may give the file any owner; anyone else keeps their own.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 4321 : ::getuid();
    const gid_t group = root ? 4322 : ::getgid();
    for (const mode_t mode : {0600, 0640, 0644, 0664, 0444}) {
        SCOPED_TRACE(mode);
        fs::remove_all(file.parent_path());
        Registry().createKey(kClock);
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        {
            Registry reg;
            reg.openKey(kClock, false);
            reg.writeInteger("Hints", int(mode));
        }
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        Registry reg;
        EXPECT_TRUE(reg.openKey(kClock, false) && reg.readInteger("Hints") == int(mode)); // it was saved
    }
}

TEST_F(RegistryTest, ASaveBelowAFolderLinkThatLeadsNowhereSaysSo) {
    fs::create_symlink(dir / "unmounted" / "kova-net", file.parent_path());
    const std::string error = errorOf([] {
        Registry reg;
        reg.createKey(kClock);
        reg.closeKey();
    });
    EXPECT_EQ(error, "Failed to save the registry file '" + file.string() + "': the folder '" +
                         file.parent_path().string() + "' is a symbolic link to '" +
                         (dir / "unmounted" / "kova-net").string() + "', which leads nowhere");
    EXPECT_FALSE(fs::exists(dir / "unmounted"));
}

TEST_F(RegistryTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    fs::create_directories(file.parent_path());
    const fs::path folder = file.parent_path();
    for (const char* name : {"registry.reg.tmp-a1B2c3", "registry.reg.tmp-held00", "registry.reg.tmp-toolong",
                             "registry.reg.tmp-ab.de", "other.reg.tmp-a1B2c3"})
        writeText(folder / name, "left over");
    // A save in progress elsewhere holds a lock on its temporary file.
    const int held = ::open((folder / "registry.reg.tmp-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Registry().createKey(kClock);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
    const std::set<std::string> expected = {"registry.reg",           "registry.reg.lock",      "registry.reg.tmp-held00",
                                            "registry.reg.tmp-toolong", "registry.reg.tmp-ab.de", "other.reg.tmp-a1B2c3"};
    EXPECT_EQ(left, expected);
    ::close(held);
}

// A save whose text would pass the size limit (a dword:0 is written back as eight digits)
// fails like any failed save: the file stays as it was, and it still reads.
TEST_F(RegistryTest, ASaveThatWouldPassTheSizeLimitFailsAndLeavesTheFile) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Mount]\n";
    for (int i = 0; text.size() < 3900; ++i) text += "\"v" + std::to_string(i) + "\"=dword:0\n";
    writeText(file, text);
    Registry::setFileSizeLimit(4096);

    EXPECT_EQ(errorOf([] {
                  Registry reg;
                  ASSERT_TRUE(reg.openKey("\\SOFTWARE\\KOVA Net\\Mount", false));
                  reg.writeInteger("ElStop", 90);
                  reg.closeKey();
              }),
              "Failed to save the registry file '" + file.string() + "': the settings would be larger than 4096 bytes");
    EXPECT_EQ(readText(file), text);
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file});
    EXPECT_TRUE(Registry().keyExists("\\SOFTWARE\\KOVA Net\\Mount"));
}

// An unparsable file is set aside only under the lock, and only when it is still the file
// that was read: a good file another process saved meanwhile is read, not set aside.
TEST_F(RegistryTest, AFileIsSetAsideOnlyUnderTheLockAndOnlyAsItWasRead) {
    writeText(file, "garbage\n");
    const fs::path good = dir / "good.reg";
    writeText(good, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"
                    "\"Hints\"=dword:00000001\n");
    // Another process's save holds the lock while the reader finds the garbage.
    const fs::path lockFile = file.string() + ".lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Registry::setLockWait(std::chrono::milliseconds(kPatienceMs)); // what is set aside is under test
    std::optional<bool> readerSawClock;
    std::thread reader([&] { readerSawClock = Registry().keyExists(kClock); });
    const bool queued = QTest::qWaitFor([&] { return aSaveIsWaiting(file.parent_path()); }, kPatienceMs);
    EXPECT_TRUE(queued) << "the reader never came to wait for the lock";
    // The other save ends: its file takes the place of the garbage, then it lets go.
    fs::rename(good, file);
    ::close(held);
    reader.join();

    EXPECT_EQ(readerSawClock, true);
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file}); // nothing set aside
    Registry after;
    EXPECT_TRUE(after.openKey(kClock, false) && after.readBool("Hints"));
}

// The lock needs no write access: a new lock file can be opened by everyone who reads the
// settings, and belongs to the settings file's owner; one that cannot be used is named.
TEST_F(RegistryTest, TheLockFileLocksOutNoOwnerAndIsNamedWhenItCannotBeUsed) {
    const fs::path lockFile = file.string() + ".lock";
    const bool root = ::geteuid() == 0;
    {
        writeText(file, "Windows Registry Editor Version 5.00\n\n");
        const uid_t owner = root ? 4321 : ::getuid();
        const gid_t group = root ? 4322 : ::getgid();
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        const mode_t before = ::umask(077);
        Registry().createKey(kClock);
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
    }
    // Someone else's lock file that this user may only read still serves.
    if (!root) {
        ASSERT_EQ(::chmod(lockFile.c_str(), 0444), 0);
        Registry reg;
        reg.openKey(kClock, false);
        reg.writeInteger("Hints", 1);
        EXPECT_EQ(errorOf([&] { reg.closeKey(); }), "");
    }

    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(lockFile); }, "Is a directory"},
        {"a symbolic link", [&] { fs::create_symlink(dir / "elsewhere", lockFile); }, "not a regular file"},
        {"a link to a file", [&] { fs::create_symlink(file, lockFile); }, "not a regular file"},
        {"a socket",
         [&] {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, lockFile.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << lockFile;
             ::close(listener);
         },
         "not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(lockFile);
        c.make();
        EXPECT_EQ(errorOf([] {
                      Registry reg;
                      reg.openKey(kClock, false);
                      reg.writeInteger("Hints", 2);
                      reg.closeKey();
                  }),
                  "Failed to save the registry file '" + file.string() + "': cannot use its lock file '" +
                      lockFile.string() + "': " + c.reason);
    }
}

// A key name that the file cannot hold is refused where it is made, with a clear error;
// nothing the store writes is unreadable.
TEST_F(RegistryTest, AKeyNameTheFileCannotHoldIsRefused) {
    const std::string broken = "\\SOFTWARE\\KOVA Net\\Line\nBreak";
    const std::string expected = "Cannot create the key 'SOFTWARE\\KOVA Net\\Line\nBreak': a key name cannot hold a line break";
    Registry reg;
    EXPECT_EQ(errorOf([&] { reg.openKey(broken, true); }), expected);
    EXPECT_EQ(errorOf([&] { reg.createKey(broken); }), expected);
    EXPECT_EQ(errorOf([&] { reg.createKey("\\SOFTWARE\\Carriage\rReturn"); }),
              "Cannot create the key 'SOFTWARE\\Carriage\rReturn': a key name cannot hold a line break");
    EXPECT_FALSE(reg.keyExists(broken));
    EXPECT_FALSE(reg.openKey(broken, false));
    // Names of values and texts with line breaks are written escaped and read back.
    ASSERT_TRUE(reg.openKey(kClock, true));
    reg.writeString("Line\nBreak", "one\r\ntwo");
    reg.closeKey();
    ::testing::internal::CaptureStderr();
    Registry back;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(back.openKey(kClock, false));
    EXPECT_EQ(back.readString("Line\nBreak"), "one\r\ntwo");
}

// A file that lists a name twice in a key, or a key twice: as if each line were written in
// turn, the name keeps its first place and takes the last line's spelling and data.
TEST_F(RegistryTest, ANameListedTwiceKeepsItsFirstPlaceAndTakesTheLastLine) {
    writeText(file, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n"
                    "\"b\"=dword:00000001\n\"A\"=dword:00000002\n\"B\"=dword:00000003\n\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Mount]\n\"z\"=\"\"\n\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\clock]\n\"a\"=\"text\"\n\"c\"=dword:00000004\n");
    {
        Registry reg;
        ASSERT_TRUE(reg.openKey(kClock, false));
        EXPECT_EQ(reg.readInteger("b"), 3);
        EXPECT_EQ(reg.readString("A"), "text");
        EXPECT_EQ(reg.readInteger("C"), 4);
        reg.writeInteger("d", 5); // a save
    }
    const std::string text = readText(file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Clock]\n\"B\"=dword:00000003\n\"a\"=\"text\"\n"
                        "\"c\"=dword:00000004\n\"d\"=dword:00000005\n"),
              std::string::npos)
        << text;
}

// Root saving in a user's folder with a strict umask (sudo keeps the user's HOME): what
// the save makes belongs to the folder's owner, so that user's own runs go on saving.
TEST_F(RegistryTest, WhatARunAsRootMakesInAUsersFolderIsThatUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give files away";
    const uid_t user = 4321;
    const gid_t group = 4322;
    ASSERT_EQ(::chown(dir.c_str(), user, group), 0); // the user's config folder, no kova-net yet
    const mode_t before = ::umask(077);
    Registry().createKey(kClock);
    ::umask(before);
    for (const fs::path& made : {file.parent_path(), file, fs::path(file.string() + ".lock")}) {
        SCOPED_TRACE(made.string());
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, user);
        EXPECT_EQ(st.st_gid, group);
    }
}

// flock keeps no queue of its own: a save that lets go and comes straight back must not
// pass one that waited meanwhile.
TEST_F(RegistryTest, ASaveThatWaitsGoesBeforeTheHoldersNextSave) {
    Registry::setLockWait(std::chrono::milliseconds(kPatienceMs)); // the order is under test
    Registry().createKey(kClock);
    Registry holder; // read before the waiter saves
    holder.openKey(kClock, false);
    holder.writeInteger("Hints", 1);

    const fs::path lockFile = file.string() + ".lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // the holder's save before
    const std::string waiterKey = "\\SOFTWARE\\KOVA Net\\Waiter";
    std::string waiterFailed;
    std::thread waiter([&] {
        try {
            Registry().createKey(waiterKey);
        } catch (const std::exception& e) {
            waiterFailed = e.what();
        }
    });
    const bool queued = QTest::qWaitFor([&] { return aSaveIsWaiting(file.parent_path()); }, kPatienceMs);
    ::close(held);     // the holder lets go
    holder.closeKey(); // and comes straight back
    waiter.join();
    ASSERT_TRUE(queued) << "the waiter never came to wait for the lock";
    EXPECT_EQ(waiterFailed, "");
    // The holder's save read the file again under the lock: the waiter had saved by then.
    EXPECT_TRUE(holder.keyExists(waiterKey));
    Registry after;
    EXPECT_TRUE(after.keyExists(waiterKey));
    EXPECT_TRUE(after.openKey(kClock, false) && after.readInteger("Hints") == 1);
}

// Storage that will not let the file be moved: the operator is told, once per read, what
// is wrong with the file and why it stays; nothing is read again as if it had changed.
TEST_F(RegistryTest, AnUnparsableFileThatCannotBeMovedAsideIsNamedWithBothReasons) {
    writeText(file, "garbage\n");
    writeText(file.string() + ".lock", ""); // left by an earlier run
    testing_support::ReadOnlyFolder readOnly(file.parent_path().string());
    ASSERT_TRUE(readOnly.holds()) << "the folder could not be made read-only";

    ::testing::internal::CaptureStderr();
    Registry reg;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "registry: cannot use '" + file.string() +
                        "' (it cannot be read as settings (line 1: no header line) and could not be moved aside "
                        "(Permission denied)); starting with empty settings\n");
    EXPECT_FALSE(reg.keyExists(kClock));

    reg.openKey(kClock, true);
    reg.writeInteger("Hints", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(reg.closeKeyOrDiscard(), "Failed to save the registry file '" + file.string() +
                                           "': it cannot be read as settings (line 1: no header line) and could "
                                           "not be moved aside (Permission denied)");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readText(file), "garbage\n");
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file});
    EXPECT_TRUE(Registry::takeSetAsideFiles().empty());
}

// A file spoilt after the object read it is set aside by the save that finds it, and the
// save tells which file went where.
TEST_F(RegistryTest, AFileSpoiltBeforeASaveIsSetAsideByItAndTold) {
    Registry::takeSetAsideFiles();
    Registry reg;
    reg.openKey(kClock, true);
    reg.writeInteger("Hints", 1);
    writeText(file, "garbage\n"); // another hand, meanwhile

    ::testing::internal::CaptureStderr();
    reg.closeKey();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<fs::path> files = filesIn(file.parent_path());
    ASSERT_EQ(files.size(), 2u);
    const fs::path aside = files[0] == file ? files[1] : files[0];
    EXPECT_EQ(readText(aside), "garbage\n");
    EXPECT_EQ(said, "registry: '" + file.string() + "' is unreadable (line 1: no header line); moved '" +
                        file.string() + "' to '" + aside.string() + "'\n");
    const Registry::SetAsideFile told{file.string(), "line 1: no header line", aside.string()};
    EXPECT_EQ(Registry::takeSetAsideFiles(), std::vector<Registry::SetAsideFile>{told});
    Registry after;
    EXPECT_TRUE(after.openKey(kClock, false) && after.readInteger("Hints") == 1);
}

// A linked settings file that cannot be parsed: its target is set aside beside it, the
// links stay, and the next save writes through them.
TEST_F(RegistryTest, AnUnparsableLinkedFileIsSetAsideBesideItsTargetAndTheLinkStays) {
    const fs::path dotfiles = dir / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file.parent_path());
    writeText(dotfiles / "kova.reg", "garbage\n");
    fs::create_symlink("../dotfiles/kova.reg", file);
    Registry::takeSetAsideFiles();
    {
        Registry reg;
        EXPECT_FALSE(reg.keyExists(kClock));
        reg.openKey(kClock, true);
        reg.writeInteger("Hints", 1);
    }
    ASSERT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "../dotfiles/kova.reg");
    const std::vector<fs::path> aside = filesIn(dotfiles);
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0], dotfiles / "kova.reg");
    EXPECT_EQ(aside[1].filename().string().rfind("kova.reg.bad-", 0), 0u) << aside[1];
    EXPECT_EQ(readText(aside[1]), "garbage\n");
    EXPECT_NE(readText(dotfiles / "kova.reg").find("\"Hints\"=dword:00000001"), std::string::npos);
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{file});
    const Registry::SetAsideFile told{(dotfiles / "kova.reg").string(), "line 1: no header line", aside[1].string()};
    EXPECT_EQ(Registry::takeSetAsideFiles(), std::vector<Registry::SetAsideFile>{told});
}

// Files set aside within one second each keep a name of their own; no file already there
// is ever replaced, and when no name is free the file stays and the failure says why.
TEST_F(RegistryTest, FilesSetAsideInOneSecondEachKeepTheirOwnName) {
    fs::create_directories(file.parent_path());
    // The names follow the clock's second: try again when a second ended under the test.
    for (bool sameSecond = false; !sameSecond;) {
        for (const fs::path& f : filesIn(file.parent_path())) fs::remove(f);
        const std::string stem = asideStemNow(file);
        writeText(stem, "set aside before");
        writeText(file, "garbage 1\n");
        (void)Registry();
        writeText(file, "garbage 2\n");
        (void)Registry();
        sameSecond = asideStemNow(file) == stem;
        if (!sameSecond) continue;
        EXPECT_EQ(filesIn(file.parent_path()),
                  (std::vector<fs::path>{stem, stem + "-2", stem + "-3"})); // no settings file: none saved
        EXPECT_EQ(readText(stem), "set aside before");
        EXPECT_EQ(readText(stem + "-2"), "garbage 1\n");
        EXPECT_EQ(readText(stem + "-3"), "garbage 2\n");
    }
    for (bool sameSecond = false; !sameSecond;) {
        for (const fs::path& f : filesIn(file.parent_path())) fs::remove(f);
        const std::string stem = asideStemNow(file);
        writeText(stem, "taken");
        for (int n = 2; n <= 999; ++n) writeText(stem + "-" + std::to_string(n), "taken");
        writeText(file, "garbage\n");
        Registry reg;
        reg.createKey(kClock);
        const std::string error = reg.closeKeyOrDiscard();
        sameSecond = asideStemNow(file) == stem;
        if (!sameSecond) continue;
        EXPECT_EQ(error, "Failed to save the registry file '" + file.string() +
                             "': it cannot be read as settings (line 1: no header line) and could not be moved "
                             "aside (every name from '" + stem + "' to '" + stem + "-999' is taken)");
        EXPECT_EQ(readText(file), "garbage\n");
        EXPECT_EQ(readText(stem), "taken");
        EXPECT_EQ(readText(stem + "-999"), "taken");
        EXPECT_EQ(filesIn(file.parent_path()).size(), 1000u);
    }
}

// What closeKeyOrDiscard drops stays dropped: a later save of the same object does not
// write it.
TEST_F(RegistryTest, ChangesDiscardedAfterAFailedSaveAreNeverWritten) {
    saveClockValue("Hints", 1);
    Registry reg;
    reg.openKey(kClock, false);
    reg.writeInteger("Hints", 5);
    reg.writeInteger("Dropped", 7);
    // Another save holds the lock past the wait.
    const fs::path lockFile = file.string() + ".lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Registry::setLockWait(std::chrono::milliseconds(50));
    EXPECT_NE(reg.closeKeyOrDiscard(), "");
    ::close(held);
    Registry::setLockWait(std::chrono::milliseconds(kPatienceMs));

    ASSERT_TRUE(reg.openKey(kClock, false));
    EXPECT_EQ(reg.readInteger("Hints"), 1); // as saved
    EXPECT_FALSE(reg.valueExists("Dropped"));
    reg.writeInteger("Left", 3);
    reg.closeKey();
    Registry after;
    ASSERT_TRUE(after.openKey(kClock, false));
    EXPECT_EQ(after.readInteger("Hints"), 1);
    EXPECT_FALSE(after.valueExists("Dropped"));
    EXPECT_EQ(after.readInteger("Left"), 3);
}

// A save that cannot read the file again fails, and the object still holds what it read
// and what it changed.
TEST_F(RegistryTest, ASaveWhoseReadFailsKeepsTheValuesReadBefore) {
    saveClockValue("Hints", 1);
    Registry reg;
    reg.openKey(kClock, false);
    reg.writeInteger("Left", 3);
    fs::remove(file);
    fs::create_directory(file); // the file is no longer one the store reads
    EXPECT_EQ(errorOf([&] { reg.closeKey(); }),
              "Failed to save the registry file '" + file.string() + "': Is a directory");
    ASSERT_TRUE(reg.openKey(kClock, false));
    EXPECT_EQ(reg.readInteger("Hints"), 1);
    EXPECT_EQ(reg.readInteger("Left"), 3);

    fs::remove(file); // and the change is still there to save
    reg.closeKey();
    Registry after;
    EXPECT_TRUE(after.openKey(kClock, false) && after.readInteger("Left") == 3);
}
