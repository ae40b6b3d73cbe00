/*
 * Turns a Tree into text in the regedit export format and back. serialize writes the header, then
 * walks tree.keys in map order, writing a bracketed line under HKEY_CURRENT_USER for each key that
 * needs one, followed by that key's values in order of their `written` field; it hands the text on
 * in pieces. parse strips a UTF-8 byte order mark and checks the header. reserveValues then makes
 * a first pass that creates every key and sizes its values array. A second pass with LineReader
 * appends each parsed value to the key named last, and finally calls sortParsedValues on every
 * key. Any malformed line throws ParseError carrying its line number.
 */
#include "RegistryFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace toolkit::registry_detail {

using Kind = Value::Kind;

namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00";
// Every key line must start with this name, checked with startsWithFolded, followed by a backslash
// or nothing.
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

// Escapes exactly the four characters that parseQuoted turns back, so a name or text value
// survives a round trip: a"b is written as "a\"b".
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

// An empty name is written as @, the unnamed value. Kind::Other data goes out verbatim, so the
// line breaks and trailing backslashes that parseHexData kept rebuild the original continuation
// lines.
void serializeValue(const Value& v, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    out += v.name().empty() ? std::string("@") : quote(std::string(v.name()));
    out += '=';
    const std::string_view data = v.data();
    switch (v.kind()) {
    case Kind::Dword: {
        char buf[16];
        // 255 becomes dword:000000ff; "dword:" plus eight digits plus the terminator is 15 bytes,
        // which fits in buf.
        std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(v.dword()));
        out += buf;
        break;
    }
    case Kind::Binary:
        out += "hex:";
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (i) out += ',';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        break;
    case Kind::String: out += quote(std::string(data)); break;
    case Kind::Other: out += data; break;
    }
    out += '\n';
}

} // namespace

// `out` may be called several times: once whenever the gathered text reaches 64 KiB, and once at
// the end for whatever is left.
void serialize(const Tree& tree, const std::function<void(std::string_view)>& out) {
    constexpr std::size_t piece = 64 * 1024; // handed on when this much is gathered
    std::string text = std::string(kHeader) + "\n\n";
    std::vector<std::uint32_t> inOrder;
    for (auto it = tree.keys.begin(); it != tree.keys.end(); ++it) {
        const auto& [path, key] = *it;
        // Parents without values are implied by their subkeys' paths; a key with neither
        // values nor subkeys needs its own line to exist.
        const auto next = std::next(it);
        // Only the key right after this one in map order is tested. With keys "A" and "A\B", a
        // valueless "A" is skipped because its subkey's line implies it. The root, with its empty
        // path, is never written without values.
        const bool hasSubkeys = next != tree.keys.end() && isWithin(next->first, path);
        if (key->values.empty() && (hasSubkeys || path.empty())) continue;
        text += '[';
        text += kRootName;
        if (!path.empty()) text += '\\' + path;
        text += "]\n";
        // The values as first written: their places in the key, ordered by that.
        const std::vector<Value>& values = key->values;
        // inOrder is reused across keys, and its indices are sorted rather than the values
        // themselves, so the key's array is left as it is.
        inOrder.resize(values.size());
        for (std::uint32_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
        std::sort(inOrder.begin(), inOrder.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return values[a].written < values[b].written; });
        for (const std::uint32_t i : inOrder) {
            serializeValue(values[i], text);
            // std::exchange hands the piece on and leaves `text` empty for the next one.
            if (text.size() >= piece) out(std::exchange(text, {}));
        }
        text += '\n';
        if (text.size() >= piece) out(std::exchange(text, {}));
    }
    if (!text.empty()) out(text);
}


namespace {

// Strips '\r' on the right only, so a line that arrives with its '\r' still on it is cleaned
// there.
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

// `pos` must index the opening quote; on success it ends just past the closing one. Returns false
// when the quote is unterminated or an escape is unknown.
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

// Each comma-separated item must be exactly two hex digits once trimmed: "01, ab" gives the bytes
// 0x01 and 0xAB. A blank list gives no bytes, and a trailing comma leaves an empty item, which
// fails.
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
    bool next(std::string_view& line);
    std::size_t number() const { return number_; }

private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// Returns a text that ends in '\n' without an extra empty last line, because rest_ is empty by
// then. number() counts the lines returned so far, so the first line is 1.
bool LineReader::next(std::string_view& line) {
    if (rest_.empty()) return false;
    std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) end = rest_.size();
    line = rest_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    ++number_;
    return true;
}


// The key a key line names, made when missing; the values that follow go into it.
Key& parseKeyLine(Tree& root, std::string_view line, std::size_t lineNo) {
    // A line not ending in ']' yields an empty path, which then fails the root-name test.
    const std::string_view path = line.size() >= 2 && line.back() == ']'
        ? line.substr(1, line.size() - 2) : std::string_view();
    if (!startsWithFolded(path, kRootName) ||
        (path.size() > kRootName.size() && path[kRootName.size()] != '\\'))
        throw ParseError{lineNo, "not a key below " + std::string(kRootName)};
    const std::optional<std::string> normal = normalPath(path.substr(kRootName.size()));
    if (!normal)
        throw ParseError{lineNo, "key deeper than 512 levels or with a name longer than 255 characters"};
    return *ensureKey(root, *normal).second;
}

