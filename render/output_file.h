// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output written beside its target under a temporary name and renamed over
// the target only once it is complete, so that a run that fails or is killed
// never leaves a half-written file behind.
#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Creates the temporary file; on failure `error` says why.
    bool Open(const std::string& target, std::string& error);
    FILE* Stream() const { return file_; }
    const std::string& Target() const { return target_; }

    // Closes the file and renames it over the target; on failure the
    // temporary file is removed and `error` says why.
    bool Commit(std::string& error);
    void Discard();

private:
    std::string target_, temporary_;
    FILE* file_ = nullptr;
};
