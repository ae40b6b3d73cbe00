#include "RegistryFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace toolkit::registry_detail {

std::string systemError(int err) {
    if (const char* text = strerrordesc_np(err)) return text;
    return "error " + std::to_string(err);
}

std::string systemError(const std::error_code& ec) {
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

[[noreturn]] void saveFailed(const std::string& path, const std::string& why) {
    throw ERegistryException("Failed to save the registry file '" + path + "': " + why);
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

FileStamp currentStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? missingStamp() : FileStamp{};
    return S_ISREG(st.st_mode) ? stampOf(st) : FileStamp{};
}

std::optional<std::string> readStore(const std::string& path, FileStamp& stamp) {
    stamp = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            stamp = missingStamp();
            return std::nullopt;
        }
        throw Unreadable{systemError(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw Unreadable{systemError(err)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Unreadable{S_ISDIR(st.st_mode) ? systemError(EISDIR) : std::string("not a regular file")};
    }
    const long long limit = Registry::fileSizeLimit();
    const ParseError tooLarge{0, "larger than " + sizeText(limit)};
    stamp = stampOf(st); // which file this was, also when it is not kept
    if (st.st_size > limit) {
        ::close(fd);
        throw tooLarge;
    }
    std::string content;
    char buf[65536];
    try {
        content.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
        while (true) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                throw Unreadable{systemError(errno)};
            }
            if (content.size() + std::size_t(n) > std::size_t(limit)) throw tooLarge;
            content.append(buf, std::size_t(n));
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return content;
}

namespace {

std::mutex reportsLock;
std::vector<std::string>& setAsideReports() {
    static std::vector<std::string> reports;
    return reports;
}

std::atomic<long long> sizeLimitNow{Registry::maxFileSize};
std::atomic<long long> lockWaitMs{Registry::defaultLockWait.count()};

} // namespace

std::string sizeText(long long bytes) {
    constexpr long long MB = 1LL << 20;
    return bytes % MB == 0 ? std::to_string(bytes / MB) + " MB" : std::to_string(bytes) + " bytes";
}

bool setAsideIfUnchanged(const std::string& path, const FileStamp& read, const ParseError& e) {
    if (!read.known || currentStamp(path) != read) return false; // not the file that was read
    const std::string why = e.line ? "line " + std::to_string(e.line) + ": " + e.reason : e.reason;
    std::string aside = path + ".bad-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = path + ".bad-" + timestamp() + '-' + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        std::cerr << "registry: '" << path << "' is unreadable (" << why << ") and could not be moved aside ("
                  << systemError(errno) << "); starting with empty settings\n";
        return false;
    }
    std::cerr << "registry: '" << path << "' is unreadable (" << why << "); moved it to '" << aside
              << "' and starting with empty settings\n";
    constexpr std::size_t kept = 8; // only the start takes them: a few are plenty
    const std::lock_guard lock(reportsLock);
    if (setAsideReports().size() < kept)
        setAsideReports().push_back("The settings file '" + path + "' could not be read (" + why +
                                    "); it was moved to '" + aside + "' and the program starts from its defaults.");
    return true;
}

std::shared_ptr<Tree> load(const std::string& path, FileStamp& stamp) {
    try {
        const std::optional<std::string> content = readStore(path, stamp);
        if (!content) return std::make_shared<Tree>();
        return parse(*content);
    } catch (const std::bad_alloc&) {
        // Good settings, perhaps, that this process cannot hold now: never set them aside.
        stamp = {};
        throw Unreadable{systemError(ENOMEM)};
    }
}

std::shared_ptr<Tree> loadHoldingLock(const std::string& path, FileStamp& stamp) {
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            return load(path, stamp);
        } catch (const ParseError& e) {
            if (setAsideIfUnchanged(path, stamp, e)) {
                stamp = currentStamp(path); // none there now, as long as the lock is held
                return std::make_shared<Tree>();
            }
            // Changed by a writer that takes no lock: read it again, but not for ever.
            if (attempt == attempts) throw Unreadable{"it keeps changing while it is read"};
        }
    }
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
        std::cerr << "registry: cannot read '" << path << "' (" << e.reason << "); starting with empty settings\n";
    } catch (const ERegistryException& failed) {
        std::cerr << "registry: '" << path << "' is unreadable and was left where it is (" << failed.what()
                  << "); starting with empty settings\n";
    }
    stamp = {};
    return std::make_shared<Tree>();
}

