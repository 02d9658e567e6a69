// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a shell command line and keeps what it writes on standard output and
// its exit status.
#include <sys/wait.h>
#include <cstdio>
#include <string>

struct Outcome {
    int status;  // -1 when it did not exit normally
    std::string out;
};

inline Outcome Shell(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// fractal-render with these arguments.
inline Outcome Render(const std::string& args) { return Shell(std::string(FRACTAL_RENDER) + " " + args); }
