#pragma once
// The registry's keys and values in memory, apart from any file or text.
//
// Ordered containers throughout: finding, adding or removing a key or a value costs log n
// whatever the names are, and the keys are walked a key before its subkeys. Names compare
// case-insensitively (ASCII letters); a path beyond the Windows registry's limits is
// refused before it reaches the tree.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit::registry_detail {

inline char foldChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// One value. Its name and data share one string, which holds short ones in place: a
// value costs a few dozen bytes, so even a file of the shortest value lines takes a few
// times its size in memory.
class Value {
public:
    enum class Kind : std::uint8_t { Dword, Binary, String, Other };
    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    // Sorting may move a value onto itself, which would leave the string empty.
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            text_ = std::move(other.text_);
            nameSize_ = other.nameSize_;
            kind_ = other.kind_;
            written = other.written;
        }
        return *this;
    }
    // String: the text; Binary: the bytes; Other: the data as found in the file, verbatim.
    Value(std::string_view name, Kind kind, std::string_view data);
    static Value ofDword(std::string_view name, std::uint32_t dword);

    std::string_view name() const { return std::string_view(text_).substr(0, nameSize_); }
    std::string_view data() const { return std::string_view(text_).substr(nameSize_); }
    std::uint32_t dword() const;
    Kind kind() const { return kind_; }

    std::uint32_t written = 0; // when the name was first written to its key: the file's order

private:
    std::string text_; // the name, then the data (a dword's four bytes)
    std::uint32_t nameSize_ = 0;
    Kind kind_ = Kind::Other;
};

// One key's own values, sorted by name: found in log n whatever the names are, and held
// side by side with no memory of their own beyond the names. A program write inserts in
// place; a file's values are appended and sorted once the key is read (n log n).
struct Key {
    std::vector<Value> values;
    std::uint32_t written = 0; // values ever added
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

std::string fold(std::string_view s);
bool startsWithFolded(std::string_view s, std::string_view prefix);

// A path's components joined by single backslashes: empty components (doubled or
// trailing backslashes) are dropped. Nullopt beyond the limits.
std::optional<std::string> normalPath(std::string_view path);

// Whether `path` is `key` itself or below it (names compared folded).
bool isWithin(std::string_view path, std::string_view key);

bool keyExistsIn(const Tree& tree, std::string_view path);

// The key's entry, made when missing (with the case the path's existing part already has).
// created tells whether the key did not exist before, not even implied by a subkey.
Tree::Keys::value_type& ensureKey(Tree& tree, std::string_view path, bool* created = nullptr);

// Removes the key with its subkeys; its parent stays, as an entry of its own when needed.
bool removeKey(Tree& tree, std::string_view path);

const Value* lookup(const Key& key, std::string_view name);

// A value written again keeps its place in the file and takes the name's latest spelling.
void putValue(Key& key, Value value);

// A value as a file lists it: appended, to be put in order by sortParsedValues.
void appendParsedValue(Key& key, Value value);
// Sorts what appendParsedValue added; a name listed again keeps its first place and takes
// the last one's spelling and data, as putValue does.
void sortParsedValues(Key& key);

} // namespace toolkit::registry_detail
