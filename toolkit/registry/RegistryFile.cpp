#include "RegistryFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RegistryFormat.h"

namespace fs = std::filesystem;

namespace toolkit::registry_detail {

namespace {

// Symlinks followed from the settings path before a save gives up, as the kernel does.
constexpr int kMaxLinkHops = 40;
// Names a set-aside file may take in one second: <file>.bad-<time>, then -2 up to this.
constexpr int kAsideNamesPerSecond = 999;
// Times a file that changes between its read and its set-aside is read again.
constexpr int kReadAttempts = 3;
// Set-aside files kept for the operator until the windows take them: a few are plenty.
constexpr std::size_t kReportsKept = 8;
// How often a save waiting for its turn looks again.
constexpr std::chrono::milliseconds kLockPoll{2};
// Read a piece at a time, with no second copy of the file.
constexpr std::size_t kReadPiece = 64 * 1024;
// The temporary file's name: <file>.tmp-XXXXXX, as mkostemp fills it in.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr int kTemporaryAttempts = 3;
constexpr int kLockFileAttempts = 3;
constexpr mode_t kLockFileMode = 0644;

std::string errorText(const std::error_code& ec) {
    const bool errnoValue = ec.category() == std::generic_category() || ec.category() == std::system_category();
    return errnoValue ? systemError(ec.value()) : ec.message();
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

FileStamp stampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.known = stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSec = st.st_mtim.tv_sec;
    stamp.modifiedNsec = st.st_mtim.tv_nsec;
    stamp.changedSec = st.st_ctim.tv_sec;
    stamp.changedNsec = st.st_ctim.tv_nsec;
    return stamp;
}

FileStamp missingStamp() {
    FileStamp stamp;
    stamp.known = true;
    return stamp;
}

// What stands at a path that should be a regular file but is not one: the folder's own
// text for a folder, else plainly that it is no regular file (a link, a socket, a FIFO).
std::string notARegularFile(mode_t mode) { return S_ISDIR(mode) ? systemError(EISDIR) : "not a regular file"; }

// Why an open of `path` failed, in the operator's terms: something there that is not a
// regular file (a link where none is followed, a socket) is said to be that.
std::string openFailure(const std::string& path, int err, bool followsLinks) {
    struct stat st {};
    const int found = followsLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (found == 0 && !S_ISREG(st.st_mode)) return notARegularFile(st.st_mode);
    return systemError(err);
}

// The file's whole content. Missing (or below something that is not a folder): nullopt.
// Only a regular file is read, through symlinks; opening never blocks (a FIFO), and
// anything that is not a regular file (a folder, a device) is Unreadable. One above the
// size limit, or one that grows past it while being read, is a ParseError: not kept.
std::optional<std::string> readStore(const std::string& path, FileStamp& stamp) {
    stamp = {};
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT || errno == ENOTDIR) {
            stamp = missingStamp();
            return std::nullopt;
        }
        throw Unreadable{openFailure(path, errno, true)};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw Unreadable{systemError(errno)};
    if (!S_ISREG(st.st_mode)) throw Unreadable{notARegularFile(st.st_mode)};
    const long long limit = Registry::fileSizeLimit();
    const ParseError tooLarge{0, "larger than " + sizeText(limit)};
    stamp = stampOf(st); // which file this was, also when it is not kept
    if (st.st_size > limit) throw tooLarge;
    std::string content;
    content.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    char buf[kReadPiece];
    while (true) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Unreadable{systemError(errno)};
        }
        if (content.size() + std::size_t(n) > std::size_t(limit)) throw tooLarge;
        content.append(buf, std::size_t(n));
    }
    return content;
}

// Reads the file; a missing one is an empty registry. One that cannot be parsed or is too
// large raises ParseError with `stamp` telling which file that was; one that cannot be
// read at all, or not with the memory there is, raises Unreadable.
std::shared_ptr<Tree> load(const std::string& path, FileStamp& stamp, const std::function<void()>& contentRead = {}) {
    try {
        const std::optional<std::string> content = readStore(path, stamp);
        if (contentRead) contentRead();
        if (!content) return std::make_shared<Tree>();
        return parse(*content);
    } catch (const std::bad_alloc&) {
        // Good settings, perhaps, that this process cannot hold now: never set them aside.
        stamp = {};
        throw Unreadable{systemError(ENOMEM)};
    }
}

