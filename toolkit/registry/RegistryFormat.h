#pragma once
// The registry's text: the Windows registry export format, UTF-8, keys below
// HKEY_CURRENT_USER only.
//
// Written: the header line, then each key that has values or nothing below it (the root
// only with values), its values in the order they were first written: dwords, binaries as
// "hex:" bytes, texts quoted (backslash, quote and line breaks escaped), any other kind
// as it was read. Read: the same, and also a byte-order mark, blank and comment lines,
// the root's name and the kinds in any case, "hex(type):" data (kept verbatim) and hex
// data continued over lines ending in a backslash. Anything else is a ParseError naming
// its line; a blank text is an empty tree. Both ways are n log n in the text's size.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "RegistryTree.h"

namespace toolkit::registry_detail {

// The whole text, handed to `out` a piece at a time (about 64 kB each), so that a save
// needs no copy of it all.
void serialize(const Tree& tree, const std::function<void(std::string_view)>& out);

// line 0: about the text as a whole.
struct ParseError {
    std::size_t line;
    std::string reason;
};

// One pass over the text, no line kept longer than it is looked at: each key line and
// each value costs a lookup in an ordered map, so n log n in the file's size.
std::shared_ptr<Tree> parse(std::string_view content);

} // namespace toolkit::registry_detail
