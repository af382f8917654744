#pragma once

// Runs one of the project's programs as a user does, from a test: its
// switches, its output, its messages and its exit status. Header-only, for
// the test programs that start the player or the desktop program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// A file name of this test's own (ctest runs the tests side by side).
inline std::string scratch(const std::string& name) {
    return ::testing::TempDir() + "/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           std::to_string(getpid()) + "-" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs `command` through the shell with its standard error sent to a file of
// the test's own (`command` says where its standard input comes from).
inline ProgramRun runCommand(const std::string& command) {
    const std::string err = scratch("stderr.txt");
    ProgramRun r;
    FILE* p = popen((command + " 2>'" + err + "'").c_str(), "r");
    if (!p) return r;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(err);
    return r;
}

}  // namespace test_support