std::mutex reportsLock;
std::vector<Registry::SetAsideFile>& setAsideFiles() {
    static std::vector<Registry::SetAsideFile> files;
    return files;
}

// The names a save goes through: the path itself, then each symlink's target in turn.
// The last one is the file the save replaces, so that a linked settings file stays linked.
std::vector<fs::path> saveChain(const std::string& path) {
    std::vector<fs::path> chain{path};
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        const fs::path& p = chain.back();
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return chain;
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) saveFailed(path, errorText(ec));
        chain.push_back(target.is_absolute() ? target : p.parent_path() / target);
    }
    saveFailed(path, systemError(ELOOP));
}

// Renames `from` to `to` only if nothing is called `to` yet; false when something is.
// Where the file system cannot say so in the rename itself, a second name is made and
// the first removed, which no existing file survives either.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throw Unreadable{systemError(errno)};
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw Unreadable{systemError(errno)};
    }
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        throw Unreadable{systemError(err)};
    }
    return true;
}

// Where a symlink led, as the operator finds it: its folders' links and "..", which a
// relative target holds, resolved.
std::string shownPath(const fs::path& p) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? p.string() : resolved.string();
}

// Moves the file to the first free name for this second; the name it took. Unreadable
// with the system's reason when it cannot be moved, or when every name is taken.
std::string moveAside(const std::string& file) {
    const std::string stem = file + ".bad-" + timestamp();
    for (int n = 1; n <= kAsideNamesPerSecond; ++n) {
        const std::string aside = n == 1 ? stem : stem + '-' + std::to_string(n);
        if (renameWithoutReplacing(file, aside)) return aside;
    }
    throw Unreadable{"every name from '" + stem + "' to '" + stem + '-' + std::to_string(kAsideNamesPerSecond) +
                     "' is taken"};
}

// Sets the file aside as not kept, if it is still the one `read` tells, and says so on
// stderr and in what takeSetAsideFiles hands out. Call it with the lock held.
// False when the file is no longer the one that was read; Unreadable, naming what is
// wrong with the file and why it stays, when it cannot be moved.
bool setAsideIfUnchanged(const std::string& path, const FileStamp& read, const ParseError& e) {
    if (!read.known || currentStamp(path) != read) return false; // not the file that was read
    const std::string why = e.line ? "line " + std::to_string(e.line) + ": " + e.reason : e.reason;
    // A linked settings file is set aside beside its target, and the links stay for the next save.
    const fs::path target = saveChain(path).back();
    const bool linked = target != fs::path(path);
    const std::string file = linked ? shownPath(target) : path;
    std::string aside;
    try {
        aside = moveAside(target.string());
        if (linked) aside = shownPath(aside);
    } catch (const Unreadable& failed) {
        throw Unreadable{"it cannot be read as settings (" + why + ") and could not be moved aside (" +
                         failed.reason + ")"};
    }
    std::cerr << "registry: '" << path << "' is unreadable (" << why << "); moved '" << file << "' to '" << aside
              << "'\n";
    const std::lock_guard lock(reportsLock);
    if (setAsideFiles().size() < kReportsKept) setAsideFiles().push_back({file, why, aside});
    return true;
}

std::shared_ptr<Tree> loadHoldingLock(const std::string& path, FileStamp& stamp,
                                      const std::function<void()>& contentRead = {}) {
    for (int attempt = 1;; ++attempt) {
        try {
            return load(path, stamp, contentRead);
        } catch (const ParseError& e) {
            if (setAsideIfUnchanged(path, stamp, e)) {
                stamp = currentStamp(path); // none there now, as long as the lock is held
                return std::make_shared<Tree>();
            }
            // Changed by a writer that takes no lock: read it again, but not for ever.
            if (attempt == kReadAttempts) throw Unreadable{"it keeps changing while it is read"};
        }
    }
}

