#pragma once
// The per-user registry: keys holding typed values, with the semantics of the Windows
// registry class the windows were written against.
//
// Keys are paths below HKEY_CURRENT_USER. A path with a leading backslash is absolute;
// without one it is relative to the open key (to the root when none is open). Key and
// value names compare case-insensitively (ASCII letters); a key keeps the case it was
// created with, a value the case of its latest write.
//
// Storage: one file, $XDG_CONFIG_HOME/kova-net/registry.reg ($HOME/.config when the
// variable is unset, empty or relative), in the Windows registry export format, UTF-8.
// Every object reads the file when it is constructed and works on its own copy. Changes
// reach the file only through closeKey() and the destructor, and only when there are
// changes: a settings save is all or nothing. The destructor does not save while an
// exception raised after construction is unwinding, so a save that fails halfway leaves
// the file as it was. A save re-reads the file and replays this object's changes onto
// it, so two objects alive at once do not erase each other's saved work (when the file is
// as this object read it, its own copy is saved as it is). The file is
// replaced atomically (temporary file in the same folder, fsync, rename). Saves, in this
// process or others, take turns on a lock file beside the file (registry.reg.lock), held
// from that re-read until the rename; a save that waits goes before the holder's next one,
// and one that cannot have it within about a second fails. The lock file is only ever
// opened for reading, and a new one is readable by all and belongs to the settings file's
// owner, so no one's run locks another out.
//
// A file that cannot be parsed is renamed to registry.reg.bad-<yyyymmdd-hhmmss> (-2, -3
// and on for more in one second; no file there is ever replaced), beside the file a
// symlink leads to, under the lock and only while it is the file that was read (one saved
// meanwhile is read again), reported on stderr and through takeSetAsideFiles(), and the
// registry reads as empty; so is a key deeper than 512 levels or with a name longer than
// 255 characters, the Windows registry's limits, which no key made here exceeds either;
// so is a file larger than the size limit, which is not read at all. One that cannot be
// moved (a folder that cannot be written) stays, and a save then fails naming what is
// wrong with the file and why it stays. A file that cannot be read (no permission, a
// folder, a FIFO, a device: only regular files are read, through symlinks; or not enough
// memory to read it) reads as empty too, but a save then fails rather than replace it,
// and the object keeps what it read before. A save whose text would pass the size limit
// fails, and a key name the file cannot hold (a line break) is refused where it would be
// made: whatever the store writes, it reads back. A save writes to a symlink's target and
// removes temporary files that killed saves left behind.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Exceptions.h"

namespace toolkit {

namespace registry_detail {
struct Key;
struct Tree;
class Value;
// What the file was when it was read, to tell whether anyone has saved since.
struct FileStamp {
    bool known = false;
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
    bool operator==(const FileStamp&) const = default;
};
} // namespace registry_detail

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class RootKey { CurrentUser };

class Registry {
public:
    // Far above any settings file (the program's own take a few hundred bytes): a larger
    // file is not read, so its size never becomes memory or start-up time.
    static constexpr long long maxFileSize = 64LL << 20;

    // lazyWrite is kept for the windows' sake; saving follows the rule above either way.
    explicit Registry(bool lazyWrite = true);
    // Saves pending changes unless an exception is unwinding; a failing save raises
    // ERegistryException from here. Call closeKey() first to handle that error elsewhere.
    ~Registry() noexcept(false);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RootKey rootKey() const { return RootKey::CurrentUser; }
    void setRootKey(RootKey) {}
    bool lazyWrite() const { return lazyWrite_; }
    void setLazyWrite(bool lazyWrite) { lazyWrite_ = lazyWrite; }

    // Path of the open key below the root without a leading backslash, "" when none is open.
    std::string currentPath() const;

