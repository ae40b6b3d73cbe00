#pragma once
// The registry file on disk.
//
// Read: only a regular file, through symlinks, and never blocking; a missing file is an
// empty tree. One that cannot be parsed, or is larger than the size limit, is set aside
// beside the file a chain of symlinks ends at (the links stay), as
// <file>.bad-<yyyymmdd-hhmmss>[-n] under a name no file has yet: only under the lock, and
// only while it is still the file that was read. One that cannot be read at all (no
// permission, not a regular file, not enough memory) is never set aside, and one that
// cannot be moved is named with the reason. Written: whole or not at all, to the file a
// chain of symlinks ends at: a temporary file beside it, fsync, rename, under a lock file
// beside it that saves take in turn. Temporary files that killed saves left behind are
// removed first. A failed save raises ERegistryException and leaves the file as it was.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FileDescriptor.h"
#include "Registry.h"
#include "RegistryTree.h"

namespace toolkit::registry_detail {

// The C library's own English text: strerror would follow the user's language, and the
// rest of every report is English.
std::string systemError(int err);

[[noreturn]] void saveFailed(const std::string& path, const std::string& why);

// The file is there but cannot serve as settings now; `reason` says why, for the operator.
struct Unreadable {
    std::string reason;
};

// The stamp of the file as it is now; unknown (equal to none) when it cannot be told.
FileStamp currentStamp(const std::string& path);

// Reads the file as a Registry starts: a file that cannot be parsed is set aside (under
// the lock, and read again when it changed meanwhile); one that cannot be read, or not
// set aside now, reads as empty with an unknown stamp, so that a save reads it again.
std::shared_ptr<Tree> loadAtStart(const std::string& path, FileStamp& stamp);

// Reads the file for a save that holds the lock: a file that cannot be parsed is set aside
// (and the tree is empty), one that changed meanwhile read again. One that cannot be read,
// or cannot be set aside, raises Unreadable. `contentRead` runs once the file's text is in
// memory, before it is parsed: the caller may let its own copy go there.
std::shared_ptr<Tree> loadForSave(const std::string& path, FileStamp& stamp,
                                  const std::function<void()>& contentRead);

// The file as it is, for an object that drops its changes: one that cannot be read or
// parsed is an empty tree with an unknown stamp (a save then reads it again); nothing is
// set aside or said.
std::shared_ptr<Tree> loadAsItIs(const std::string& path, FileStamp& stamp);

// The files set aside since the last call.
std::vector<Registry::SetAsideFile> takeSetAsideFiles();

// "64 MB", or "4096 bytes" below whole megabytes.
std::string sizeText(long long bytes);

// The file a save will replace, with its folder made and the leftovers of killed saves
// cleared away, beside it and beside each symlink that leads to it.
std::filesystem::path prepareSave(const std::string& path);

// Held by a save from its look at what is saved now until its rename, on a lock file
// beside the file (never removed: a lock file taken away while locked would let two
// saves in at once). A save then merges into what the save before it wrote. Saves queue
// for it in turn: one that waits goes before the holder's next save. The lock file is
// opened for reading only; a new one is made readable by all and given the settings
// file's owner (or the folder's), so that a run as root locks no one out. One that cannot
// be used (not a regular file, no permission) is named in the failure, and so is one that
// another save holds past Registry::lockWait().
class SaveLock {
public:
    SaveLock(const std::filesystem::path& target, const std::string& path);

private:
    FileDescriptor fd_;
};

// Writes the whole file or nothing: temporary file in the same folder, fsync, rename.
// `produce` hands the text to the writer it is given, a piece at a time; an exception from
// it ends the save with the file as it was.
using TextWriter = std::function<void(std::string_view)>;
void saveAtomically(const std::filesystem::path& target, const std::string& path,
                    const std::function<void(const TextWriter&)>& produce);

} // namespace toolkit::registry_detail
