// Reading and saving the settings file as it grows, in shapes an ordinary file has and in
// shapes made to hurt: keys hundreds of levels deep, value names chosen to collide in a
// hash. Every shape must load in n log n of the file's size with a peak of memory that is
// a small multiple of it (peak_x_file: the growth of the resident peak over the file size).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>

#include "registry/Registry.h"

namespace fs = std::filesystem;

namespace {

const char* const kKey = "\\SOFTWARE\\KOVA Net\\Big";
const char* const kHeader = "Windows Registry Editor Version 5.00\n\n";

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when there is none.
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// The resident peak from now on: Linux resets it on request (clear_refs 5), once the
// allocator has handed back what earlier runs freed.
class PeakMemory {
public:
    PeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = statusKilobytes("VmRSS");
    }
    double peakMegabytes() const { return double(statusKilobytes("VmHWM")) / 1024; }
    double growthMegabytes() const { return double(statusKilobytes("VmHWM") - start_) / 1024; }

private:
    long start_;
};

// A settings folder of its own, holding a file of about `bytes` bytes: the header, a key
// line, then `line(i)` for i = 0, 1, ... until the size is reached.
class SettingsFile {
public:
    SettingsFile(std::size_t bytes, const std::function<std::string(std::size_t)>& line) {
        std::string pattern = (fs::temp_directory_path() / "registry-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        fs::create_directories(dir_ / "kova-net");
        std::ofstream out(dir_ / "kova-net" / "registry.reg", std::ios::binary);
        std::string text = std::string(kHeader) + "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Big]\n";
        for (std::size_t i = 0; text.size() < bytes; ++i) text += line(i);
        out << text;
        size_ = text.size();
    }
    ~SettingsFile() { fs::remove_all(dir_); }
    std::size_t size() const { return size_; }

private:
    fs::path dir_;
    std::size_t size_ = 0;
};

std::string valueLine(std::size_t i) { return "\"Value" + std::to_string(i) + "\"=dword:0000002a\n"; }
std::string blankLine(std::size_t) { return "\n"; }
// The shortest lines a value can have: a short name and an empty text.
std::string shortValueLine(std::size_t i) { return '"' + std::to_string(i) + "\"=\"\"\n"; }
// Value names of two bytes, 4096 to a key, with empty texts: the most values a file of
// a given size can hold once names within a key must differ.
std::string twoByteNameLine(std::size_t i) {
    // 64 characters that no two fold to the same (names ignore case).
    static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz!#$%&'()*+,-./:;<=>?@[]^_`{|}";
    std::string line;
    if (i % 4096 == 0) line = "[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Big\\" + std::to_string(i / 4096) + "]\n";
    return line + '"' + kDigits[i % 64] + kDigits[i / 64 % 64] + "\"=\"\"\n";
}
// The shortest key lines: empty keys one level down.
std::string emptyKeyLine(std::size_t i) { return "[HKEY_CURRENT_USER\\" + std::to_string(i) + "]\n"; }

// A key 500 levels deep below a key of its own: almost every level an empty key.
std::string deepKeyPath(std::size_t i) {
    char top[16];
    std::snprintf(top, sizeof top, "\\k%05zu", i);
    std::string path = top;
    for (int level = 1; level < 500; ++level) path += "\\a";
    return path;
}
std::string deepKeyLine(std::size_t i) { return "[HKEY_CURRENT_USER" + deepKeyPath(i) + "]\n"; }

// Value names whose 64-bit FNV-1a hashes agree in their low 20 bits, so that an index
// probing by those bits puts them all in one chain. The low bits of that hash depend only
// on the low bits before each step, so a name is built from blocks: at each position two
// different three-letter blocks lead from the same state to the same state, and the name
// picks one of the two by a bit of its number.
class CollidingNames {
public:
    CollidingNames() {
        std::uint64_t state = 1469598103934665603ull & kMask;
        for (auto& pair : blocks_) {
            std::map<std::uint64_t, std::string> seen;
            for (char a : kLetters)
                for (char b : kLetters)
                    for (char c : kLetters) {
                        const std::string block{a, b, c};
                        const std::uint64_t next = step(state, block);
                        const auto [it, fresh] = seen.emplace(next, block);
                        if (!fresh && pair[0].empty()) pair = {it->second, block};
                    }
            if (pair[0].empty()) std::abort();
            state = step(state, pair[0]);
        }
    }
    std::string operator()(std::size_t i) const {
        std::string name;
        for (std::size_t b = 0; b < blocks_.size(); ++b) name += blocks_[b][(i >> b) & 1];
        return name;
    }

private:
    static constexpr std::uint64_t kMask = (1u << 20) - 1;
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t step(std::uint64_t state, const std::string& block) {
        for (char c : block) state = ((state ^ static_cast<unsigned char>(c)) * 1099511628211ull) & kMask;
        return state;
    }
    std::array<std::array<std::string, 2>, 18> blocks_; // 2^18 distinct names
};

void report(benchmark::State& state, const SettingsFile& file, const PeakMemory& peak) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.SetComplexityN(static_cast<int64_t>(file.size()));
    state.counters["peak_MB"] = peak.peakMegabytes();
    state.counters["peak_x_file"] = peak.growthMegabytes() * 1024 * 1024 / double(file.size());
}

