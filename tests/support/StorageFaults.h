#pragma once
// Storage that misbehaves, made for real: a folder that cannot be written and a file
// system that is full.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

// Makes a folder read-only for this thread, also for root: whoever holds CAP_DAC_OVERRIDE
// (root, or a user given it) writes into any folder, so that capability leaves the
// thread's effective set (capabilities are per thread) until the object goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        if (!(saved_[0].effective & (1u << CAP_DAC_OVERRIDE))) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~ReadOnlyFolder() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the folder can still be written (the capability could not be dropped).
    bool holds() const {
        const std::string probe = folder_ + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return errno == EACCES;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::string folder_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// A small tmpfs mounted on a folder and filled to the last block. Needs the right to
// mount (CAP_SYS_ADMIN: root, or the root of a user namespace of its own, see
// OwnNamespace.h); mounted() says whether it was given.
class FullFileSystem {
public:
    explicit FullFileSystem(std::string folder) : folder_(std::move(folder)) {
        ::mkdir(folder_.c_str(), 0755);
        mounted_ = ::mount("kova-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    }
    ~FullFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const { return mounted_; }

    // Whether this process may mount one at all, tried on a folder of its own.
    static bool allowed() {
        std::string folder = (std::filesystem::temp_directory_path() / "kova-mount-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return false;
        const bool ok = FullFileSystem(folder).mounted();
        ::rmdir(folder.c_str());
        return ok;
    }

    // Takes every free block; true when the file system ended up full.
    bool fill() {
        const std::string filler = folder_ + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'x');
        bool full = false;
        for (int i = 0; i < 1024 && !full; ++i) // 4 MB at most: far beyond the 64 kB
            full = ::write(fd, block.data(), block.size()) < 0 && errno == ENOSPC;
        for (int i = 0; i < 4096 && full && ::write(fd, block.data(), 1) == 1; ++i) {} // the last bytes
        ::close(fd);
        return full;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace testing_support