// "hex:" bytes, or "hex(type):" data kept as found, with the lines that continue it;
// errors name the value's first line.
Value parseHexData(std::string_view name, std::string_view data, LineReader& lines, std::size_t lineNo) {
    // A line ending in a backslash continues on the next one.
    std::string joined(data);
    // `joined` is what gets checked; `verbatim` keeps the backslashes and line breaks.
    // "hex(2):41,\" followed by "  00" joins to "hex(2):41,00".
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
        std::string bytes;
        if (!parseBytes(std::string_view(joined).substr(4), bytes)) throw ParseError{lineNo, "malformed bytes"};
        return Value(name, Kind::Binary, bytes);
    }
    const std::size_t close = joined.find("):");
    // close == 4 means "hex()", an empty type; the characters between the parentheses must all be
    // hex digits.
    if (close == std::string::npos || close == 4) throw ParseError{lineNo, "malformed hex(type)"};
    for (std::size_t k = 4; k < close; ++k)
        if (hexDigit(joined[k]) < 0) throw ParseError{lineNo, "malformed hex(type)"};
    return Value(name, Kind::Other, verbatim);
}

// A line starting with a quoted name, or @ for the unnamed value: '=', then the data.
Value parseValueLine(std::string_view line, LineReader& lines, std::size_t lineNo) {
    std::string name;
    std::size_t pos = 0;
    // The caller has already trimmed the line and checked that it starts with '"' or '@', so
    // line[0] exists.
    if (line[0] == '@') {
        pos = 1;
    } else if (!parseQuoted(line, pos, name)) {
        throw ParseError{lineNo, "malformed value name"};
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos == line.size() || line[pos] != '=') throw ParseError{lineNo, "missing '='"};
    const std::string_view data = trimLeft(line.substr(pos + 1));

    if (!data.empty() && data[0] == '"') {
        std::size_t end = 0;
        std::string text;
        // The line has been trimmed, so the closing quote must be its last character; anything
        // after it is rejected.
        if (!parseQuoted(data, end, text) || end != data.size()) throw ParseError{lineNo, "malformed text value"};
        return Value(name, Kind::String, text);
    }
    if (startsWithFolded(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        // At most eight digits, so the loop below cannot overflow 32 bits: dword:ffffffff is the
        // largest value.
        if (digits.empty() || digits.size() > 8) throw ParseError{lineNo, "malformed dword"};
        std::uint32_t dword = 0;
        for (char c : digits) {
            if (hexDigit(c) < 0) throw ParseError{lineNo, "malformed dword"};
            dword = dword * 16 + std::uint32_t(hexDigit(c));
        }
        return Value::ofDword(name, dword);
    }
    if (startsWithFolded(data, "hex:") || startsWithFolded(data, "hex(")) return parseHexData(name, data, lines, lineNo);
    throw ParseError{lineNo, "unknown kind of value"};
}

// Makes each key's room for the values the file lists in it, counted ahead: a key's values
// then never grow their array by copying it, and hold no spare room.
void reserveValues(Tree& root, std::string_view content) {
    // Key lines create their keys here, so parse's own pass finds them already made.
    LineReader lines(content);
    std::string_view line;
    lines.next(line); // the header
    std::vector<std::pair<Key*, std::size_t>> counts;
    while (lines.next(line)) {
        line = trimLeft(line);
        if (line.empty()) continue;
        if (line[0] == '[') {
            try {
                counts.emplace_back(&parseKeyLine(root, trimRight(line), lines.number()), 0);
            } catch (const ParseError&) {
                // Keys made up to this point stay, but nothing is reserved.
                return; // the parse proper will say why
            }
        } else if ((line[0] == '"' || line[0] == '@') && !counts.empty()) {
            ++counts.back().second; // a continuation line may count too: room to spare, no harm
        }
    }
    // `written` is borrowed as a counter, summed over every line that names the same key, and then
    // reset to 0 before any value is appended.
    for (const auto& [key, count] : counts) key->written += static_cast<std::uint32_t>(count);
    for (const auto& [key, count] : counts) {
        if (key->written) key->values.reserve(key->written);
        key->written = 0;
    }
}

} // namespace

std::shared_ptr<Tree> parse(std::string_view content) {
    // A UTF-8 byte order mark before the header is skipped.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    auto root = std::make_shared<Tree>();
    // A file with only blanks and line ends needs no header.
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return root; // blank file: nothing stored yet

    LineReader lines(content);
    std::string_view line;
    lines.next(line);
    if (trimRight(line) != kHeader) throw ParseError{1, "no header line"};

    reserveValues(*root, content);
    Key* key = nullptr;
    while (lines.next(line)) {
        const std::size_t lineNo = lines.number();
        line = trim(line);
        // Lines starting with ';' are comments.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            key = &parseKeyLine(*root, line, lineNo);
            continue;
        }
        if (line[0] != '"' && line[0] != '@') throw ParseError{lineNo, "unrecognised line"};
        // A value line that comes before any key line has nowhere to go.
        if (!key) throw ParseError{lineNo, "value outside a key"};
        appendParsedValue(*key, parseValueLine(line, lines, lineNo));
    }
    for (auto& [path, each] : root->keys) sortParsedValues(*each);
    return root;
}

} // namespace toolkit::registry_detail