// Opens the store as each window's creation does, and reads one thing from it.
void readEach(benchmark::State& state, const SettingsFile& file, const std::string& key, const std::string& name) {
    const PeakMemory peak;
    for (auto _ : state) {
        toolkit::Registry reg;
        benchmark::DoNotOptimize(reg.openKey(key, false) && reg.valueExists(name));
    }
    report(state, file, peak);
}

} // namespace

static void BM_ReadValues(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, valueLine);
    readEach(state, file, kKey, "Value0");
}
BENCHMARK(BM_ReadValues)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

static void BM_ReadBlankLines(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, blankLine);
    readEach(state, file, kKey, "Value0");
}
BENCHMARK(BM_ReadBlankLines)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

static void BM_ReadShortValues(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, shortValueLine);
    readEach(state, file, kKey, "0");
}
BENCHMARK(BM_ReadShortValues)->RangeMultiplier(2)->Range(1, 4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

static void BM_ReadTwoByteNames(benchmark::State& state) {
    const SettingsFile file((std::size_t(state.range(0)) << 20) - 4096, twoByteNameLine);
    readEach(state, file, std::string(kKey) + "\\0", "00");
}
BENCHMARK(BM_ReadTwoByteNames)->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

static void BM_ReadEmptyKeys(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, emptyKeyLine);
    readEach(state, file, "\\0", "None");
}
BENCHMARK(BM_ReadEmptyKeys)->RangeMultiplier(2)->Range(1, 4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

static void BM_ReadDeepKeys(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, deepKeyLine);
    readEach(state, file, deepKeyPath(0), "None");
}
BENCHMARK(BM_ReadDeepKeys)->RangeMultiplier(2)->Range(1, 4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

static void BM_ReadCollidingNames(benchmark::State& state) {
    const CollidingNames names;
    const SettingsFile file(std::size_t(state.range(0)) << 20,
                            [&](std::size_t i) { return '"' + names(i) + "\"=dword:0000002a\n"; });
    readEach(state, file, kKey, names(1));
}
BENCHMARK(BM_ReadCollidingNames)->RangeMultiplier(2)->Range(1, 4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// Read, one value changed, saved: what each window's close does.
static void BM_ReadChangeAndSave(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, valueLine);
    const PeakMemory peak;
    for (auto _ : state) {
        toolkit::Registry reg;
        reg.openKey(kKey, false);
        reg.writeInteger("Value0", 42);
        reg.closeKey();
    }
    report(state, file, peak);
}
BENCHMARK(BM_ReadChangeAndSave)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The same with value names of two bytes, up to a file just under the size limit.
static void BM_ReadChangeAndSaveTwoByteNames(benchmark::State& state) {
    const SettingsFile file((std::size_t(state.range(0)) << 20) - 4096, twoByteNameLine);
    const PeakMemory peak;
    for (auto _ : state) {
        toolkit::Registry reg;
        reg.openKey(std::string(kKey) + "\\0", false);
        reg.writeString("00", "changed");
        reg.closeKey();
    }
    report(state, file, peak);
}
BENCHMARK(BM_ReadChangeAndSaveTwoByteNames)->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
