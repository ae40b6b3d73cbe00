#pragma once
// The program's version block, read back from an executable file.
//
// The build turns resources/version_block.txt into a byte array in the ELF section
// ".kova_version" of every executable that links the `version_block` object library.
// VersionInfo opens a file, finds that section by name through the section header string
// table and parses the block. The file is outside input: a file that is missing, not a
// little-endian ELF (32- or 64-bit), without the section, truncated or damaged reads as
// an empty block; reading never raises.
//
// Block layout (integers little-endian, strings UTF-8 without terminator):
//   8 bytes "KOVAVER\0", u16 layout version (1), u16 translation count,
//   per translation: u16 language, u16 code page, u16 entry count,
//   per entry: u16 name length, name, u16 value length, value.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// The section the build puts the block into (resources/GenerateVersionBlock.cmake).
inline constexpr char versionSectionName[] = ".kova_version";

class VersionInfo {
public:
    // Reads the block of the named file. A bare file name is looked up in the running
    // program's folder; a name with a folder is used as given.
    void setFileName(const std::string& name);
    // The path that was read; empty before setFileName.
    const std::string& fileName() const { return path_; }

    // An entry by its standard name (CompanyName, FileVersion, ...) in the block's first
    // translation; empty when the entry, the block or the file is missing.
    std::string entry(const std::string& name) const;
    // The block's translations as language and code page in hex, e.g. "040904E4".
    std::vector<std::string> translations() const;

    // Absolute path of the running program's file; empty when it cannot be read.
    static std::string runningProgramPath();

private:
    struct Translation {
        std::uint16_t language = 0;
        std::uint16_t codePage = 0;
        std::vector<std::pair<std::string, std::string>> entries;
    };

    std::string path_;
    std::vector<Translation> translations_;
};

} // namespace toolkit
