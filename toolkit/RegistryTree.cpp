/*
 * Helpers for a case-folded tree of backslash-separated key paths, kept as a flat ordered map from
 * stored path to shared Key. A path counts as present when it or any subkey is stored, so
 * ancestors exist without their own entries. normalPath checks and tidies a path before the other
 * helpers use it. ensureKey copies the existing spelling of shared ancestors so that one key never
 * has two spellings. removeKey and putValue keep the Key objects and written numbers that callers
 * rely on.
 */
#include "RegistryTree.h"

#include <iterator>
#include <utility>

namespace toolkit::registry_detail {

// Counts UTF-16 code units. Each lead byte or malformed byte counts one, and a four-byte sequence
// counts two: "é" gives 1, while a four-byte character gives 2.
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

// Drops empty components, so "\\A\\\\B\\" becomes "A\\B" and an empty path gives "". Returns
// nullopt if the depth or any component's UTF-16 length exceeds its limit.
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

bool isWithin(std::string_view path, std::string_view key) {
    // The empty path is the root, which contains every path.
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

// Returns the length of the longest case-folded prefix that ends on a component boundary: "A\\Bc"
// and "a\\BD" give 1, and "A\\B" and "a\\b\\C" give 3.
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

Tree::Keys::value_type& ensureKey(Tree& tree, std::string_view path, bool* created) {
    auto it = tree.keys.lower_bound(path);
    if (it != tree.keys.end() && equalFolded(it->first, path)) return *it;
    // A stored subkey means the key already existed implicitly, so it is not reported as created.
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
    // Reuses the neighbour's spelling of the shared ancestors: with "Soft\\X" stored, "SOFT\\Y" is
    // stored as "Soft\\Y".
    std::string stored(spelt.substr(0, common));
    stored += path.substr(common);
    return *tree.keys.emplace_hint(it, std::move(stored), std::make_shared<Key>());
}

bool removeKey(Tree& tree, std::string_view path) {
    if (path.empty() || !keyExistsIn(tree, path)) return false;
    // Stores the parent explicitly, so it still exists after its last subkeys are erased.
    if (const std::string_view parent = parentOf(path); !parent.empty()) ensureKey(tree, parent);
    auto it = tree.keys.lower_bound(path);
    // The key and its subkeys lie adjacent from lower_bound onward. Each one is flagged deleted so
    // that holders of its shared Key can see the removal.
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

void putValue(Key& key, Value value) {
    const auto at = key.values.lower_bound(value.name);
    // A new name takes the key's next write number.
    if (at == key.values.end() || NameLess::less(value.name, at->name)) {
        value.written = key.written++;
        key.values.emplace_hint(at, std::move(value));
        return;
    }
    // A replacement keeps the old write number and position. Extracting the node lets the const
    // set element, including its name's spelling, be overwritten in place.
    value.written = at->written;
    const auto next = std::next(at);
    auto node = key.values.extract(at);
    node.value() = std::move(value);
    key.values.insert(next, std::move(node));
}

} // namespace toolkit::registry_detail
