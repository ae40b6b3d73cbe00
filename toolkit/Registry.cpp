#include "Registry.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace toolkit {

namespace registry_detail {

char foldChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

struct Value {
    enum class Kind : std::uint8_t { Dword, Binary, String, Other };
    std::string name;
    // String: the text; Binary: the bytes; Other: the data as found in the file, verbatim.
    std::string data;
    std::uint32_t dword = 0;
    Kind kind = Kind::Other;
    std::size_t written = 0; // when the name was first written to its key: the file's order
};

// Value names compare case-insensitively (ASCII letters).
struct NameLess {
    using is_transparent = void;
    static bool less(std::string_view a, std::string_view b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto x = static_cast<unsigned char>(foldChar(a[i])), y = static_cast<unsigned char>(foldChar(b[i]));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }
    bool operator()(const Value& a, const Value& b) const { return less(a.name, b.name); }
    bool operator()(const Value& a, std::string_view b) const { return less(a.name, b); }
    bool operator()(std::string_view a, const Value& b) const { return less(a, b.name); }
};

// One key's own values, found by name in log n whatever the names are.
struct Key {
    std::set<Value, NameLess> values;
    std::size_t written = 0; // values ever added
    bool deleted = false;
};

// Paths in the order the key tree is walked: a key before its subkeys, siblings by folded
// name. A name holds no backslash, so ranking the separator below every byte does it.
struct PathLess {
    using is_transparent = void;
    static int rank(char c) { return c == '\\' ? 0 : int(static_cast<unsigned char>(foldChar(c))) + 1; }
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (rank(a[i]) != rank(b[i])) return rank(a[i]) < rank(b[i]);
        return a.size() < b.size();
    }
};

// The keys, flat, by path below the root as stored ("SOFTWARE\KOVA Net", "" the root
// itself). A key that holds nothing of its own but subkeys needs no entry: its subkeys'
// paths imply it, so a chain of empty keys costs one entry, not one per level. Entries
// that share a leading part of their paths spell it alike: a key keeps the case it was
// created with.
struct Tree {
    using Keys = std::map<std::string, std::shared_ptr<Key>, PathLess>;
    Keys keys;
    Tree() { keys.emplace(std::string(), std::make_shared<Key>()); }
};

} // namespace registry_detail

namespace {

using registry_detail::foldChar;
using registry_detail::Key;
using registry_detail::NameLess;
using registry_detail::PathLess;
using registry_detail::Tree;
using registry_detail::Value;
using Kind = Value::Kind;

const char* const kHeader = "Windows Registry Editor Version 5.00";
const std::string_view kRootName = "HKEY_CURRENT_USER";

// The Windows registry's own limits; a name's length counts UTF-16 units, as there.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyNameLength = 255;

// The UTF-16 units of a UTF-8 text: one per character, two beyond U+FFFF. A byte that
// starts no well-formed sequence counts as one character of its own.
std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size(); ++units) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool wellFormed = length != 0 && i + length <= s.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k)
            wellFormed = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!wellFormed) {
            ++i;
            continue;
        }
        units += length == 4; // a surrogate pair
        i += length;
    }
    return units;
}

std::string fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = foldChar(c);
    return out;
}

bool equalFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldChar(a[i]) != foldChar(b[i])) return false;
    return true;
}

bool startsWithFolded(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalFolded(s.substr(0, prefix.size()), prefix);
}

