#pragma once
// Runs the built sugarlane-lab as a test would from a shell, and keeps what
// it printed.

#include <string>
#include <vector>

struct LabRun {
    int status = -1;  // exit status, -1 when it did not exit
    std::vector<std::string> out;  // stdout lines, blank ones left out
    std::vector<std::string> err;  // stderr lines, blank ones left out
};

// `arguments` after the program's path, as a shell reads them. Tests run
// side by side: each keeps its stderr in a file named after the running test.
LabRun runLabProgram(const std::string& arguments);

// The whole file, or "" when it cannot be read.
std::string readWholeFile(const std::string& path);
