#include "Registry.h"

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
#include <set>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace toolkit {

namespace registry_detail {

struct Value {
    enum class Kind { Dword, Binary, String, Other };
    std::string name;
    Kind kind = Kind::Other;
    std::uint32_t dword = 0;
    std::vector<unsigned char> bytes;
    std::string text; // String: the text; Other: the data as found in the file, kept verbatim
};

struct Key {
    std::string name;
    std::map<std::string, std::shared_ptr<Key>> subkeys; // by folded name: saved in case-insensitive order
    std::vector<Value> values;                           // in the order they were first written
    bool deleted = false;
};

} // namespace registry_detail

namespace {

using registry_detail::Key;
using registry_detail::Value;
using Kind = Value::Kind;

const char* const kHeader = "Windows Registry Editor Version 5.00";
const char* const kRootName = "HKEY_CURRENT_USER";

std::string fold(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool startsWithFolded(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && fold(s.substr(0, prefix.size())) == prefix;
}

// Empty components (doubled or trailing backslashes) are ignored.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Walks down from root. With create, missing keys are made with the names given. names
// receives the path with the names as stored. Null when a key is missing and not created.
std::shared_ptr<Key> descend(const std::shared_ptr<Key>& root, const std::vector<std::string>& path,
                             bool create, bool* created = nullptr,
                             std::vector<std::string>* names = nullptr) {
    std::shared_ptr<Key> key = root;
    if (names) names->clear();
    for (const std::string& part : path) {
        const std::string folded = fold(part);
        auto it = key->subkeys.find(folded);
        if (it == key->subkeys.end()) {
            if (!create) return nullptr;
            auto made = std::make_shared<Key>();
            made->name = part;
            it = key->subkeys.emplace(folded, std::move(made)).first;
            if (created) *created = true;
        }
        key = it->second;
        if (names) names->push_back(key->name);
    }
    return key;
}

void markDeleted(Key& key) {
    key.deleted = true;
    for (auto& [_, sub] : key.subkeys) markDeleted(*sub);
}

bool removeKey(const std::shared_ptr<Key>& root, const std::vector<std::string>& path) {
    if (path.empty()) return false;
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    const std::shared_ptr<Key> parent = descend(root, parentPath, false);
    if (!parent) return false;
    const auto it = parent->subkeys.find(fold(path.back()));
    if (it == parent->subkeys.end()) return false;
    markDeleted(*it->second);
    parent->subkeys.erase(it);
    return true;
}

Value* lookup(Key& key, const std::string& name) {
    const std::string folded = fold(name);
    for (Value& v : key.values)
        if (fold(v.name) == folded) return &v;
    return nullptr;
}

void putValue(Key& key, const Value& value) {
    if (Value* existing = lookup(key, value.name))
        *existing = value;
    else
        key.values.push_back(value);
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

void serializeKey(const Key& key, const std::string& path, bool isRoot, std::string& out) {
    // Parents without values are implied by their children's paths; a key with neither
    // values nor subkeys needs its own line to exist.
    if (!key.values.empty() || (key.subkeys.empty() && !isRoot)) {
        out += '[' + path + "]\n";
        static const char digits[] = "0123456789abcdef";
        for (const Value& v : key.values) {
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
                for (std::size_t i = 0; i < v.bytes.size(); ++i) {
                    if (i) out += ',';
                    out += digits[v.bytes[i] >> 4];
                    out += digits[v.bytes[i] & 15];
                }
                break;
            case Kind::String: out += quote(v.text); break;
            case Kind::Other: out += v.text; break;
            }
            out += '\n';
        }
        out += '\n';
    }
    for (const auto& [_, sub] : key.subkeys) serializeKey(*sub, path + '\\' + sub->name, false, out);
}

std::string serialize(const Key& root) {
    std::string out = std::string(kHeader) + "\n\n";
    serializeKey(root, kRootName, true, out);
    return out;
}

struct ParseError {
    std::size_t line;
    std::string reason;
};

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

std::string trimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool parseQuoted(const std::string& s, std::size_t& pos, std::string& out) {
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

bool parseBytes(const std::string& list, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (trimLeft(list).empty()) return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string item = trimRight(trimLeft(list.substr(start, comma - start)));
        if (item.size() != 2 || hexDigit(item[0]) < 0 || hexDigit(item[1]) < 0) return false;
        bytes.push_back(static_cast<unsigned char>(hexDigit(item[0]) * 16 + hexDigit(item[1])));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::shared_ptr<Key> parse(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }

    auto root = std::make_shared<Key>();
    std::size_t first = 0;
    while (first < lines.size() && trimRight(lines[first]).empty()) ++first;
    if (first == lines.size()) return root; // blank file: nothing stored yet
    if (first != 0 || trimRight(lines[0]) != kHeader) throw ParseError{1, "no header line"};

    std::shared_ptr<Key> key;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t lineNo = i + 1;
        const std::string line = trimRight(trimLeft(lines[i]));
        if (line.empty() || line[0] == ';') continue;

        if (line[0] == '[') {
            const std::string path = line.size() >= 2 && line.back() == ']'
                ? line.substr(1, line.size() - 2) : std::string();
            if (!startsWithFolded(path, fold(kRootName)) ||
                (path.size() > std::strlen(kRootName) && path[std::strlen(kRootName)] != '\\'))
                throw ParseError{lineNo, "not a key below " + std::string(kRootName)};
            key = descend(root, splitPath(path.substr(std::strlen(kRootName))), true);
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
        std::string data = trimLeft(line.substr(pos + 1));

        if (!data.empty() && data[0] == '"') {
            std::size_t end = 0;
            if (!parseQuoted(data, end, value.text) || end != data.size())
                throw ParseError{lineNo, "malformed text value"};
            value.kind = Kind::String;
        } else if (startsWithFolded(data, "dword:")) {
            const std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) throw ParseError{lineNo, "malformed dword"};
            for (char c : digits) {
                if (hexDigit(c) < 0) throw ParseError{lineNo, "malformed dword"};
                value.dword = value.dword * 16 + std::uint32_t(hexDigit(c));
            }
            value.kind = Kind::Dword;
        } else if (startsWithFolded(data, "hex:") || startsWithFolded(data, "hex(")) {
            // A line ending in a backslash continues on the next one.
            std::string joined = data;
            std::string verbatim = data;
            while (!joined.empty() && joined.back() == '\\') {
                if (++i == lines.size()) throw ParseError{lineNo, "continuation past the end"};
                joined.pop_back();
                joined += trimRight(trimLeft(lines[i]));
                verbatim += '\n' + trimRight(lines[i]);
            }
            if (startsWithFolded(joined, "hex:")) {
                if (!parseBytes(joined.substr(4), value.bytes)) throw ParseError{lineNo, "malformed bytes"};
                value.kind = Kind::Binary;
            } else {
                const std::size_t close = joined.find("):");
                if (close == std::string::npos || close == 4) throw ParseError{lineNo, "malformed hex(type)"};
                for (std::size_t k = 4; k < close; ++k)
                    if (hexDigit(joined[k]) < 0) throw ParseError{lineNo, "malformed hex(type)"};
                value.kind = Kind::Other;
                value.text = verbatim;
            }
        } else {
            throw ParseError{lineNo, "unknown kind of value"};
        }
        putValue(*key, value);
    }
    return root;
}

// --- the file on disk ----------------------------------------------------------------

std::string systemError(int err) { return std::strerror(err); }

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Reads the file; a missing one is an empty registry, an unparsable one is moved aside.
std::shared_ptr<Key> load(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::make_shared<Key>();
        throw ERegistryException("Failed to read the registry file '" + path + "': " + systemError(errno));
    }
    std::string content;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw ERegistryException("Failed to read the registry file '" + path + "': " + systemError(err));
        }
        content.append(buf, std::size_t(n));
    }
    ::close(fd);

    try {
        return parse(content);
    } catch (const ParseError& e) {
        std::string aside = path + ".bad-" + timestamp();
        std::error_code ec;
        for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
            aside = path + ".bad-" + timestamp() + '-' + std::to_string(n);
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            std::cerr << "registry: '" << path << "' is unreadable (line " << e.line << ": " << e.reason
                      << "); moved it to '" << aside << "' and starting with empty settings\n";
        else
            std::cerr << "registry: '" << path << "' is unreadable (line " << e.line << ": " << e.reason
                      << ") and could not be moved aside (" << systemError(errno)
                      << "); starting with empty settings\n";
        return std::make_shared<Key>();
    }
}

