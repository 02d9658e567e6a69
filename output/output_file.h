// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file replaced the way `cp` replaces one, but never left half
// written: the data goes to an unnamed file beside the target, linked into
// place over it only once complete, so that a run that fails or is killed
// leaves the target as it was.
//
// The name is followed as the kernel follows it (see OutputPath), and
// everything after works on the folder and file found, not on the name. A
// replaced file keeps its permission bits, owner, group and extended
// attributes; a new one gets 0666 less the umask. A file the user may not
// write is refused with the system's reason. Where replacing by rename is
// impossible or would change what `cp` keeps (a folder the user may not
// write, or a sticky one where the file is another's; a file with other
// hard links, a mount point, a file reached only through a descriptor, or
// one whose owner or group the user may not give), the data goes to a file
// in the temporary directory ($TMPDIR, else /tmp) and is copied over the
// target's own bytes once complete: the room is reserved and the target
// locked first, so that only a power cut, SIGKILL or an I/O error during
// that short copy can leave the target cut. A pipe or device is written
// directly.
//
// Once ready, the data has a hidden name beside the target
// (".x.svg.fractal-render-AbC123"), as it has from the start where the
// file system has no unnamed files or there is no /proc to name one
// through. Where other outputs are still to be placed, the replaced file
// takes such a name until every output of the run is (Finish), so that a
// failure while placing puts it back (Undo); the last output placed
// replaces its file with one rename, and a copy over the target's own
// bytes cannot be undone. A signal that ends the program removes those
// names (RemoveTemporaries); only SIGKILL or a power cut can leave one, and
// the next run that writes a file of that name in that folder removes what
// no live run holds.
#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "output/descriptor.h"
#include "output/output_path.h"

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Finds how the target can be written, touching and creating nothing;
    // on failure `error` says why.
    bool Prepare(const std::string& target, std::string& error, const LinkRules& rules = LinkRules::OfSystem());

    // Which file the target is: two outputs with one identity would write
    // one file. A name not yet there is its folder's and the name's.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        std::string name;  // for a file still to be created
        bool operator==(const Identity& other) const
        {
            return device == other.device && inode == other.inode && name == other.name;
        }
        bool operator<(const Identity& other) const;
    };
    // False for a device, which many outputs may share (/dev/null).
    bool Identify(Identity& identity) const;

    // The bytes free to an unprivileged user where the data will be
    // written: on the target's file system and, for a file written in
    // place, in the temporary directory it goes through first; UINT64_MAX
    // where there is no limit to know (a pipe, a device).
    struct Room {
        uint64_t target = UINT64_MAX;
        uint64_t temporary = UINT64_MAX;
        std::string temporaryDirectory;  // "" where the data is written beside the target
    };
    Room FreeBytes() const;
    // Creates the file the data goes to.
    bool Create(std::string& error);
    bool Open(const std::string& target, std::string& error) { return Prepare(target, error) && Create(error); }

    FILE* Stream() const { return file_; }
    const std::string& Target() const { return target_; }
    // Whether the target was there before.
    bool Existed() const { return exists_; }
    // The system's reason (an errno value) for the last failure, or 0.
    int Reason() const { return reason_; }
    // Whether the data is copied over the target's own bytes.
    bool InPlace() const { return way_ == Way::CopyInPlace; }
    // Whether the data goes to a file of its own, written from its start,
    // that can be written again at any place (not a pipe or a device).
    bool Seekable() const { return way_ != Way::Direct; }

    // For a file written in place: locks the target against other writers,
    // calling `waiting` first if another holds it, and waiting at most
    // `waitSeconds` for it.
    static constexpr int kLockWait = 60;
    bool Lock(std::string& error, int waitSeconds = kLockWait, const std::function<void()>& waiting = nullptr);
    // Everything that can still fail before the target is touched: the data
    // flushed and named beside the target, or, for writing in place, the
    // room reserved (after Lock). `writeError` is the reason a writer has
    // already met, or 0.
    bool Ready(std::string& error, int writeError = 0);
    // Puts the data in place of the target: a rename, or a copy at the
    // disk's speed; on failure `error` says why. Not `undoable`, the
    // replaced file goes at once: the last output placed needs no Undo.
    bool Place(std::string& error, bool undoable = true);
    // Whether a placed output can still be put back as it was.
    bool Undoable() const
    {
        return placed_ == Placed::Exchanged || placed_ == Placed::Renamed || placed_ == Placed::Aside;
    }
    // Puts back what Place replaced; false where that failed.
    bool Undo();
    // Lets go of the replaced file, once every output is placed.
    void Finish();
    // The whole of it for one file. By default another's lock refuses it at
    // once: a window that saves cannot wait.
    bool Commit(std::string& error, int waitSeconds = 0)
    {
        const bool done = Lock(error, waitSeconds) && Ready(error) && Place(error, false);
        if (done) Finish();
        return done;
    }
    void Discard();

    // Removes the named temporaries of every output, from any thread: for a
    // program about to die of a signal. Leaves the lock taken.
    static void RemoveTemporaries();

private:
    enum class Way { Replace, RenameNamed, CopyInPlace, Direct };
    // Aside: the replaced file kept under a hidden name of its own (aside_),
    // where the file system cannot exchange two names.
    enum class Placed { No, Exchanged, Renamed, Aside, Final };
    bool Fail(std::string& error, int reason);
    // A failure of the data's own file, which may be in $TMPDIR.
    bool FailData(std::string& error, int reason);
    bool MustWriteInPlace() const;
    int NamedTemporary();
    void ForgetNamed();
    bool KeepsWhatCpKeeps(int fd) const;
    bool LinkBesideTarget();
    bool PlaceAside(int folder, const char* from, const char* to, int& reason);
    bool CopyIntoTarget();
    bool UseTemporaryDirectory(std::string& error);

    std::string target_;     // as given
    OutputPath where_;       // the folder and file it leads to
    Descriptor dataFolder_;  // where the data's own file goes
    std::string dataFolderPath_;
    std::string named_;  // that file's name there, where it has one
    std::string aside_;  // the replaced file's hidden name, once placed Aside
    Way way_ = Way::Replace;
    Placed placed_ = Placed::No;
    bool exists_ = false;
    bool ready_ = false;
    bool proc_ = true;  // whether /proc can reopen a descriptor
    FILE* file_ = nullptr;
    Descriptor targetFd_;  // the target opened for writing in place
    // Shared locks that mark the files under hidden names as this run's.
    Descriptor dataHold_;
    Descriptor replacedHold_;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    off_t size_ = 0;  // of the data, once ready
    int reason_ = 0;
};