// A path's components joined by single backslashes: empty components (doubled or
// trailing backslashes) are dropped. Nullopt beyond the limits.
std::optional<std::string> normalPath(std::string_view path) {
    std::string out;
    std::size_t depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (++depth > kMaxKeyDepth || utf16Length(path.substr(start, end - start)) > kMaxKeyNameLength)
                return std::nullopt;
            if (!out.empty()) out += '\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Whether `path` is `key` itself or below it (names compared folded).
bool isWithin(std::string_view path, std::string_view key) {
    if (key.empty()) return true;
    return startsWithFolded(path, key) && (path.size() == key.size() || path[key.size()] == '\\');
}

std::string_view parentOf(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool keyExistsIn(const Tree& tree, std::string_view path) {
    const auto it = tree.keys.lower_bound(path); // the key itself, else its first subkey
    return it != tree.keys.end() && isWithin(it->first, path);
}

// The length of the leading part of a and b that is the same components (folded).
std::size_t commonComponents(std::string_view a, std::string_view b) {
    std::size_t common = 0;
    for (std::size_t i = 0;; ++i) {
        const bool endA = i == a.size(), endB = i == b.size();
        const bool boundaryA = endA || a[i] == '\\', boundaryB = endB || b[i] == '\\';
        if (boundaryA && boundaryB) {
            common = i;
            if (endA || endB) return common;
        } else if (boundaryA || boundaryB || foldChar(a[i]) != foldChar(b[i])) {
            return common;
        }
    }
}

// The key's entry, made when missing (with the case the path's existing part already has).
// created tells whether the key did not exist before, not even implied by a subkey.
Tree::Keys::value_type& ensureKey(Tree& tree, std::string_view path, bool* created = nullptr) {
    auto it = tree.keys.lower_bound(path);
    if (it != tree.keys.end() && equalFolded(it->first, path)) return *it;
    if (created) *created = !(it != tree.keys.end() && isWithin(it->first, path));
    // The entry sharing most of the path is a neighbour of where the path goes.
    std::string_view spelt;
    std::size_t common = 0;
    if (it != tree.keys.end()) common = commonComponents(path, spelt = it->first);
    if (it != tree.keys.begin()) {
        const std::string_view before = std::prev(it)->first;
        if (const std::size_t n = commonComponents(path, before); n > common) {
            common = n;
            spelt = before;
        }
    }
    std::string stored(spelt.substr(0, common));
    stored += path.substr(common);
    return *tree.keys.emplace_hint(it, std::move(stored), std::make_shared<Key>());
}

// Removes the key with its subkeys; its parent stays, as an entry of its own when needed.
bool removeKey(Tree& tree, std::string_view path) {
    if (path.empty() || !keyExistsIn(tree, path)) return false;
    if (const std::string_view parent = parentOf(path); !parent.empty()) ensureKey(tree, parent);
    auto it = tree.keys.lower_bound(path);
    while (it != tree.keys.end() && isWithin(it->first, path)) {
        it->second->deleted = true;
        it = tree.keys.erase(it);
    }
    return true;
}

const Value* lookup(const Key& key, std::string_view name) {
    const auto it = key.values.find(name);
    return it == key.values.end() ? nullptr : &*it;
}

// A value written again keeps its place in the file and takes the name's latest spelling.
void putValue(Key& key, Value value) {
    const auto at = key.values.lower_bound(value.name);
    if (at == key.values.end() || NameLess::less(value.name, at->name)) {
        value.written = key.written++;
        key.values.emplace_hint(at, std::move(value));
        return;
    }
    value.written = at->written;
    const auto next = std::next(at);
    auto node = key.values.extract(at);
    node.value() = std::move(value);
    key.values.insert(next, std::move(node));
}

// --- the file format -----------------------------------------------------------------

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        // A line break cannot stand in a line-based format; Wine's regedit escapes it so.
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + '"';
}

void serializeValue(const Value& v, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    out += v.name.empty() ? std::string("@") : quote(v.name);
    out += '=';
    switch (v.kind) {
    case Kind::Dword: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(v.dword));
        out += buf;
        break;
    }
    case Kind::Binary:
        out += "hex:";
        for (std::size_t i = 0; i < v.data.size(); ++i) {
            const auto byte = static_cast<unsigned char>(v.data[i]);
            if (i) out += ',';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        break;
    case Kind::String: out += quote(v.data); break;
    case Kind::Other: out += v.data; break;
    }
    out += '\n';
}

std::string serialize(const Tree& tree) {
    std::string out = std::string(kHeader) + "\n\n";
    for (auto it = tree.keys.begin(); it != tree.keys.end(); ++it) {
        const auto& [path, key] = *it;
        // Parents without values are implied by their subkeys' paths; a key with neither
        // values nor subkeys needs its own line to exist.
        const auto next = std::next(it);
        const bool hasSubkeys = next != tree.keys.end() && isWithin(next->first, path);
        if (key->values.empty() && (hasSubkeys || path.empty())) continue;
        out += '[';
        out += kRootName;
        if (!path.empty()) out += '\\' + path;
        out += "]\n";
        std::vector<std::pair<std::size_t, const Value*>> inOrder; // as first written
        inOrder.reserve(key->values.size());
        for (const Value& v : key->values) inOrder.emplace_back(v.written, &v);
        std::sort(inOrder.begin(), inOrder.end());
        for (const auto& [_, v] : inOrder) serializeValue(*v, out);
        out += '\n';
    }
    return out;
}