[[noreturn]] void saveFailed(const std::string& path, const std::string& why) {
    throw ERegistryException("Failed to save the registry file '" + path + "': " + why);
}

// Writes the whole file or nothing: temporary file in the same folder, fsync, rename.
void saveAtomically(const std::string& path, const std::string& text) {
    const fs::path dir = fs::path(path).parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) saveFailed(path, ec.message());

    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) saveFailed(path, systemError(errno));
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        saveFailed(path, systemError(err));
    };
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        saveFailed(path, systemError(err));
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        saveFailed(path, systemError(err));
    }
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

Registry::Registry(bool lazyWrite)
    : path_(filePath()), root_(load(path_)), lazyWrite_(lazyWrite),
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

std::string Registry::currentPath() const {
    std::string path;
    for (const std::string& part : currentPath_) path += (path.empty() ? "" : "\\") + part;
    return path;
}

std::vector<std::string> Registry::resolve(const std::string& key) const {
    std::vector<std::string> path;
    if (key.empty() || key[0] != '\\') path = currentPath_;
    for (std::string& part : splitPath(key)) path.push_back(std::move(part));
    return path;
}

void Registry::apply(Change change) {
    change(root_);
    pending_.push_back(std::move(change));
}

bool Registry::keyExists(const std::string& key) const {
    return descend(root_, resolve(key), false) != nullptr;
}

