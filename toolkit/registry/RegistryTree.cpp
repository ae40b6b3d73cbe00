/*
 * Provides the in-memory registry's operations: checking and joining paths, finding, creating and
 * removing keys in the Tree's flat map, and keeping each Key's values sorted by folded name.
 * PathLess ranks the backslash below every byte, so a key's subtree is one run of entries starting
 * at lower_bound(path); keyExistsIn, ensureKey and removeKey all depend on this. Program writes go
 * through putValue, which keeps values sorted. A file's values go through appendParsedValue and
 * then sortParsedValues once per key; lookup and putValue need that sorted state.
 */
#include "RegistryTree.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace toolkit::registry_detail {

namespace {

// The Windows registry's own limits; a name's length counts UTF-16 units, as there.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyNameLength = 255;

// The UTF-16 units of a UTF-8 text: one per character, two beyond U+FFFF. A byte that
// starts no well-formed sequence counts as one character of its own.
std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size(); ++units) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // A stray continuation byte, or a lead byte of 0xC0, 0xC1 or above 0xF4, gives 0 and so
        // counts as one unit. Only continuation bytes are checked: C3 A9 is one unit, and a
        // four-byte sequence is two.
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

} // namespace

// Only 'A' to 'Z' change, so a UTF-8 text keeps its byte length.
std::string fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = foldChar(c);
    return out;
}

namespace {

bool equalFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldChar(a[i]) != foldChar(b[i])) return false;
    return true;
}

} // namespace

bool startsWithFolded(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalFolded(s.substr(0, prefix.size()), prefix);
}