struct ParseError {
    std::size_t line;
    std::string reason;
};

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool parseQuoted(std::string_view s, std::size_t& pos, std::string& out) {
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos == s.size()) return false;
            switch (s[pos]) {
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            default: return false;
            }
        }
        out += c;
    }
    return false;
}

bool parseBytes(std::string_view list, std::string& bytes) {
    bytes.clear();
    if (trimLeft(list).empty()) return true;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = trim(list.substr(0, comma));
        if (item.size() != 2 || hexDigit(item[0]) < 0 || hexDigit(item[1]) < 0) return false;
        bytes += static_cast<char>(hexDigit(item[0]) * 16 + hexDigit(item[1]));
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

// The lines of a text, one at a time, without their line ends.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos) end = rest_.size();
        line = rest_.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        ++number_;
        return true;
    }
    std::size_t number() const { return number_; }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// One pass over the text, no line kept longer than it is looked at: each key line and
// each value costs a lookup in an ordered map, so n log n in the file's size.
std::shared_ptr<Tree> parse(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    auto root = std::make_shared<Tree>();
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return root; // blank file: nothing stored yet

    LineReader lines(content);
    std::string_view line;
    lines.next(line);
    if (trimRight(line) != kHeader) throw ParseError{1, "no header line"};

    Key* key = nullptr;
    while (lines.next(line)) {
        const std::size_t lineNo = lines.number();
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;

        if (line[0] == '[') {
            const std::string_view path = line.size() >= 2 && line.back() == ']'
                ? line.substr(1, line.size() - 2) : std::string_view();
            if (!startsWithFolded(path, kRootName) ||
                (path.size() > kRootName.size() && path[kRootName.size()] != '\\'))
                throw ParseError{lineNo, "not a key below " + std::string(kRootName)};
            const std::optional<std::string> normal = normalPath(path.substr(kRootName.size()));
            if (!normal)
                throw ParseError{lineNo, "key deeper than 512 levels or with a name longer than 255 characters"};
            key = ensureKey(*root, *normal).second.get();
            continue;
        }

        if (line[0] != '"' && line[0] != '@') throw ParseError{lineNo, "unrecognised line"};
        if (!key) throw ParseError{lineNo, "value outside a key"};
        Value value;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!parseQuoted(line, pos, value.name)) {
            throw ParseError{lineNo, "malformed value name"};
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos == line.size() || line[pos] != '=') throw ParseError{lineNo, "missing '='"};
        const std::string_view data = trimLeft(line.substr(pos + 1));

        if (!data.empty() && data[0] == '"') {
            std::size_t end = 0;
            if (!parseQuoted(data, end, value.data) || end != data.size())
                throw ParseError{lineNo, "malformed text value"};
            value.kind = Kind::String;
        } else if (startsWithFolded(data, "dword:")) {
            const std::string_view digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) throw ParseError{lineNo, "malformed dword"};
            for (char c : digits) {
                if (hexDigit(c) < 0) throw ParseError{lineNo, "malformed dword"};
                value.dword = value.dword * 16 + std::uint32_t(hexDigit(c));
            }
            value.kind = Kind::Dword;
        } else if (startsWithFolded(data, "hex:") || startsWithFolded(data, "hex(")) {
            // A line ending in a backslash continues on the next one.
            std::string joined(data);
            std::string verbatim(data);
            while (!joined.empty() && joined.back() == '\\') {
                std::string_view next;
                if (!lines.next(next)) throw ParseError{lineNo, "continuation past the end"};
                joined.pop_back();
                joined += trim(next);
                verbatim += '\n';
                verbatim += trimRight(next);
            }
            if (startsWithFolded(joined, "hex:")) {
                if (!parseBytes(std::string_view(joined).substr(4), value.data))
                    throw ParseError{lineNo, "malformed bytes"};
                value.kind = Kind::Binary;
            } else {
                const std::size_t close = joined.find("):");
                if (close == std::string::npos || close == 4) throw ParseError{lineNo, "malformed hex(type)"};
                for (std::size_t k = 4; k < close; ++k)
                    if (hexDigit(joined[k]) < 0) throw ParseError{lineNo, "malformed hex(type)"};
                value.kind = Kind::Other;
                value.data = std::move(verbatim);
            }
        } else {
            throw ParseError{lineNo, "unknown kind of value"};
        }
        putValue(*key, std::move(value));
    }
    return root;
}

