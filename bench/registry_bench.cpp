// Reading and saving the settings file as it grows: both must stay linear in its size, so
// the reported complexity is O(N) (a quadratic reader took 12 s for 8 MB of values).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include "Registry.h"

namespace fs = std::filesystem;

namespace {

const char* const kKey = "\\SOFTWARE\\KOVA Net\\Big";

// A settings folder of its own, holding a file of about `bytes` bytes made by `line`.
class SettingsFile {
public:
    SettingsFile(std::size_t bytes, std::string (*line)(std::size_t)) {
        std::string pattern = (fs::temp_directory_path() / "registry-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        fs::create_directories(dir_ / "kova-net");
        std::ofstream out(dir_ / "kova-net" / "registry.reg", std::ios::binary);
        std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\KOVA Net\\Big]\n";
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

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(benchmark::State& state, const SettingsFile& file) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.SetComplexityN(static_cast<int64_t>(file.size()));
    state.counters["peak_MB"] = double(peakKilobytes()) / 1024; // the process's, since it started
}

} // namespace

static void BM_ReadValues(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, valueLine);
    for (auto _ : state) {
        toolkit::Registry reg;
        benchmark::DoNotOptimize(reg.openKey(kKey, false) && reg.readInteger("Value0") == 42);
    }
    report(state, file);
}
BENCHMARK(BM_ReadValues)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

static void BM_ReadBlankLines(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, blankLine);
    for (auto _ : state) {
        toolkit::Registry reg;
        benchmark::DoNotOptimize(reg.keyExists(kKey));
    }
    report(state, file);
}
BENCHMARK(BM_ReadBlankLines)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Read, one value changed, saved: what each window's close does.
static void BM_ReadChangeAndSave(benchmark::State& state) {
    const SettingsFile file(std::size_t(state.range(0)) << 20, valueLine);
    for (auto _ : state) {
        toolkit::Registry reg;
        reg.openKey(kKey, false);
        reg.writeInteger("Value0", 42);
        reg.closeKey();
    }
    report(state, file);
}
BENCHMARK(BM_ReadChangeAndSave)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
