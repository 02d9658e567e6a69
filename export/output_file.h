// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file replaced the way `cp` replaces one, but never left half
// written: the data goes to an unnamed file beside the target, linked into
// place over it only once complete, so that a run that fails or is killed,
// even by SIGKILL, leaves the target as it was and nothing else behind.
//
// A symbolic link is followed to the file it names. A replaced file keeps
// its permission bits; a new one gets 0666 less the umask. A file the user
// may not write is refused with the system's reason. Where replacing by
// rename is impossible or would break something (a directory the user may
// not write, a file with other hard links), the file is written in place,
// again only once the data is complete. A pipe or device is written
// directly.
#include <cstdio>
#include <string>
#include <sys/types.h>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Opens the file the data goes to; on failure `error` says why.
    bool Open(const std::string& target, std::string& error);
    FILE* Stream() const { return file_; }
    const std::string& Target() const { return target_; }
    // The system's reason (an errno value) for the last failure, or 0.
    int Reason() const { return reason_; }

    // Puts the data in place of the target; on failure the target stays as
    // it was and `error` says why.
    bool Commit(std::string& error);
    void Discard();

private:
    enum class Way { Replace, RenameNamed, CopyInPlace, Direct };
    bool Fail(std::string& error, int reason);
    bool LinkIntoPlace();
    bool CopyIntoTarget();

    std::string target_;  // as given
    std::string path_;    // the file it names, links followed
    std::string named_;   // a temporary file's name, where the system has no unnamed ones
    Way way_ = Way::Replace;
    FILE* file_ = nullptr;
    int targetFd_ = -1;  // the target opened for writing in place
    mode_t mode_ = 0;
    int reason_ = 0;
};