// --- the file on disk ----------------------------------------------------------------

// The C library's own English text: strerror would follow the user's language, and the
// rest of every report is English.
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

struct Unreadable {
    std::string reason;
};

using registry_detail::FileStamp;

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

// The stamp of the file as it is now; unknown (equal to none) when it cannot be told.
FileStamp currentStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? missingStamp() : FileStamp{};
    return S_ISREG(st.st_mode) ? stampOf(st) : FileStamp{};
}

// The file's whole content. Missing (or below something that is not a folder): nullopt.
// Only a regular file is read, through symlinks; opening never blocks (a FIFO), and
// anything that is not a regular file (a folder, a device) is Unreadable. One above the
// size limit, or one that grows past it while being read, is a ParseError: not kept.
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
    const ParseError tooLarge{0, "larger than " + std::to_string(Registry::maxFileSize >> 20) + " MB"};
    if (st.st_size > Registry::maxFileSize) {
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
            if (content.size() + std::size_t(n) > std::size_t(Registry::maxFileSize)) throw tooLarge;
            content.append(buf, std::size_t(n));
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    stamp = stampOf(st);
    return content;
}

// Renames a file that is not kept to registry.reg.bad-<time>, so nothing is lost, and says so.
void moveAside(const std::string& path, const ParseError& e) {
    const std::string why = e.line ? "line " + std::to_string(e.line) + ": " + e.reason : e.reason;
    std::string aside = path + ".bad-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = path + ".bad-" + timestamp() + '-' + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        std::cerr << "registry: '" << path << "' is unreadable (" << why << "); moved it to '" << aside
                  << "' and starting with empty settings\n";
    else
        std::cerr << "registry: '" << path << "' is unreadable (" << why << ") and could not be moved aside ("
                  << systemError(errno) << "); starting with empty settings\n";
}

// Reads the file; a missing one is an empty registry. One that cannot be parsed, is too
// large, or needs more memory than there is, is moved aside: settings that cannot be
// read must not keep the program from starting or from saving at its end. One that
// cannot be read at all raises Unreadable.
std::shared_ptr<Tree> load(const std::string& path, FileStamp& stamp) {
    std::optional<ParseError> notKept;
    try {
        const std::optional<std::string> content = readStore(path, stamp);
        if (!content) return std::make_shared<Tree>();
        return parse(*content);
    } catch (const ParseError& e) {
        notKept = e;
    } catch (const std::bad_alloc&) {
        notKept = ParseError{0, "too large for the memory there is"};
    }
    // Here the text and what was parsed of it are freed already.
    stamp = {};
    moveAside(path, *notKept);
    return std::make_shared<Tree>();
}

// The names a save goes through: the path itself, then each symlink's target in turn.
// The last one is the file the save replaces, so that a linked settings file stays linked.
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
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A save holds a lock on its temporary file until the rename. One that nobody holds is
// what a killed save left behind.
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

// Creates and locks our temporary file beside the target; the path is returned in temp.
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

// The file a save will replace, with its folder made and the leftovers of killed saves
// cleared away, beside it and beside each symlink that leads to it.
fs::path prepareSave(const std::string& path) {
    const std::vector<fs::path> chain = saveChain(path);
    const fs::path& target = chain.back();
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) saveFailed(path, danglingLinkOnTheWay(target.parent_path()).value_or(systemError(ec)));
    for (const fs::path& name : chain) removeStaleTemporaries(name);
    return target;
}

// How long a save waits for another process's save to finish.
constexpr auto kLockWait = std::chrono::seconds(5);