    bool keyExists(const std::string& key) const;
    // Makes the key the open one. With canCreate, a missing key is created together with
    // its missing parents; without, a missing key gives false and the open key stays.
    // A path beyond the limits above gives false.
    bool openKey(const std::string& key, bool canCreate);
    // Like openKey without create; value writes through such a key raise.
    bool openKeyReadOnly(const std::string& key);
    // Creates the key and its missing parents; the open key does not change.
    bool createKey(const std::string& key);
    // Removes the key with its values and subkeys; false when it does not exist (and for
    // the root). An open key that is removed this way fails every later read and write.
    bool deleteKey(const std::string& key);
    // Closes the open key and saves pending changes (raises ERegistryException when the
    // save fails; the changes then stay pending and the file stays as it was).
    void closeKey();
    // Like closeKey, but a failed save drops the pending changes and returns the error's
    // text instead of raising ("" when the save succeeded or had nothing to save). The
    // object then holds what is saved, as a new one would read it.
    std::string closeKeyOrDiscard();

    bool valueExists(const std::string& name) const;

    // Reads from the open key. A missing value raises "Failed to get data for '<name>'",
    // a value of another type (or a binary not of 8 bytes) "Invalid data type for '<name>'";
    // readString of a missing value gives "".
    int readInteger(const std::string& name) const;    // REG_DWORD, signed
    bool readBool(const std::string& name) const;      // REG_DWORD, non-zero is true
    double readFloat(const std::string& name) const;   // REG_BINARY of 8 bytes
    std::string readString(const std::string& name) const; // REG_SZ

    // Writes into the open key; a failed write raises "Failed to set data for '<name>'".
    void writeInteger(const std::string& name, int value);
    void writeBool(const std::string& name, bool value);
    void writeFloat(const std::string& name, double value);
    void writeString(const std::string& name, const std::string& value);

    // Where the file lives for the current environment.
    static std::string filePath();

    // The file size above which a file is not read and a save fails: maxFileSize, unless
    // a test sets it smaller.
    static long long fileSizeLimit();
    static void setFileSizeLimit(long long bytes);

    // How long a save waits for the lock that another process's save holds.
    static constexpr std::chrono::milliseconds defaultLockWait{1000};
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);

    // A settings file that could not be read as settings and was moved out of the way.
    struct SetAsideFile {
        std::string file;    // the file that was read (a symlink's target: the links stay)
        std::string reason;  // what is wrong with it ("line 1: no header line")
        std::string movedTo; // where it is now
        bool operator==(const SetAsideFile&) const = default;
    };
    // What was set aside since the last call (the first few).
    static std::vector<SetAsideFile> takeSetAsideFiles();

    // Test seam: from now on every write of a value with this name (any case), in any
    // Registry object of the process, raises "Failed to set data for '<name>'". Lets a
    // test make a save fail halfway even when running as root.
    static void failWritesOf(std::string valueName);
    static void clearWriteFailures();

private:
    using Key = registry_detail::Key;
    using Tree = registry_detail::Tree;
    using Value = registry_detail::Value;
    // One mutation, replayable onto any tree: applied to our copy at once and replayed
    // onto the file's latest content when saving.
    using Change = std::function<void(Tree& root)>;

    // The key's path below the root, without empty components; nullopt beyond the limits.
    std::optional<std::string> resolve(const std::string& key) const;
    void apply(Change change);
    void setValue(Value value);
    const Value* findValue(const std::string& name, bool mustExist) const;
    void commit();

    std::string path_;
    registry_detail::FileStamp loaded_; // of the file root_ was read from
    std::shared_ptr<Tree> root_;
    std::shared_ptr<Key> current_; // the open key; may have been deleted since
    std::string currentPath_;      // its path, names as stored
    bool readOnly_ = false;
    bool lazyWrite_;
    int uncaughtAtStart_;
    std::vector<Change> pending_;
};

// Points a window's registry field at a handler's own registry object while the handler
// runs. The object lives on the handler's stack: when a write fails it is destroyed
// during the unwinding and saves nothing, so the stored key stays as it was.
class RegistryInUse {
public:
    RegistryInUse(Registry*& field, Registry& registry) : field_(field) { field_ = &registry; }
    ~RegistryInUse() { field_ = nullptr; }
    RegistryInUse(const RegistryInUse&) = delete;
    RegistryInUse& operator=(const RegistryInUse&) = delete;

private:
    Registry*& field_;
};

} // namespace toolkit