// Why a folder cannot be made when the reason is a symlink on its way that leads nowhere
// (mkdir only says "File exists" then); nullopt when none does.
std::optional<std::string> danglingLinkOnTheWay(const fs::path& folder) {
    for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        if (::stat(p.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) return std::nullopt;
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        return "the folder '" + p.string() + "' is a symbolic link to '" + target.string() + "', which leads nowhere";
    }
    return std::nullopt;
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A save holds a lock on its temporary file until the rename. One that nobody holds is
// what a killed save left behind.
void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + std::string(kTemporaryInfix);
    const fs::path dir = target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name, prefix)) continue;
        const FileDescriptor fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) continue;
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
    }
}

// Creates and locks our temporary file beside the target; its path is returned in temp.
FileDescriptor createTemporary(const fs::path& target, const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temp = target.string() + std::string(kTemporaryInfix) + std::string(kTemporarySuffixLength, 'X');
        FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
        if (!fd) saveFailed(path, systemError(errno));
        // Another save's clean-up may have taken the file before our lock: then start over.
        struct stat mine {}, named {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &mine) == 0 &&
            ::stat(temp.c_str(), &named) == 0 && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
    }
    saveFailed(path, "its temporary file was taken away repeatedly");
}

void giveOwnerOf(int fd, const fs::path& folder) {
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) == 0)
        if (::fchown(fd, owner.st_uid, owner.st_gid) != 0) {} // EPERM for anyone but root: theirs already
}

// A new lock file is for every reader of the settings, whatever the umask, and belongs to
// whoever owns the settings (where this process may give it away: root).
void giveLockItsOwner(int fd, const fs::path& target) {
    ::fchmod(fd, kLockFileMode);
    giveOwnerOf(fd, fs::exists(target) ? target : target.parent_path());
}

std::string waitText(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " ms";
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

// Takes the lock on `fd` once no one holds it; false when the deadline passed first.
bool lockBefore(int fd, std::chrono::steady_clock::time_point deadline, const std::function<void(int)>& failed) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) failed(err);
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLockPoll);
    }
    return true;
}

} // namespace

std::string systemError(int err) {
    if (const char* text = strerrordesc_np(err)) return text;
    return "error " + std::to_string(err);
}

[[noreturn]] void saveFailed(const std::string& path, const std::string& why) {
    throw ERegistryException("Failed to save the registry file '" + path + "': " + why);
}

FileStamp currentStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? missingStamp() : FileStamp{};
    return S_ISREG(st.st_mode) ? stampOf(st) : FileStamp{};
}

std::string sizeText(long long bytes) {
    constexpr long long MB = 1LL << 20;
    return bytes % MB == 0 ? std::to_string(bytes / MB) + " MB" : std::to_string(bytes) + " bytes";
}

std::vector<Registry::SetAsideFile> takeSetAsideFiles() {
    const std::lock_guard lock(reportsLock);
    return std::exchange(setAsideFiles(), {});
}

std::shared_ptr<Tree> loadForSave(const std::string& path, FileStamp& stamp, const std::function<void()>& contentRead) {
    return loadHoldingLock(path, stamp, contentRead);
}

std::shared_ptr<Tree> loadAtStart(const std::string& path, FileStamp& stamp) {
    try {
        try {
            return load(path, stamp);
        } catch (const ParseError&) {
            // Set aside under the lock only: another save may replace the file meanwhile.
            const SaveLock lock(saveChain(path).back(), path);
            return loadHoldingLock(path, stamp);
        }
    } catch (const Unreadable& e) {
        std::cerr << "registry: cannot use '" << path << "' (" << e.reason << "); starting with empty settings\n";
    } catch (const ERegistryException& failed) {
        std::cerr << "registry: '" << path << "' is unreadable and was left where it is (" << failed.what()
                  << "); starting with empty settings\n";
    }
    stamp = {};
    return std::make_shared<Tree>();
}

