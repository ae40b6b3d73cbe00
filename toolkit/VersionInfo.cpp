/*
 * Reads a version block back from an ELF executable. InputFile gives bounds-checked reads of one
 * regular file, findSection walks the ELF header and section header table to return one named
 * section's bytes, and BlockCursor parses those bytes in order, latching failure on any overrun.
 * setFileName resolves the path, runs these steps in that order and stores the parsed translations
 * only when the whole block parsed; entry and translations only read that stored result.
 */
#include "VersionInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {
namespace {

using Bytes = std::vector<unsigned char>;

// No version block comes near this; a bigger section is damage, not data.
constexpr std::uint64_t maxBlockSize = 1 << 20;

constexpr std::uint32_t sectionTypeNoBits = 8; // SHT_NOBITS: occupies no file space
constexpr std::uint32_t extendedIndex = 0xffff; // SHN_XINDEX: real index in section 0

// Builds an unsigned little-endian integer starting from the highest byte; e.g. bytes {0x34, 0x12}
// give 0x1234. The caller must have `bytes` readable bytes at p.
std::uint64_t little(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A regular file opened for reading; every read is checked against the file's size.
class InputFile {
public:
    // A file that cannot be opened or is not regular leaves fd_ at -1, so size() is 0 and every
    // read gives nullopt.
    explicit InputFile(const std::string& path) {
        // O_NONBLOCK: opening a FIFO must not wait for a writer (it is rejected below).
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t size() const { return size_; }

    // The bytes [offset, offset + count); nothing unless all of them are in the file.
    std::optional<Bytes> read(std::uint64_t offset, std::uint64_t count) const {
        // Written as count > size_ - offset so a huge count cannot wrap around; e.g. size 100,
        // offset 90: count 20 fails, count 10 passes.
        if (fd_ < 0 || offset > size_ || count > size_ - offset) return std::nullopt;
        Bytes out(count);
        std::uint64_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt; // read error, or the file shrank meanwhile
            done += static_cast<std::uint64_t>(n);
        }
        return out;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

// The file content of the named section of a little-endian ELF file.
std::optional<Bytes> findSection(const InputFile& file, std::string_view wanted) {
    const auto ident = file.read(0, 16);
    if (!ident || std::memcmp(ident->data(), "\177ELF", 4) != 0) return std::nullopt;
    const unsigned char elfClass = (*ident)[4];
    const unsigned char encoding = (*ident)[5];
    // Class 1 is 32-bit and 2 is 64-bit; encoding 1 is little-endian, the only byte order little()
    // decodes.
    if ((elfClass != 1 && elfClass != 2) || encoding != 1) return std::nullopt;
    const bool is64 = elfClass == 2;

    const auto header = file.read(0, is64 ? 64 : 52);
    if (!header) return std::nullopt;
    const unsigned char* h = header->data();
    // ELF header fields e_shoff, e_shentsize, e_shnum and e_shstrndx sit at different offsets in
    // each class.
    const std::uint64_t tableOffset = is64 ? little(h + 0x28, 8) : little(h + 0x20, 4);
    const std::uint64_t entrySize = little(h + (is64 ? 0x3A : 0x2E), 2);
    std::uint64_t count = little(h + (is64 ? 0x3C : 0x30), 2);
    std::uint64_t namesIndex = little(h + (is64 ? 0x3E : 0x32), 2);
    const std::uint64_t minEntrySize = is64 ? 64 : 40;
    // An entry smaller than the standard section header would make decode read past its end.
    if (tableOffset == 0 || entrySize < minEntrySize) return std::nullopt;

    auto decode = [&](const unsigned char* p) {
        SectionHeader s;
        s.name = static_cast<std::uint32_t>(little(p, 4));
        s.type = static_cast<std::uint32_t>(little(p + 4, 4));
        s.offset = is64 ? little(p + 0x18, 8) : little(p + 0x10, 4);
        s.size = is64 ? little(p + 0x20, 8) : little(p + 0x14, 4);
        s.link = static_cast<std::uint32_t>(is64 ? little(p + 0x28, 4) : little(p + 0x18, 4));
        return s;
    };

    // Counts that do not fit the file header are kept in section 0.
    const auto first = file.read(tableOffset, entrySize);
    if (!first) return std::nullopt;
    const SectionHeader zero = decode(first->data());
    // ELF moves counts too large for the header into section 0: e_shnum 0 means the count is its
    // sh_size, and SHN_XINDEX means the names index is its sh_link.
    if (count == 0) count = zero.size;
    if (namesIndex == extendedIndex) namesIndex = zero.link;
    // Bounds the table by the file before sizing a read by it; e.g. a 1000-byte file with the
    // table at 600 and 64-byte entries allows at most 6 entries.
    if (count > (file.size() - tableOffset) / entrySize) return std::nullopt;
    // Index 0 is the null section, so it can never hold the names.
    if (namesIndex == 0 || namesIndex >= count) return std::nullopt;

    const auto table = file.read(tableOffset, count * entrySize);
    if (!table) return std::nullopt;
    auto section = [&](std::uint64_t index) { return decode(table->data() + index * entrySize); };

    const SectionHeader namesHeader = section(namesIndex);
    // A NOBITS section has a size but no bytes in the file, so its offset would point at unrelated
    // data.
    if (namesHeader.type == sectionTypeNoBits) return std::nullopt;
    const auto names = file.read(namesHeader.offset, namesHeader.size);
    if (!names) return std::nullopt;

    // Starts after the null entry; the first section with a matching name decides, even when its
    // data is refused.
    for (std::uint64_t i = 1; i < count; ++i) {
        const SectionHeader s = section(i);
        if (s.name >= names->size()) continue;
        const char* begin = reinterpret_cast<const char*>(names->data()) + s.name;
        // A name must end with a NUL inside the table; one that runs off the end is skipped.
        const void* end = std::memchr(begin, 0, names->size() - s.name);
        if (!end || std::string_view(begin, static_cast<const char*>(end) - begin) != wanted) continue;
        if (s.type == sectionTypeNoBits || s.size > maxBlockSize) return std::nullopt;
        return file.read(s.offset, s.size);
    }
    return std::nullopt;
}

// Sequential reads from the block; any read past its end marks it as failed.
class BlockCursor {
public:
    explicit BlockCursor(const Bytes& data) : data_(data) {}
    bool ok() const { return ok_; }
    // Fails the cursor unless `count` items of at least `size` bytes each can follow.
    bool canHold(std::size_t count, std::size_t size) {
        // Divides instead of multiplying so the check cannot overflow; e.g. 10 bytes left with
        // size 6 allows count 1, not 2.
        if (ok_ && count > (data_.size() - pos_) / size) ok_ = false;
        return ok_;
    }

    std::uint16_t u16() {
        if (!take(2)) return 0;
        return static_cast<std::uint16_t>(little(data_.data() + pos_ - 2, 2));
    }
    std::string text() {
        const std::size_t length = u16();
        if (!take(length)) return {};
        return std::string(reinterpret_cast<const char*>(data_.data()) + pos_ - length, length);
    }
    bool expect(std::string_view bytes) {
        if (!take(bytes.size())) return false;
        ok_ = std::memcmp(data_.data() + pos_ - bytes.size(), bytes.data(), bytes.size()) == 0;
        return ok_;
    }

private:
    bool take(std::size_t n) {
        // The assignment latches the failure, so every later read fails too.
        if (!ok_ || n > data_.size() - pos_) return ok_ = false;
        pos_ += n;
        return true;
    }

    // Only a reference: the bytes must outlive the cursor.
    const Bytes& data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

constexpr std::string_view blockMagic{"KOVAVER\0", 8};
constexpr std::uint16_t blockLayoutVersion = 1;

} // namespace

void VersionInfo::setFileName(const std::string& name) {
    // Cleared first so a failed read leaves the object empty, not holding an earlier file's block.
    path_.clear();
    translations_.clear();
    if (name.empty()) return;
    if (name.find('/') == std::string::npos) {
        const std::string program = runningProgramPath();
        if (program.empty()) return;
        // Joins the name to the program's folder; e.g. "/opt/app/bin/run" and "lib.so" give
        // "/opt/app/bin/lib.so".
        path_ = program.substr(0, program.rfind('/') + 1) + name;
    } else {
        path_ = name;
    }

    const InputFile file(path_);
    const auto data = findSection(file, versionSectionName);
    if (!data) return;

    BlockCursor in(*data);
    // Short-circuit skips the version read once the magic fails.
    if (!in.expect(blockMagic) || in.u16() != blockLayoutVersion) return;
    // Counts are checked against the bytes left before anything is sized by them.
    const std::uint16_t translationCount = in.u16();
    // Six bytes is the smallest translation (three u16 with no entries), so a damaged count cannot
    // size the vector beyond what the block could hold.
    if (!in.canHold(translationCount, 6)) return;
    std::vector<Translation> found(translationCount);
    for (Translation& t : found) {
        t.language = in.u16();
        t.codePage = in.u16();
        const std::uint16_t entryCount = in.u16();
        // Four bytes is the smallest entry: two zero length fields with empty strings.
        if (!in.canHold(entryCount, 4)) return;
        t.entries.resize(entryCount);
        for (auto& [key, value] : t.entries) {
            key = in.text();
            value = in.text();
        }
    }
    // After any overrun the reads above yield zeros and empty strings; this check discards all of
    // them.
    if (in.ok()) translations_ = std::move(found);
}

std::string VersionInfo::entry(const std::string& name) const {
    // Only the first translation is searched; keys compare exactly and the first match wins.
    if (translations_.empty()) return {};
    for (const auto& [key, value] : translations_.front().entries)
        if (key == name) return value;
    return {};
}

std::vector<std::string> VersionInfo::translations() const {
    std::vector<std::string> codes;
    for (const Translation& t : translations_) {
        char code[9];
        // Four upper-case hex digits each plus the NUL fill the 9 bytes; e.g. language 0x0409 and
        // code page 0x04E4 give "040904E4".
        std::snprintf(code, sizeof code, "%04X%04X", t.language, t.codePage);
        codes.emplace_back(code);
    }
    return codes;
}

std::string VersionInfo::runningProgramPath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        // readlink adds no NUL and truncates silently, so only a result shorter than the buffer is
        // known to be whole.
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        // Sizes grow 256, 512, 1024 and on until a result fits.
        path.resize(path.size() * 2); // may have been cut: try again with more room
    }
}

} // namespace toolkit
