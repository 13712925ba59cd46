#include "LabRunSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string slurp(FILE* file) {
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

}  // namespace

std::string readWholeFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string text = slurp(file);
    std::fclose(file);
    return text;
}

LabRun runLabProgram(const std::string& arguments) {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* test = unit->current_test_info();
    // A suite's set-up runs outside any test.
    std::string name = test ? std::string(test->test_suite_name()) + "-" + test->name()
                            : std::string(unit->current_test_suite() ? unit->current_test_suite()->name() : "lab") + "-setup";
    for (char& c : name)
        if (c == '/') c = '-';
    // ctest runs each test of a suite in a process of its own, and each of them runs the suite's set-up:
    // the process id keeps their stderr files apart.
    const std::string errFile =
        std::string(SUGARLANE_BINARY_DIR) + "/lab-run-" + name + "-" + std::to_string(::getpid()) + ".stderr";
    const std::string command = std::string(SUGARLANE_BINARY_DIR) + "/tools/lab/sugarlane-lab " + arguments + " 2>" + errFile;
    LabRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    result.out = linesOf(slurp(pipe));
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = linesOf(readWholeFile(errFile));
    std::remove(errFile.c_str());
    return result;
}