std::shared_ptr<Tree> loadAsItIs(const std::string& path, FileStamp& stamp) {
    try {
        return load(path, stamp);
    } catch (const ParseError&) {
    } catch (const Unreadable&) {
    }
    stamp = {};
    return std::make_shared<Tree>();
}

fs::path prepareSave(const std::string& path) {
    const std::vector<fs::path> chain = saveChain(path);
    const fs::path& target = chain.back();
    // Folders made here belong to whoever owns the folder they are made in, so that a run
    // as root in a user's folder leaves folders that user can go on using.
    fs::path existing = target.parent_path();
    std::vector<fs::path> made;
    std::error_code ec;
    while (!existing.empty() && existing != existing.root_path() && !fs::exists(existing, ec)) {
        made.push_back(existing);
        existing = existing.parent_path();
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) saveFailed(path, danglingLinkOnTheWay(target.parent_path()).value_or(errorText(ec)));
    for (const fs::path& folder : made) {
        const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd) giveOwnerOf(fd.get(), existing);
    }
    for (const fs::path& name : chain) removeStaleTemporaries(name);
    return target;
}

SaveLock::SaveLock(const fs::path& target, const std::string& path) {
    const std::string lockFile = target.string() + ".lock";
    const auto cannotUse = [&](const std::string& why) {
        saveFailed(path, "cannot use its lock file '" + lockFile + "': " + why);
    };
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; !fd_; ++attempt) {
        fd_.reset(::open(lockFile.c_str(), flags)); // a lock needs no write access
        if (fd_) break;
        if (errno != ENOENT || attempt == kLockFileAttempts) cannotUse(openFailure(lockFile, errno, false));
        fd_.reset(::open(lockFile.c_str(), flags | O_CREAT | O_EXCL, kLockFileMode));
        if (fd_) giveLockItsOwner(fd_.get(), target);
        else if (errno != EEXIST) cannotUse(systemError(errno)); // else made meanwhile: open that
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) cannotUse(systemError(errno));
    if (!S_ISREG(st.st_mode)) cannotUse(notARegularFile(st.st_mode));

    // flock keeps no queue: a save that lets go and comes straight back could take the
    // lock again and again while another waits. So saves first take turns on the folder,
    // which one holds only while it waits for the lock file: the save that waits there
    // has the lock file next, and the holder's next save queues behind it.
    const std::chrono::milliseconds wait = Registry::lockWait();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const auto failed = [&](int err) { cannotUse(systemError(err)); };
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const FileDescriptor queue(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto ignored = [](int) {}; // a folder that cannot be locked only loses the queue
    if ((queue && !lockBefore(queue.get(), deadline, ignored)) || !lockBefore(fd_.get(), deadline, failed))
        saveFailed(path, "another save has held '" + lockFile + "' for " + waitText(wait));
}

void saveAtomically(const fs::path& target, const std::string& path,
                    const std::function<void(const TextWriter&)>& produce) {
    const fs::path dir = target.parent_path();
    std::string temp;
    FileDescriptor fd = createTemporary(target, path, temp);
    // Until the rename, a failure takes the temporary file away with it.
    struct RemoveUnlessRenamed {
        const std::string& temp;
        bool renamed = false;
        ~RemoveUnlessRenamed() {
            if (!renamed) ::unlink(temp.c_str());
        }
    } cleanup{temp};
    const auto fail = [&](int err) { saveFailed(path, systemError(err)); };
    // The new file takes the place of the old one with its mode, and its owner where this
    // process may give it (the owner itself, or root); else it is the saver's.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) fail(errno);
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) fail(errno);
    } else {
        giveOwnerOf(fd.get(), dir); // a new settings file belongs to the folder's owner
    }
    const TextWriter write = [&](std::string_view text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(errno);
            }
            done += std::size_t(n);
        }
    };
    produce(write);
    if (::fsync(fd.get()) != 0) fail(errno);
    // Renamed while still locked, so no clean-up takes it for a leftover.
    if (std::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
    cleanup.renamed = true;
    fd.reset();
    // The rename itself is durable only once the folder is synced; the data is already safe.
    if (const FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dirFd)
        ::fsync(dirFd.get());
}

} // namespace toolkit::registry_detail