// Held by a save from its look at what is saved now until its rename, on a lock file
// beside the file (never removed: a lock file taken away while locked would let two
// saves in at once). A save then merges into what the save before it wrote.
class SaveLock {
public:
    SaveLock(const fs::path& target, const std::string& path) {
        const std::string lockFile = target.string() + ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd_ < 0) saveFailed(path, systemError(errno));
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EINTR) continue;
            if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                ::close(fd_);
                saveFailed(path, err != EWOULDBLOCK ? systemError(err)
                                                    : "another save has held '" + lockFile + "' for " +
                                                          std::to_string(kLockWait.count()) + " seconds");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~SaveLock() { ::close(fd_); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

// Writes the whole file or nothing: temporary file in the same folder, fsync, rename.
void saveAtomically(const fs::path& target, const std::string& path, const std::string& text) {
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
    }
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += std::size_t(n);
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

// --- the test seam -------------------------------------------------------------------

std::mutex failuresLock;
std::set<std::string>& failingNames() {
    static std::set<std::string> names;
    return names;
}

bool writeIsMadeToFail(const std::string& name) {
    std::lock_guard lock(failuresLock);
    return failingNames().count(fold(name)) != 0;
}

} // namespace

// --- Registry ------------------------------------------------------------------------

namespace {

// A store that cannot be read reads as having no keys; what would replace it is refused
// when saving, so the file is never overwritten unseen.
std::shared_ptr<Tree> loadOrEmpty(const std::string& path, FileStamp& stamp) {
    try {
        return load(path, stamp);
    } catch (const Unreadable& e) {
        stamp = {};
        std::cerr << "registry: cannot read '" << path << "' (" << e.reason << "); starting with empty settings\n";
        return std::make_shared<Tree>();
    }
}

} // namespace

Registry::Registry(bool lazyWrite)
    : path_(filePath()), root_(loadOrEmpty(path_, loaded_)), lazyWrite_(lazyWrite),
      uncaughtAtStart_(std::uncaught_exceptions()) {}

Registry::~Registry() noexcept(false) {
    // A failure is unwinding through the code that made these changes: they are incomplete.
    if (std::uncaught_exceptions() > uncaughtAtStart_) return;
    closeKey();
}

std::string Registry::filePath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if ((!home || !*home))
            if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
        base = fs::path(home ? home : "") / ".config";
    }
    return (base / "kova-net" / "registry.reg").string();
}

void Registry::failWritesOf(std::string valueName) {
    std::lock_guard lock(failuresLock);
    failingNames().insert(fold(std::move(valueName)));
}

void Registry::clearWriteFailures() {
    std::lock_guard lock(failuresLock);
    failingNames().clear();
}

std::string Registry::currentPath() const { return currentPath_; }

std::optional<std::string> Registry::resolve(const std::string& key) const {
    if (!key.empty() && key[0] == '\\') return normalPath(key);
    return normalPath(currentPath_ + '\\' + key);
}

void Registry::apply(Change change) {
    change(*root_);
    pending_.push_back(std::move(change));
}

bool Registry::keyExists(const std::string& key) const {
    const std::optional<std::string> path = resolve(key);
    return path && keyExistsIn(*root_, *path);
}

bool Registry::openKey(const std::string& key, bool canCreate) {
    const std::optional<std::string> path = resolve(key);
    if (!path) return false; // beyond the limits: cannot exist, and is not made
    if (!canCreate && !keyExistsIn(*root_, *path)) return false;
    bool created = false;
    const auto& [stored, found] = ensureKey(*root_, *path, &created); // an implied key gets an entry
    if (created) pending_.push_back([stored](Tree& root) { ensureKey(root, stored); });
    current_ = found;
    currentPath_ = stored;
    readOnly_ = false;
    return true;
}

bool Registry::openKeyReadOnly(const std::string& key) {
    if (!openKey(key, false)) return false;
    readOnly_ = true;
    return true;
}

bool Registry::createKey(const std::string& key) {
    const std::optional<std::string> path = resolve(key);
    if (!path) return false;
    bool created = false;
    const std::string& stored = ensureKey(*root_, *path, &created).first;
    if (created) pending_.push_back([stored](Tree& root) { ensureKey(root, stored); });
    return true;
}

