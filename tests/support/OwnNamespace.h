#pragma once
// Runs the current test again in a child process that is root of a user namespace of its
// own, with a mount namespace of its own: there an ordinary user may mount a tmpfs, and
// nothing it mounts is seen outside. The child is this test program, started afresh
// (a namespace needs a single-threaded process, and Qt's has threads).

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace testing_support {

// Set in the child's environment: a test that finds it set must not ask again.
inline constexpr const char* ownNamespaceVariable = "KOVA_TEST_OWN_NAMESPACE";

inline bool insideOwnNamespace() { return std::getenv(ownNamespaceVariable) != nullptr; }

struct NamespaceRun {
    bool started = false; // false: this system gives no namespace; `output` says why
    bool passed = false;  // the test ran in the child and passed
    std::string output;   // what the child printed, or why there was no child
};

inline NamespaceRun rerunInOwnNamespace() {
    NamespaceRun run;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();

    // Everything the child needs is made before the fork: between fork and exec it may
    // only make system calls (another thread may hold the allocator's lock).
    std::vector<char> exe(4096);
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0) {
        run.output = std::string("cannot find this program: ") + std::strerror(errno);
        return run;
    }
    exe[std::size_t(length)] = '\0';
    // The child's Google Test settings are these alone (none from the environment: no XML
    // file, no shard of the parent's run), so its closing lines read as expected below.
    std::vector<std::string> args{exe.data(), "--gtest_filter=" + name, "--gtest_color=no", "--gtest_brief=0",
                                  "--gtest_print_time=1", "--gtest_repeat=1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("GTEST_", 0) == 0 || entry.rfind(std::string(ownNamespaceVariable) + "=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back(std::string(ownNamespaceVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string deny = "deny";
    const std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1";
    const std::string gidMap = "0 " + std::to_string(::getegid()) + " 1";
    const pid_t parent = ::getpid();

    int output[2];
    int failure[2]; // closed by a successful exec; otherwise carries the failed step and errno
    if (::pipe2(output, O_CLOEXEC) != 0) {
        run.output = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        run.output = std::string("pipe: ") + std::strerror(errno);
        ::close(output[0]);
        ::close(output[1]);
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.output = std::string("fork: ") + std::strerror(errno);
        for (int fd : {output[0], output[1], failure[0], failure[1]}) ::close(fd);
        return run;
    }
    if (child == 0) {
        int step = 0;
        auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0) return false;
            const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            ::close(fd);
            return ok;
        };
        const bool ok = (step = 1, ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
                        (step = 2, writeFile("/proc/self/setgroups", deny) || errno == ENOENT) &&
                        (step = 3, writeFile("/proc/self/uid_map", uidMap)) &&
                        (step = 4, writeFile("/proc/self/gid_map", gidMap)) &&
                        (step = 5, ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) &&
                        // Set after the new credentials, which clear it: a child left behind
                        // by a killed test goes with it.
                        (step = 6, ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent) &&
                        (step = 7, ::dup2(output[1], 1) >= 0 && ::dup2(output[1], 2) >= 0);
        if (ok) ::execve(exe.data(), argv.data(), envp.data());
        const int report[2] = {ok ? 8 : step, errno};
        (void)!::write(failure[1], report, sizeof report);
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(failure[1]);

    int report[2] = {0, 0};
    const bool failed = ::read(failure[0], report, sizeof report) == ssize_t(sizeof report);
    ::close(failure[0]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        run.output.append(buffer, std::size_t(n));
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}

    if (failed) {
        static const char* const steps[] = {"",        "unshare(CLONE_NEWUSER | CLONE_NEWNS)", "setgroups",
                                            "uid_map", "gid_map", "a private /", "prctl", "dup2", "execve"};
        run.output = std::string(steps[report[0]]) + ": " + std::strerror(report[1]);
        return run;
    }
    run.started = true;
    // The test's own closing line: a filter that matched nothing also exits 0.
    run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 run.output.find("[       OK ] " + name + " (") != std::string::npos;
    return run;
}

} // namespace testing_support
