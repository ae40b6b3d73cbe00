#pragma once
// The registry file on disk.
//
// Read: only a regular file, through symlinks, and never blocking; a missing file is an
// empty tree. One that cannot be parsed, or is larger than the size limit, is set aside
// as <file>.bad-<yyyymmdd-hhmmss>: only under the lock, and only while it is still the
// file that was read. One that cannot be read at all (no permission, not a regular file,
// not enough memory) is never set aside. Written: whole or not at all, to the file a
// chain of symlinks ends at: a temporary file beside it, fsync, rename, under a lock file
// beside it that saves take in turn. Temporary files that killed saves left behind are
// removed first. A failed save raises ERegistryException and leaves the file as it was.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "Registry.h"
#include "RegistryFormat.h"
#include "RegistryTree.h"

namespace toolkit::registry_detail {

// The C library's own English text: strerror would follow the user's language, and the
// rest of every report is English.
std::string systemError(int err);
std::string systemError(const std::error_code& ec);

std::string timestamp();

[[noreturn]] void saveFailed(const std::string& path, const std::string& why);

struct Unreadable {
    std::string reason;
};

FileStamp stampOf(const struct stat& st);
FileStamp missingStamp();

// The stamp of the file as it is now; unknown (equal to none) when it cannot be told.
FileStamp currentStamp(const std::string& path);

// The file's whole content. Missing (or below something that is not a folder): nullopt.
// Only a regular file is read, through symlinks; opening never blocks (a FIFO), and
// anything that is not a regular file (a folder, a device) is Unreadable. One above the
// size limit, or one that grows past it while being read, is a ParseError: not kept.
std::optional<std::string> readStore(const std::string& path, FileStamp& stamp);

// Reads the file; a missing one is an empty registry. One that cannot be parsed or is too
// large raises ParseError with `stamp` telling which file that was; one that cannot be
// read at all, or not with the memory there is, raises Unreadable.
std::shared_ptr<Tree> load(const std::string& path, FileStamp& stamp);

// Sets the file aside as not kept, if it is still the one `read` tells, and says so on
// stderr and in the reports Registry::takeSetAsideReports hands out. Call it with the
// lock held. Returns whether it was set aside.
bool setAsideIfUnchanged(const std::string& path, const FileStamp& read, const ParseError& why);

// Reads the file for a save that holds the lock: a file that cannot be parsed is set
// aside (and the tree is empty), one that changed meanwhile read again; Unreadable as load.
std::shared_ptr<Tree> loadHoldingLock(const std::string& path, FileStamp& stamp);

// Reads the file as a Registry starts: a file that cannot be parsed is set aside (under
// the lock, and read again when it changed meanwhile); one that cannot be read, or not
// set aside now, reads as empty with an unknown stamp, so that a save reads it again.
std::shared_ptr<Tree> loadAtStart(const std::string& path, FileStamp& stamp);

// "64 MB", or "4096 bytes" below whole megabytes.
std::string sizeText(long long bytes);

// The names a save goes through: the path itself, then each symlink's target in turn.
// The last one is the file the save replaces, so that a linked settings file stays linked.
std::vector<std::filesystem::path> saveChain(const std::string& path);

// Why a folder cannot be made when the reason is a symlink on its way that leads nowhere
// (mkdir only says "File exists" then); nullopt when none does.
std::optional<std::string> danglingLinkOnTheWay(const std::filesystem::path& folder);

bool isTemporaryName(const std::string& name, const std::string& prefix);

// A save holds a lock on its temporary file until the rename. One that nobody holds is
// what a killed save left behind.
void removeStaleTemporaries(const std::filesystem::path& target);

// Creates and locks our temporary file beside the target; the path is returned in temp.
int createTemporary(const std::filesystem::path& target, const std::string& path, std::string& temp);

// The file a save will replace, with its folder made and the leftovers of killed saves
// cleared away, beside it and beside each symlink that leads to it.
std::filesystem::path prepareSave(const std::string& path);

// Held by a save from its look at what is saved now until its rename, on a lock file
// beside the file (never removed: a lock file taken away while locked would let two
// saves in at once). A save then merges into what the save before it wrote. The lock
// file is opened for reading only; a new one is made readable by all and given the
// settings file's owner (or the folder's), so that a run as root locks no one out. One
// that cannot be used (a folder, a link, no permission) is named in the failure.
class SaveLock {
public:
    SaveLock(const std::filesystem::path& target, const std::string& path);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

// Writes the whole file or nothing: temporary file in the same folder, fsync, rename.
// `produce` hands the text to the writer it is given, a piece at a time; an exception from
// it ends the save with the file as it was.
using TextWriter = std::function<void(std::string_view)>;
void saveAtomically(const std::filesystem::path& target, const std::string& path,
                    const std::function<void(const TextWriter&)>& produce);

} // namespace toolkit::registry_detail