bool Registry::deleteKey(const std::string& key) {
    const std::optional<std::string> path = resolve(key);
    if (!path || path->empty() || !keyExistsIn(*root_, *path)) return false;
    apply([path = *path](Tree& root) { removeKey(root, path); });
    return true;
}

void Registry::closeKey() {
    current_.reset();
    currentPath_.clear();
    readOnly_ = false;
    if (!pending_.empty()) commit();
}

std::string Registry::closeKeyOrDiscard() {
    try {
        closeKey();
        return {};
    } catch (const ERegistryException& e) {
        pending_.clear();
        return e.what();
    }
}

void Registry::commit() {
    std::shared_ptr<Tree> latest;
    try {
        const fs::path target = prepareSave(path_);
        const SaveLock lock(target, path_);
        if (loaded_.known && currentStamp(path_) == loaded_) {
            latest = root_; // nobody saved since we read: our copy already holds the changes
        } else {
            // Replay onto what is saved now, so changes saved by others meanwhile survive.
            FileStamp ignored;
            try {
                latest = load(path_, ignored);
            } catch (const Unreadable& e) {
                saveFailed(path_, e.reason);
            }
            for (const Change& change : pending_) change(*latest);
        }
        saveAtomically(target, path_, serialize(*latest));
    } catch (const std::bad_alloc&) {
        saveFailed(path_, systemError(ENOMEM)); // a failed save like any other, not an escape
    }
    root_ = std::move(latest);
    pending_.clear();
    loaded_ = {}; // the next save reads the file again
}

bool Registry::valueExists(const std::string& name) const {
    return current_ && !current_->deleted && lookup(*current_, name);
}

const Registry::Value* Registry::findValue(const std::string& name, bool mustExist) const {
    if (!current_) throw ERegistryException("Failed to get data for '" + name + "': no key is open");
    if (current_->deleted)
        throw ERegistryException("Failed to get data for '" + name + "': the key has been deleted");
    const Value* value = lookup(*current_, name);
    if (!value && mustExist) throw ERegistryException("Failed to get data for '" + name + "'");
    return value;
}

namespace {
[[noreturn]] void invalidType(const std::string& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}
} // namespace

int Registry::readInteger(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind != Kind::Dword) invalidType(name);
    return static_cast<std::int32_t>(v->dword);
}

bool Registry::readBool(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind != Kind::Dword) invalidType(name);
    return v->dword != 0;
}

double Registry::readFloat(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind != Kind::Binary || v->data.size() != sizeof(double)) invalidType(name);
    double result;
    std::memcpy(&result, v->data.data(), sizeof result);
    return result;
}

std::string Registry::readString(const std::string& name) const {
    const Value* v = findValue(name, false);
    if (!v) return {};
    if (v->kind != Kind::String) invalidType(name);
    return v->data;
}

void Registry::setValue(Value value) {
    const std::string failed = "Failed to set data for '" + value.name + "'";
    if (!current_) throw ERegistryException(failed + ": no key is open");
    if (readOnly_) throw ERegistryException(failed + ": the key is open read-only");
    if (current_->deleted) throw ERegistryException(failed + ": the key has been deleted");
    if (writeIsMadeToFail(value.name)) throw ERegistryException(failed);
    apply([path = currentPath_, value = std::move(value)](Tree& root) {
        putValue(*ensureKey(root, path).second, value);
    });
}

void Registry::writeInteger(const std::string& name, int value) {
    Value v;
    v.name = name;
    v.kind = Kind::Dword;
    v.dword = static_cast<std::uint32_t>(value);
    setValue(std::move(v));
}

void Registry::writeBool(const std::string& name, bool value) { writeInteger(name, value ? 1 : 0); }

void Registry::writeFloat(const std::string& name, double value) {
    Value v;
    v.name = name;
    v.kind = Kind::Binary;
    v.data.resize(sizeof value);
    std::memcpy(v.data.data(), &value, sizeof value);
    setValue(std::move(v));
}

void Registry::writeString(const std::string& name, const std::string& value) {
    Value v;
    v.name = name;
    v.kind = Kind::String;
    v.data = value;
    setValue(std::move(v));
}

} // namespace toolkit