std::optional<std::string> normalPath(std::string_view path) {
    std::string out;
    std::size_t depth = 0;
    std::size_t start = 0;
    // The `<=` lets the component after the last backslash be taken. An empty path gives "", the
    // root, and A, two backslashes, B, backslash gives "A\B".
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            // Depth counts only non-empty components. The name limit is in UTF-16 units, so 255
            // two-byte characters pass even though they take 510 bytes.
            if (++depth > kMaxKeyDepth || utf16Length(path.substr(start, end - start)) > kMaxKeyNameLength)
                return std::nullopt;
            if (!out.empty()) out += '\\';
            out += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

bool isWithin(std::string_view path, std::string_view key) {
    if (key.empty()) return true;
    // The backslash check keeps "SoftwareX" from counting as below "Software".
    return startsWithFolded(path, key) && (path.size() == key.size() || path[key.size()] == '\\');
}

namespace {

std::string_view parentOf(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

} // namespace

bool keyExistsIn(const Tree& tree, std::string_view path) {
    const auto it = tree.keys.lower_bound(path); // the key itself, else its first subkey
    // A key with no entry of its own exists while a subkey's entry does: with only "A\B\C" stored,
    // "A\B" lands on that entry.
    return it != tree.keys.end() && isWithin(it->first, path);
}

namespace {

// The length of the leading part of a and b that is the same components (folded).
std::size_t commonComponents(std::string_view a, std::string_view b) {
    std::size_t common = 0;
    for (std::size_t i = 0;; ++i) {
        const bool endA = i == a.size(), endB = i == b.size();
        const bool boundaryA = endA || a[i] == '\\', boundaryB = endB || b[i] == '\\';
        if (boundaryA && boundaryB) {
            // Folding keeps byte counts, so common is a valid length in both strings: "Soft\Kova"
            // and "SOFT\kova2" give 4.
            common = i;
            if (endA || endB) return common;
        } else if (boundaryA || boundaryB || foldChar(a[i]) != foldChar(b[i])) {
            return common;
        }
    }
}

} // namespace

Tree::Keys::value_type& ensureKey(Tree& tree, std::string_view path, bool* created) {
    auto it = tree.keys.lower_bound(path);
    // A folded match returns the entry spelt as stored; created is left untouched on this return.
    if (it != tree.keys.end() && equalFolded(it->first, path)) return *it;
    // Created is false when the next entry is below the path, that is, when a subkey implied the
    // key.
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
    // With only "SOFTWARE\Kova\A" stored, "software\kova\B" shares 13 bytes, so the stored path is
    // "SOFTWARE\Kova\B".
    std::string stored(spelt.substr(0, common));
    stored += path.substr(common);
    return *tree.keys.emplace_hint(it, std::move(stored), std::make_shared<Key>());
}

bool removeKey(Tree& tree, std::string_view path) {
    // The root, "", is never removed.
    if (path.empty() || !keyExistsIn(tree, path)) return false;
    // The parent is ensured before the erase, while the subtree's entries still imply it and
    // supply its spelling. Without this, a parent implied only by the removed keys would
    // disappear. It sorts before path, so the lower_bound below is unaffected.
    if (const std::string_view parent = parentOf(path); !parent.empty()) ensureKey(tree, parent);
    auto it = tree.keys.lower_bound(path);
    while (it != tree.keys.end() && isWithin(it->first, path)) {
        // Keys are shared, so a holder of one sees the flag after it leaves the map.
        it->second->deleted = true;
        it = tree.keys.erase(it);
    }
    return true;
}

Value::Value(std::string_view name, Kind kind, std::string_view data)
    : nameSize_(static_cast<std::uint32_t>(name.size())), kind_(kind) {
    text_.reserve(name.size() + data.size());
    text_.append(name).append(data);
}

Value Value::ofDword(std::string_view name, std::uint32_t dword) {
    char bytes[sizeof dword];
    // The bytes are in host byte order, as dword() reads them back.
    std::memcpy(bytes, &dword, sizeof dword);
    return Value(name, Kind::Dword, std::string_view(bytes, sizeof bytes));
}

std::uint32_t Value::dword() const {
    std::uint32_t result = 0;
    const std::string_view bytes = data();
    // Data shorter than four bytes leaves the remaining result bytes zero; extra bytes are
    // ignored.
    std::memcpy(&result, bytes.data(), std::min(bytes.size(), sizeof result));
    return result;
}

// Value names compare case-insensitively (ASCII letters).
namespace {

struct NameLess {
    using is_transparent = void;
    static bool less(std::string_view a, std::string_view b) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Compared as unsigned, bytes 0x80 and above sort after ASCII; a name that is a prefix
            // of another sorts first.
            const auto x = static_cast<unsigned char>(foldChar(a[i])), y = static_cast<unsigned char>(foldChar(b[i]));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }
    bool operator()(const Value& a, const Value& b) const { return less(a.name(), b.name()); }
    bool operator()(const Value& a, std::string_view b) const { return less(a.name(), b); }
    bool operator()(std::string_view a, const Value& b) const { return less(a, b.name()); }
};

} // namespace

const Value* lookup(const Key& key, std::string_view name) {
    const auto it = std::lower_bound(key.values.begin(), key.values.end(), name, NameLess{});
    // The binary search needs sorted values. The pointer is invalidated by the next insertion into
    // values.
    return it == key.values.end() || NameLess::less(name, it->name()) ? nullptr : &*it;
}

void putValue(Key& key, Value value) {
    const auto at = std::lower_bound(key.values.begin(), key.values.end(), value.name(), NameLess{});
    if (at == key.values.end() || NameLess::less(value.name(), at->name())) {
        // A new name takes the next count, so written orders values by first write, not by name.
        value.written = key.written++;
        key.values.insert(at, std::move(value));
        return;
    }
    // An existing name keeps its place, but the stored name is replaced, taking the new spelling.
    value.written = at->written;
    *at = std::move(value);
}

// Values stay unsorted and may repeat names, so call sortParsedValues before lookup or putValue.
void appendParsedValue(Key& key, Value value) {
    value.written = key.written++;
    key.values.push_back(std::move(value));
}

void sortParsedValues(Key& key) {
    std::vector<Value>& values = key.values;
    const auto notBefore = [](const Value& a, const Value& b) { return !NameLess::less(a.name(), b.name()); };
    // notBefore also catches equal folded names, so the shortcut is taken only for strictly
    // increasing names.
    if (std::adjacent_find(values.begin(), values.end(), notBefore) == values.end()) { // in order, no name twice
        values.shrink_to_fit();
        return;
    }
    // In place (no buffer the size of the key): a name's lines stay in file order by `written`.
    std::sort(values.begin(), values.end(), [](const Value& a, const Value& b) {
        if (NameLess::less(a.name(), b.name())) return true;
        // std::sort is not stable, hence the tie-break on written.
        return !NameLess::less(b.name(), a.name()) && a.written < b.written;
    });
    auto kept = values.begin();
    for (auto run = values.begin(); run != values.end();) {
        auto last = run;
        while (std::next(last) != values.end() && !NameLess::less(run->name(), std::next(last)->name())) ++last;
        const std::uint32_t first = run->written;
        // Lines "A"=1, "b"=2, "a"=3 (written 0, 1, 2) sort to A, a, b and collapse to a=3 with
        // written 0, then b with written 1.
        if (kept != last) *kept = std::move(*last);
        kept->written = first;
        ++kept;
        run = std::next(last);
    }
    values.erase(kept, values.end());
    // This releases the spare capacity left over from appending.
    values.shrink_to_fit();
}

} // namespace toolkit::registry_detail
