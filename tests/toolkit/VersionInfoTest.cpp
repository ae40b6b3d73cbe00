/*
 * Tests that the version reader finds its block section in ELF files and returns the entries, and
 * that a range of malformed, truncated or unrelated files read as empty. Helpers encode a block in
 * the build's layout and wrap it in a minimal 32- or 64-bit ELF with one data section. A fixture
 * writes such files into a per-process temporary folder. The running test program is the positive
 * case, and patched copies of its own image supply most damaged ones.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "VersionInfo.h"

using toolkit::VersionInfo;
namespace fs = std::filesystem;

namespace {

struct Entry {
    const char* name;
    const char* value;
};
// What resources/version_block.txt puts into every program that links version_block.
const Entry programEntries[] = {
    {"CompanyName", "KOVA Network"},      {"FileDescription", "Astronomical Clock"},
    {"FileVersion", "1.1.0.78"},          {"InternalName", "uClock.cpp"},
    {"OriginalFilename", "uClock"},       {"ProductName", "KOVA Clock"},
    {"ProductVersion", "1.0.0.0"},        {"Comments", "2018-02-12 Sidereal"},
};
// Names the block does not set; looking them up must give an empty string rather than fail.
const char* const absentEntries[] = {"LegalCopyright", "LegalTrademarks", "PrivateBuild"};

// Returns the whole file as raw bytes; if the file cannot be opened the stream is in a failed
// state, the iterators compare equal at once and the result is empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites sizeof(T) bytes at offset with the value in host byte order; the caller keeps offset
// plus that size inside the string, since nothing here checks it.
template <class T>
void put(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Reads through memcpy so the offset needs no alignment for T.
template <class T>
T get(const std::string& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Always little-endian whatever the host: 0x1234 appends 0x34 and then 0x12.
void appendU16(std::string& bytes, std::uint16_t value) {
    bytes += char(value & 0xff);
    bytes += char(value >> 8);
}

struct BlockTranslation {
    std::uint16_t language;
    std::uint16_t codePage;
    std::vector<std::pair<std::string, std::string>> entries;
};

// A block in the layout the build writes, encoded here on its own.
std::string encodeBlock(const std::vector<BlockTranslation>& translations, std::uint16_t layout = 1) {
    // The length 8 is given explicitly so the trailing NUL of the magic is kept; the C-string
    // constructor would stop before it.
    std::string b("KOVAVER\0", 8);
    appendU16(b, layout);
    // Counts and lengths are cast to 16 bits, so callers keep them below 65536 or they wrap.
    appendU16(b, std::uint16_t(translations.size()));
    for (const auto& t : translations) {
        appendU16(b, t.language);
        appendU16(b, t.codePage);
        appendU16(b, std::uint16_t(t.entries.size()));
        for (const auto& [name, value] : t.entries) {
            appendU16(b, std::uint16_t(name.size()));
            b += name;
            appendU16(b, std::uint16_t(value.size()));
            b += value;
        }
    }
    return b;
}

struct ElfSpec {
    bool is64 = true;
    bool extendedNumbering = false; // section count and name table index kept in section 0
    std::string sectionName = ".kova_version";
    std::uint32_t sectionType = SHT_PROGBITS;
    std::string payload;
};

// A minimal relocatable ELF: a null section, the section name table and one data section.
template <class Ehdr, class Shdr>
std::string buildElf(const ElfSpec& spec) {
    // The table starts with a NUL, so ".shstrtab" sits at offset 1 and the data section's name at
    // offset 11, the length of the leading literal; the section headers below use exactly these
    // offsets.
    const std::string names = std::string("\0.shstrtab\0", 11) + spec.sectionName + '\0';
    Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = spec.is64 ? ELFCLASS64 : ELFCLASS32;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_REL;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Ehdr);
    eh.e_shentsize = sizeof(Shdr);
    // With extended numbering the ELF header holds 0 and SHN_XINDEX, and the real count and
    // name-table index move into section 0 below.
    eh.e_shnum = spec.extendedNumbering ? 0 : 3;
    eh.e_shstrndx = spec.extendedNumbering ? SHN_XINDEX : 1;

    std::string out(sizeof(Ehdr), '\0');
    const std::size_t namesOffset = out.size();
    out += names;
    const std::size_t payloadOffset = out.size();
    out += spec.payload;
    // Rounds up to a multiple of 8 so the section header table is aligned, e.g. 101 bytes become
    // 104.
    out.resize((out.size() + 7) / 8 * 8, '\0');
    eh.e_shoff = out.size();
    // The header is copied in only now, because e_shoff is known only after the names and payload
    // are laid out.
    std::memcpy(out.data(), &eh, sizeof eh);

    Shdr sh[3]{};
    if (spec.extendedNumbering) {
        // Section 0 carries the section count in sh_size and the name-table index in sh_link, as
        // ELF extended numbering requires.
        sh[0].sh_size = 3;
        sh[0].sh_link = 1;
    }
    sh[1].sh_name = 1;
    sh[1].sh_type = SHT_STRTAB;
    sh[1].sh_offset = namesOffset;
    sh[1].sh_size = names.size();
    sh[2].sh_name = 11;
    sh[2].sh_type = spec.sectionType;
    sh[2].sh_offset = payloadOffset;
    sh[2].sh_size = spec.payload.size();
    out.append(reinterpret_cast<const char*>(sh), sizeof sh);
    return out;
}

std::string buildElf(const ElfSpec& spec) {
    return spec.is64 ? buildElf<Elf64_Ehdr, Elf64_Shdr>(spec) : buildElf<Elf32_Ehdr, Elf32_Shdr>(spec);
}

// Where the block's section header sits in a 64-bit ELF image.
std::size_t blockSectionHeaderOffset(const std::string& image) {
    // Assumes a 64-bit image; it is used only on the running program.
    const auto eh = get<Elf64_Ehdr>(image, 0);
    const auto names = get<Elf64_Shdr>(image, eh.e_shoff + eh.e_shstrndx * sizeof(Elf64_Shdr));
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const std::size_t at = eh.e_shoff + i * sizeof(Elf64_Shdr);
        const auto sh = get<Elf64_Shdr>(image, at);
        // Only an exact, NUL-terminated name match counts, so ".kova_version.old" would not be
        // found.
        if (std::strcmp(image.c_str() + names.sh_offset + sh.sh_name, ".kova_version") == 0) return at;
    }
    // 0 means not found; no section header can start at offset 0, where the ELF header lies.
    return 0;
}

void expectEntries(const VersionInfo& info, const std::string& context) {
    for (const auto& e : programEntries) EXPECT_EQ(info.entry(e.name), e.value) << context << " " << e.name;
    for (const char* name : absentEntries) EXPECT_EQ(info.entry(name), "") << context << " " << name;
    // One translation, written as four hex digits of language followed by four of code page.
    EXPECT_EQ(info.translations(), std::vector<std::string>{"040904E4"}) << context;
}

// Reads `path` with an object that held the program's block before, so stale data shows.
void expectEmpty(const std::string& path, const std::string& context) {
    // Loads the running program's block first, so a value left over from the previous file would
    // make the empty checks below fail.
    VersionInfo info;
    info.setFileName(VersionInfo::runningProgramPath());
    ASSERT_EQ(info.entry("CompanyName"), "KOVA Network");
    info.setFileName(path);
    for (const auto& e : programEntries) EXPECT_EQ(info.entry(e.name), "") << context << " " << e.name;
    EXPECT_TRUE(info.translations().empty()) << context;
}

class VersionInfoFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time from
        // sharing files.
        dir_ = fs::temp_directory_path() / ("versioninfo-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        // Truncates, so reusing a name replaces the earlier content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    fs::path dir_;
};

} // namespace

TEST(VersionInfo, ReadsTheRunningProgramsOwnFileByPathAndByBareName) {
    const std::string self = VersionInfo::runningProgramPath();
    ASSERT_TRUE(fs::path(self).is_absolute()) << self;
    ASSERT_EQ(fs::path(self).filename(), "toolkit_tests");
    ASSERT_TRUE(fs::is_regular_file(self));

    // Both the full path and the bare executable name must resolve to the same absolute path and
    // the same entries.
    for (const std::string& name : {self, std::string("toolkit_tests")}) {
        VersionInfo info;
        info.setFileName(name);
        EXPECT_EQ(info.fileName(), self);
        expectEntries(info, name);
    }
    // An object that never got a file name reads as empty.
    VersionInfo unset;
    EXPECT_EQ(unset.entry("CompanyName"), "");
    EXPECT_TRUE(unset.translations().empty());
}

TEST_F(VersionInfoFiles, FilesWithoutTheBlockReadEmpty) {
    // A FIFO with no writer: a blocking open for reading would wait for one, so this case returns
    // only if the reader does not stay blocked on it.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"text file", write("notes.txt", "CompanyName=KOVA Network\n")},
        {"empty file", write("empty", "")},
        {"missing file", (dir_ / "missing").string()},
        {"missing bare name", "no-such-program-beside-the-tests"},
        {"empty name", ""},
        {"folder", dir_.string()},
        {"fifo without a writer", (dir_ / "fifo").string()},
        {"ELF without the section", write("other.o", buildElf({.sectionName = ".data", .payload = "CompanyName=KOVA Network"}))},
    };
    // A real executable without the block, added only where the system provides it.
    if (fs::is_regular_file("/bin/true")) cases.emplace_back("/bin/true", "/bin/true");
    for (const auto& [what, path] : cases) expectEmpty(path, what);
}

TEST_F(VersionInfoFiles, FindsTheBlockIn32And64BitFilesAndUsesTheFirstTranslation) {
    // Two translations with different values; lookups must come from the first one only, while
    // translations() lists both in file order.
    const std::string block = encodeBlock({
        {0x0407, 0x04E4, {{"CompanyName", "KOVA Netz"}, {"Comments", "Sternzeit in Zürich"}}},
        {0x0409, 0x04B0, {{"CompanyName", "KOVA Network"}}},
    });
    for (const bool is64 : {true, false}) {
        for (const bool extended : {false, true}) {
            const std::string context = (is64 ? "64-bit" : "32-bit") + std::string(extended ? " extended" : "");
            VersionInfo info;
            // The same file name is rewritten for each combination of class and numbering.
            info.setFileName(write("block.o", buildElf({.is64 = is64, .extendedNumbering = extended, .payload = block})));
            EXPECT_EQ(info.entry("CompanyName"), "KOVA Netz") << context;
            // The value comes back as the same UTF-8 bytes that were stored.
            EXPECT_EQ(info.entry("Comments"), "Sternzeit in Z\xC3\xBCrich") << context;
            EXPECT_EQ(info.entry("FileVersion"), "") << context;
            EXPECT_EQ(info.translations(), (std::vector<std::string>{"040704E4", "040904B0"})) << context;
        }
    }
    // Alignment padding after the block is not part of it.
    VersionInfo padded;
    // The section is 13 bytes longer than the block; the reader stops at the block's own end and
    // still accepts it.
    padded.setFileName(write("padded.o", buildElf({.payload = block + std::string(13, '\0')})));
    EXPECT_EQ(padded.entry("CompanyName"), "KOVA Netz");
}

TEST_F(VersionInfoFiles, DamagedBlocksAndLookalikeSectionsReadEmpty) {
    const std::string block = encodeBlock({{0x0409, 0x04E4, {{"CompanyName", "KOVA Network"}}}});
    std::string badMagic = block;
    badMagic[0] = 'X';
    // Offsets: magic 0, layout 8, translation count 10, language 12, code page 14,
    // entry count 16, first name length 18.
    std::string manyTranslations = block;
    // Claims 65535 translations, far more than the bytes that follow.
    put<std::uint16_t>(manyTranslations, 10, 0xffff);
    std::string manyEntries = block;
    put<std::uint16_t>(manyEntries, 16, 0xffff);
    std::string longName = block;
    // The first name length now runs past the end of the section.
    put<std::uint16_t>(longName, 18, 0xffff);

    // Each spec changes one thing: the name must match exactly, the section must have file data,
    // the layout must be 1 and all lengths must fit.
    const std::vector<std::pair<std::string, ElfSpec>> cases = {
        {"name with a suffix", {.sectionName = ".kova_version.old", .payload = block}},
        {"name cut short", {.sectionName = ".kova_versio", .payload = block}},
        {"section without file data", {.sectionType = SHT_NOBITS, .payload = block}},
        {"empty section", {.payload = ""}},
        {"block cut by one byte", {.payload = block.substr(0, block.size() - 1)}},
        {"unknown layout", {.payload = encodeBlock({{0x0409, 0x04E4, {{"CompanyName", "x"}}}}, 2)}},
        {"bad magic", {.payload = badMagic}},
        {"string past the end", {.payload = longName}},
        {"translation count past the end", {.payload = manyTranslations}},
        {"entry count past the end", {.payload = manyEntries}},
    };
    // Every case overwrites the same file.
    for (const auto& [what, spec] : cases) expectEmpty(write("damaged.o", buildElf(spec)), what);
}

TEST_F(VersionInfoFiles, TruncatedAndCorruptedCopiesOfTheProgramReadEmpty) {
    // The test binary is read as a 64-bit little-endian image, since the helpers below parse it
    // with the 64-bit structures.
    const std::string image = readFile(VersionInfo::runningProgramPath());
    const auto eh = get<Elf64_Ehdr>(image, 0);
    const std::size_t blockHeader = blockSectionHeaderOffset(image);
    ASSERT_NE(blockHeader, 0u);
    const auto block = get<Elf64_Shdr>(image, blockHeader);
    const std::size_t namesHeader = eh.e_shoff + eh.e_shstrndx * sizeof(Elf64_Shdr);
    const std::size_t tableEnd = eh.e_shoff + eh.e_shnum * sizeof(Elf64_Shdr);
    // Chosen so that adding any small offset or size to it wraps around 64 bits, e.g. huge plus 16
    // gives 7.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 8;

    // The copy itself is readable: what breaks below is the damage, not the copying.
    VersionInfo intact;
    // A byte-for-byte copy must still read fully, so the failures below come from the damage
    // alone.
    intact.setFileName(write("intact", image));
    expectEntries(intact, "intact copy");

    // The type of value picks how many bytes are overwritten, so each patch hits exactly one
    // field's width.
    auto patched = [&](std::size_t offset, auto value) {
        std::string copy = image;
        put(copy, offset, value);
        return copy;
    };
    // Each case damages one thing: a cut at a chosen point, one header field or one byte of the
    // block.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut in the magic", image.substr(0, 3)},
        {"cut in the file header", image.substr(0, 40)},
        {"cut inside the block", image.substr(0, block.sh_offset + block.sh_size / 2)},
        {"cut before the section headers", image.substr(0, eh.e_shoff)},
        {"cut in the last section header", image.substr(0, tableEnd - 1)},
        {"big-endian mark", patched(EI_DATA, std::uint8_t(ELFDATA2MSB))},
        {"unknown class", patched(EI_CLASS, std::uint8_t(7))},
        {"section headers past the end", patched(offsetof(Elf64_Ehdr, e_shoff), std::uint64_t(image.size()))},
        {"section headers at a wrapping offset", patched(offsetof(Elf64_Ehdr, e_shoff), huge)},
        {"section header entries too small", patched(offsetof(Elf64_Ehdr, e_shentsize), std::uint16_t(16))},
        {"section count past the end", patched(offsetof(Elf64_Ehdr, e_shnum), std::uint16_t(0xff00))},
        {"name table index out of range", patched(offsetof(Elf64_Ehdr, e_shstrndx), eh.e_shnum)},
        {"name table past the end", patched(namesHeader + offsetof(Elf64_Shdr, sh_size), std::uint64_t(image.size()))},
        {"block name renamed", patched(blockHeader + offsetof(Elf64_Shdr, sh_name), block.sh_name + 1)},
        {"block name offset past the table", patched(blockHeader + offsetof(Elf64_Shdr, sh_name), 0xfffffff0u)},
        {"block size past the end", patched(blockHeader + offsetof(Elf64_Shdr, sh_size),
                                             std::uint64_t(image.size() - block.sh_offset + 1))},
        {"block size wrapping", patched(blockHeader + offsetof(Elf64_Shdr, sh_size), huge)},
        {"block offset past the end", patched(blockHeader + offsetof(Elf64_Shdr, sh_offset), std::uint64_t(image.size()))},
        {"block content damaged", patched(block.sh_offset, std::uint8_t('X'))},
    };
    // Every case rewrites the same file, so each read sees only that case's bytes.
    for (const auto& [what, bytes] : cases) expectEmpty(write("damaged", bytes), what);
}