std::vector<fs::path> saveChain(const std::string& path) {
    std::vector<fs::path> chain{path};
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path& p = chain.back();
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return chain;
        std::error_code ec;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) saveFailed(path, systemError(ec));
        chain.push_back(target.is_absolute() ? target : p.parent_path() / target);
    }
    saveFailed(path, systemError(ELOOP));
}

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
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    const fs::path dir = target.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name, prefix)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

int createTemporary(const fs::path& target, const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = target.string() + ".tmp-XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) saveFailed(path, systemError(errno));
        // Another save's clean-up may have taken the file before our lock: then start over.
        struct stat mine {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
            ::stat(temp.c_str(), &named) == 0 && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    saveFailed(path, "its temporary file was taken away repeatedly");
}

namespace {
void giveOwnerOf(int fd, const fs::path& folder) {
    struct stat owner {};
    if (::stat(folder.c_str(), &owner) == 0)
        if (::fchown(fd, owner.st_uid, owner.st_gid) != 0) {} // EPERM for anyone but root: theirs already
}
} // namespace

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
    if (ec) saveFailed(path, danglingLinkOnTheWay(target.parent_path()).value_or(systemError(ec)));
    for (const fs::path& folder : made) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        giveOwnerOf(fd, existing);
        ::close(fd);
    }
    for (const fs::path& name : chain) removeStaleTemporaries(name);
    return target;
}

namespace {

// A new lock file is for every reader of the settings, whatever the umask, and belongs to
// whoever owns the settings (where this process may give it away: root).
void giveLockItsOwner(int fd, const fs::path& target) {
    ::fchmod(fd, 0644);
    giveOwnerOf(fd, fs::exists(target) ? target : target.parent_path());
}

std::string waitText(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " ms";
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

} // namespace

SaveLock::SaveLock(const fs::path& target, const std::string& path) {
    const std::string lockFile = target.string() + ".lock";
    const auto cannotUse = [&](const std::string& why) {
        if (fd_ >= 0) ::close(fd_);
        saveFailed(path, "cannot use its lock file '" + lockFile + "': " + why);
    };
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        fd_ = ::open(lockFile.c_str(), flags); // a lock needs no write access
        if (fd_ >= 0) break;
        if (errno != ENOENT || attempt == 3) cannotUse(systemError(errno));
        fd_ = ::open(lockFile.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd_ >= 0) giveLockItsOwner(fd_, target);
        else if (errno != EEXIST) cannotUse(systemError(errno)); // else made meanwhile: open that
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) cannotUse(systemError(errno));
    if (!S_ISREG(st.st_mode)) cannotUse(S_ISDIR(st.st_mode) ? systemError(EISDIR) : "not a regular file");

    const std::chrono::milliseconds wait = Registry::lockWait();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) cannotUse(systemError(err));
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            saveFailed(path, "another save has held '" + lockFile + "' for " + waitText(wait));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SaveLock::~SaveLock() { ::close(fd_); }

void saveAtomically(const fs::path& target, const std::string& path,
                    const std::function<void(const TextWriter&)>& produce) {
    const fs::path dir = target.parent_path();
    std::string temp;
    const int fd = createTemporary(target, path, temp);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        saveFailed(path, systemError(err));
    };
    // The new file takes the place of the old one with its mode, and its owner where this
    // process may give it (the owner itself, or root); else it is the saver's.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) fail(errno);
        if (::fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
    } else {
        giveOwnerOf(fd, dir); // a new settings file belongs to the folder's owner
    }
    const TextWriter write = [&](std::string_view text) {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                saveFailed(path, systemError(errno)); // the temporary goes below
            }
            done += std::size_t(n);
        }
    };
    try {
        produce(write);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::fsync(fd) != 0) fail(errno);
    // Renamed while still locked, so no clean-up takes it for a leftover.
    if (std::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
    ::close(fd);
    // The rename itself is durable only once the folder is synced; the data is already safe.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace toolkit::registry_detail

namespace toolkit {

long long Registry::fileSizeLimit() { return registry_detail::sizeLimitNow; }
void Registry::setFileSizeLimit(long long bytes) { registry_detail::sizeLimitNow = bytes; }
std::chrono::milliseconds Registry::lockWait() { return std::chrono::milliseconds(registry_detail::lockWaitMs); }
void Registry::setLockWait(std::chrono::milliseconds wait) { registry_detail::lockWaitMs = wait.count(); }

std::vector<std::string> Registry::takeSetAsideReports() {
    const std::lock_guard lock(registry_detail::reportsLock);
    return std::exchange(registry_detail::setAsideReports(), {});
}

} // namespace toolkit