bool Registry::openKey(const std::string& key, bool canCreate) {
    std::vector<std::string> names;
    bool created = false;
    std::shared_ptr<Key> found = descend(root_, resolve(key), canCreate, &created, &names);
    if (!found) return false;
    if (created) pending_.push_back([names](const std::shared_ptr<Key>& root) { descend(root, names, true); });
    current_ = std::move(found);
    currentPath_ = std::move(names);
    readOnly_ = false;
    return true;
}

bool Registry::openKeyReadOnly(const std::string& key) {
    if (!openKey(key, false)) return false;
    readOnly_ = true;
    return true;
}

bool Registry::createKey(const std::string& key) {
    std::vector<std::string> names;
    bool created = false;
    descend(root_, resolve(key), true, &created, &names);
    if (created) pending_.push_back([names](const std::shared_ptr<Key>& root) { descend(root, names, true); });
    return true;
}

bool Registry::deleteKey(const std::string& key) {
    std::vector<std::string> names;
    const std::vector<std::string> path = resolve(key);
    if (path.empty() || !descend(root_, path, false, nullptr, &names)) return false;
    apply([names](const std::shared_ptr<Key>& root) { removeKey(root, names); });
    return true;
}

void Registry::closeKey() {
    current_.reset();
    currentPath_.clear();
    readOnly_ = false;
    if (!pending_.empty()) commit();
}

void Registry::commit() {
    // Replay onto what is saved now, so changes saved by others meanwhile survive.
    std::shared_ptr<Key> latest = load(path_);
    for (const Change& change : pending_) change(latest);
    saveAtomically(path_, serialize(*latest));
    root_ = std::move(latest);
    pending_.clear();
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
    if (v->kind != Kind::Binary || v->bytes.size() != sizeof(double)) invalidType(name);
    double result;
    std::memcpy(&result, v->bytes.data(), sizeof result);
    return result;
}

std::string Registry::readString(const std::string& name) const {
    const Value* v = findValue(name, false);
    if (!v) return {};
    if (v->kind != Kind::String) invalidType(name);
    return v->text;
}

void Registry::setValue(Value value) {
    const std::string failed = "Failed to set data for '" + value.name + "'";
    if (!current_) throw ERegistryException(failed + ": no key is open");
    if (readOnly_) throw ERegistryException(failed + ": the key is open read-only");
    if (current_->deleted) throw ERegistryException(failed + ": the key has been deleted");
    if (writeIsMadeToFail(value.name)) throw ERegistryException(failed);
    apply([path = currentPath_, value = std::move(value)](const std::shared_ptr<Key>& root) {
        putValue(*descend(root, path, true), value);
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
    v.bytes.resize(sizeof value);
    std::memcpy(v.bytes.data(), &value, sizeof value);
    setValue(std::move(v));
}

void Registry::writeString(const std::string& name, const std::string& value) {
    Value v;
    v.name = name;
    v.kind = Kind::String;
    v.text = value;
    setValue(std::move(v));
}

} // namespace toolkit
