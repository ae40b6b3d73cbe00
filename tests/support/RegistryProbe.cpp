// The settings store in a process of its own, for the tests that need one:
//
//   registry_probe write <name> <count>
//       count times: opens the store, creates the key \SOFTWARE\KOVA Net\Writers\<name>-<i>
//       with a value, and saves; as each window's close does, in a loop. Each save waits
//       up to a minute for its turn.
//   registry_probe short-of-memory <bytes>
//       limits the process's address space to what it uses now and <bytes> more, opens the
//       store, says whether the clock key was there, writes it and saves.
//   registry_probe short-of-memory-on-save <bytes> <file>
//       opens the store, then, as another writer would, renames <file> over the settings
//       file; limits the address space as above, writes the clock key and saves.
//
// Prints one line per step; exits 0 when every step went through, 1 after the first error
// (printed), 77 when the memory limit could not be made (nothing was tried then).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "registry/Registry.h"

namespace {

// Bytes of address space the process has mapped now.
long long mappedBytes() {
    long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

int writeKeys(const std::string& name, int count) {
    // What is kept is under test, not how long a save may wait: on a loaded machine the
    // other writer's fsync alone can take longer than the second the program waits.
    toolkit::Registry::setLockWait(std::chrono::minutes(1));
    for (int i = 0; i < count; ++i) {
        toolkit::Registry reg;
        reg.openKey("\\SOFTWARE\\KOVA Net\\Writers\\" + name + "-" + std::to_string(i), true);
        reg.writeInteger("Written", i);
        reg.closeKey();
    }
    std::printf("wrote %d\n", count);
    return 0;
}

// Leaves the process `bytes` of address space beyond what it has mapped now; false when
// that cannot be made to hold.
bool limitMemory(long long bytes) {
    const long long mapped = mappedBytes();
    rlimit limit{};
    if (mapped <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0) return false;
    limit.rlim_cur = rlim_t(mapped + bytes);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return false;
    // The limit holds only if twice the headroom cannot be had.
    if (void* p = std::malloc(std::size_t(2 * bytes))) {
        std::free(p);
        return false;
    }
    return true;
}

void saveClockKey(toolkit::Registry& reg) {
    reg.openKey("\\SOFTWARE\\KOVA Net\\Clock", true);
    reg.writeBool("Hints", true);
    reg.closeKey();
    std::printf("saved\n");
}

int shortOfMemory(long long bytes) {
    if (!limitMemory(bytes)) return 77;
    toolkit::Registry reg;
    std::printf("opened, clock key %s\n", reg.keyExists("\\SOFTWARE\\KOVA Net\\Clock") ? "kept" : "gone");
    saveClockKey(reg);
    return 0;
}

int shortOfMemoryOnSave(long long bytes, const std::string& replacement) {
    toolkit::Registry reg;
    std::printf("opened\n");
    if (std::rename(replacement.c_str(), toolkit::Registry::filePath().c_str()) != 0) return 77;
    if (!limitMemory(bytes)) return 77;
    saveClockKey(reg);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "write" && argc == 4) return writeKeys(argv[2], std::atoi(argv[3]));
        if (command == "short-of-memory" && argc == 3) return shortOfMemory(std::atoll(argv[2]));
        if (command == "short-of-memory-on-save" && argc == 4) return shortOfMemoryOnSave(std::atoll(argv[2]), argv[3]);
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s write <name> <count> | short-of-memory <bytes> | short-of-memory-on-save <bytes> <file>\n", argv[0]);
    return 2;
}
