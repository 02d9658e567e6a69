// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file replaced the way `cp` replaces one, but never left half
// written: the data goes to an unnamed file beside the target, linked into
// place over it only once complete, so that a run that fails or is killed,
// even by SIGKILL, leaves the target as it was and nothing else behind.
//
// A symbolic link is followed to the file it names; a loop of links is
// refused. A replaced file keeps its permission bits, owner, group and
// extended attributes; a new one gets 0666 less the umask. A file the user
// may not write is refused with the system's reason. Where replacing by
// rename is impossible or would change what `cp` keeps (a directory the
// user may not write, or a sticky one where the file is another's; a file
// with other hard links, or whose owner or group the user may not give),
// the data goes to a file in the temporary directory ($TMPDIR, else /tmp)
// and is copied over the target's own bytes once complete: the room is
// reserved and the target locked first, so that only a power cut, SIGKILL
// or an I/O error during that short copy can leave the target cut. A pipe,
// device or descriptor's name (/dev/stdout) is written directly.
//
// Where the file system has no unnamed files, or there is no /proc to
// name one through, the data goes to a hidden file named after the target
// (".x.svg.AbC123"), removed by RemoveTemporaries when a signal ends the
// program.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Finds how the target can be written, touching and creating nothing;
    // on failure `error` says why.
    bool Prepare(const std::string& target, std::string& error);
    // The bytes free to an unprivileged user where the data will be
    // written; UINT64_MAX for a pipe or device.
    uint64_t FreeBytes() const;
    // Creates the file the data goes to.
    bool Create(std::string& error);
    bool Open(const std::string& target, std::string& error) { return Prepare(target, error) && Create(error); }

    FILE* Stream() const { return file_; }
    const std::string& Target() const { return target_; }
    // Whether the target was there before.
    bool Existed() const { return exists_; }
    // The system's reason (an errno value) for the last failure, or 0.
    int Reason() const { return reason_; }

    // Everything that can still fail before the target is touched: the data
    // flushed and, for writing in place, the target locked against other
    // writers and the room reserved. `writeError` is the reason a writer has
    // already met, or 0.
    bool Ready(std::string& error, int writeError = 0);
    // Puts the data in place of the target: a rename, or a copy at the
    // disk's speed; on failure `error` says why.
    bool Place(std::string& error);
    bool Commit(std::string& error) { return Ready(error) && Place(error); }
    void Discard();

    // Removes the named temporaries of every output, from any thread: for a
    // program about to die of a signal. Leaves the lock taken.
    static void RemoveTemporaries();

private:
    enum class Way { Replace, RenameNamed, CopyInPlace, Direct };
    bool Fail(std::string& error, int reason);
    // A failure of the data's own file, which may be in $TMPDIR.
    bool FailData(std::string& error, int reason);
    bool MustWriteInPlace(const struct stat& target, const std::string& directory) const;
    int NamedTemporary(const std::string& directory);
    bool KeepsWhatCpKeeps(int fd) const;
    bool LinkIntoPlace();
    bool CopyIntoTarget();

    std::string target_;         // as given
    std::string path_;           // the file it names, links followed
    std::string dataDirectory_;  // where the data's own file goes
    std::string named_;          // that file's name, where it has one
    Way way_ = Way::Replace;
    bool exists_ = false;
    FILE* file_ = nullptr;
    int targetFd_ = -1;  // the target opened for writing in place
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    off_t size_ = 0;  // of the data, once ready
    int reason_ = 0;
};
