// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "text/printable.h"

namespace {

// The named temporaries of every output, by folder and name, for a
// signal's last moment.
std::mutex& TemporariesLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::pair<int, std::string>>& Temporaries()
{
    static std::set<std::pair<int, std::string>> names;
    return names;
}

// The permissions a file created the ordinary way would get.
mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool Unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string TemporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

bool InOurGroups(gid_t group)
{
    if (group == getegid()) return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffix = 6;

// The hidden names of a target's files, up to their random suffix, cut to
// fit a file name's 255 bytes: ".x.svg.fractal-render-". The program's
// own name tells them from other programs' temporaries (rsync's are
// ".x.svg.AbC123"), so that a later run may remove those a killed one left.
std::string HiddenPrefix(const std::string& base)
{
    static const std::string kTag = ".fractal-render-";
    return "." + base.substr(0, 255 - 1 - kTag.size() - kSuffix) + kTag;
}

std::string HiddenName(const std::string& base)
{
    static std::mt19937_64 random(std::random_device{}());
    std::string suffix(kSuffix, 'X');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return HiddenPrefix(base) + suffix;
}

// A file under a hidden name is held, while its run lives, by a shared
// lock on it: on the data from its creation, on the replaced file from
// before it is moved aside. One nobody holds was left by a run that was
// killed (SIGKILL, a power cut), and goes.
void RemoveAbandoned(int folder, const std::string& base)
{
    const std::string prefix = HiddenPrefix(base);
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of(kLetters, prefix.size()) != std::string::npos) continue;
        const Descriptor file(
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {}, named {};
        if (!file.Open() || fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) continue;
        if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Still the file locked, not one renamed over the name since.
        if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != held.st_ino ||
            named.st_dev != held.st_dev)
            continue;
        unlinkat(folder, name.c_str(), 0);
    }
    closedir(entries);
}

uint64_t FreeOn(int fd)
{
    struct statvfs fs {};
    // No blocks in all (ramfs) is a size not known, as df shows it: no limit.
    if (fstatvfs(fd, &fs) != 0 || fs.f_blocks == 0) return UINT64_MAX;
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// Whether a file is mounted over its name (a bind mount, as containers
// make them): by the kernel's own mark, or, where it has none, by a device
// other than its folder's.
bool MountPoint(int file, const struct stat& folder, const struct stat& info)
{
    if (folder.st_dev != info.st_dev) return true;
    struct statx extended {};
    if (statx(file, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &extended) != 0) return false;
    return (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Reasons that lie with the process, not with a folder: a descriptor or
// file size limit.
bool OwnLimit(int reason) { return reason == EMFILE || reason == ENFILE || reason == EFBIG; }

}  // namespace

bool OutputFile::Identity::operator<(const Identity& other) const
{
    return std::tie(device, inode, name) < std::tie(other.device, other.inode, other.name);
}

bool OutputFile::Fail(std::string& error, int reason)
{
    error = "cannot write " + QuotedName(target_) + ": " + std::strerror(reason);
    reason_ = reason;
    Discard();
    return false;
}

bool OutputFile::FailData(std::string& error, int reason)
{
    if (way_ != Way::CopyInPlace || OwnLimit(reason)) return Fail(error, reason);
    error = "cannot write " + QuotedName(target_) + " through the temporary directory " + QuotedName(dataFolderPath_) +
            " (TMPDIR): " + std::strerror(reason);
    reason_ = reason;
    Discard();
    return false;
}

bool OutputFile::MustWriteInPlace() const
{
    const struct stat& target = where_.Status();
    if (where_.Folder() < 0) return true;   // reached through a descriptor: no folder to rename in
    if (target.st_nlink != 1) return true;  // renaming would part it from its other names, or it has none
    struct stat folder {};
    if (fstat(where_.Folder(), &folder) != 0) return true;
    if (MountPoint(where_.File(), folder, target)) return true;  // which no rename replaces
    if (faccessat(where_.Folder(), ".", W_OK | X_OK, 0) != 0) return true;
    const bool root = geteuid() == 0;
    // In a sticky folder only a file's owner, the folder's or root may rename over it.
    if ((folder.st_mode & S_ISVTX) != 0 && target.st_uid != geteuid() && folder.st_uid != geteuid() && !root)
        return true;
    // An owner or group we may not give the new file.
    if (!root && (target.st_uid != geteuid() || !InOurGroups(target.st_gid))) return true;
    return false;
}

bool OutputFile::UseTemporaryDirectory(std::string& error)
{
    way_ = Way::CopyInPlace;
    dataFolderPath_ = TemporaryDirectory();
    dataFolder_.Reset(open(dataFolderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder_.Open()) return FailData(error, errno);
    if (faccessat(dataFolder_.Get(), ".", W_OK | X_OK, 0) != 0) return FailData(error, errno);
    return true;
}

bool OutputFile::Prepare(const std::string& target, std::string& error, const LinkRules& rules)
{
    Discard();
    reason_ = 0;
    target_ = target;
    mode_ = CreationMode();
    way_ = Way::Replace;
    placed_ = Placed::No;
    ready_ = false;
    exists_ = false;
    proc_ = access("/proc/self/fd", X_OK) == 0;
    if (!where_.Resolve(target, rules)) return Fail(error, errno);
    if (where_.Exists()) {
        exists_ = true;
        const struct stat& info = where_.Status();
        if (S_ISDIR(info.st_mode)) return Fail(error, EISDIR);
        // A pipe or device is written through.
        if (!S_ISREG(info.st_mode)) {
            way_ = Way::Direct;
            return true;
        }
        const int writable = proc_ ? access(DescriptorPath(where_.File()).c_str(), W_OK)
                                   : faccessat(where_.Folder(), where_.Name().c_str(), W_OK, 0);
        if (writable != 0) return Fail(error, errno);
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
        if (MustWriteInPlace()) return UseTemporaryDirectory(error);
    } else if (faccessat(where_.Folder(), ".", W_OK | X_OK, 0) != 0) {
        return Fail(error, errno);
    }
    // Without /proc an unnamed file cannot be given a name: the data's file
    // is named from the start.
    if (!proc_) way_ = Way::RenameNamed;
    dataFolder_.Reset(fcntl(where_.Folder(), F_DUPFD_CLOEXEC, 0));
    if (!dataFolder_.Open()) return Fail(error, errno);
    dataFolderPath_ = where_.FolderPath();
    return true;
}

bool OutputFile::Identify(Identity& identity) const
{
    if (where_.Exists()) {
        const struct stat& info = where_.Status();
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return false;
        identity = {info.st_dev, info.st_ino, ""};
        return true;
    }
    struct stat folder {};
    if (fstat(where_.Folder(), &folder) != 0) return false;
    identity = {folder.st_dev, folder.st_ino, where_.Name()};
    return true;
}

OutputFile::Room OutputFile::FreeBytes() const
{
    Room room;
    if (way_ == Way::Direct) return room;
    if (way_ != Way::CopyInPlace) {
        room.target = FreeOn(dataFolder_.Get());
        return room;
    }
    // Written in place, the old file's blocks are reused: the new bytes need
    // only what goes past its size.
    const auto reused = static_cast<uint64_t>(where_.Status().st_size);
    const uint64_t there = FreeOn(where_.File());
    room.target = there > UINT64_MAX - reused ? UINT64_MAX : there + reused;
    room.temporary = FreeOn(dataFolder_.Get());
    room.temporaryDirectory = dataFolderPath_;
    return room;
}

int OutputFile::NamedTemporary()
{
    RemoveAbandoned(dataFolder_.Get(), where_.Name());
    for (int tries = 0; tries < 100; ++tries) {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        const std::string name = HiddenName(where_.Name());
        const int fd =
            openat(dataFolder_.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            named_ = name;
            Temporaries().insert({dataFolder_.Get(), name});
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void OutputFile::ForgetNamed()
{
    std::lock_guard<std::mutex> hold(TemporariesLock());
    Temporaries().erase({dataFolder_.Get(), named_});
    named_.clear();
}

// The replaced file's owner, group and extended attributes (its ACL among
// them) given to the new one.
bool OutputFile::KeepsWhatCpKeeps(int fd) const
{
    if (!exists_) return true;
    struct stat made {};
    if (fstat(fd, &made) != 0) return false;
    if ((made.st_uid != owner_ || made.st_gid != group_) && fchown(fd, owner_, group_) != 0) return false;
    // Made in the folder, the new file took the folder's default ACL: it
    // gets the old file's instead, none where that had none, as cp's copy
    // onto it would.
    if (fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP) return false;
    if (fchmod(fd, mode_) != 0) return false;
    const std::string old = proc_ ? DescriptorPath(where_.File()) : where_.FolderPath() + "/" + where_.Name();
    const ssize_t listed = listxattr(old.c_str(), nullptr, 0);
    if (listed <= 0) return listed == 0 || errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(listed));
    const ssize_t length = listxattr(old.c_str(), names.data(), names.size());
    if (length < 0) return false;
    for (const char* name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        // The security context comes from the policy, as for a file `cp` creates.
        if (std::strcmp(name, "security.selinux") == 0) continue;
        const ssize_t size = getxattr(old.c_str(), name, nullptr, 0);
        if (size < 0) return false;
        std::vector<char> value(static_cast<size_t>(size));
        if (getxattr(old.c_str(), name, value.data(), value.size()) != size) return false;
        if (fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

bool OutputFile::Create(std::string& error)
{
    if (way_ == Way::Direct) {
        const int fd = proc_ ? open(DescriptorPath(where_.File()).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)
                             : open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(error, errno);
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int reason = errno;
            close(fd);
            return Fail(error, reason);
        }
        return true;
    }
    if (way_ == Way::CopyInPlace && !targetFd_.Open()) {
        targetFd_.Reset(
            proc_ ? open(DescriptorPath(where_.File()).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)
                  : openat(where_.Folder(), where_.Name().c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!targetFd_.Open()) return Fail(error, errno);
    }
    // Written in place, the data is read back from its own file; and a
    // shared lock, which NFS gives only to a file open for reading, marks
    // it as a live run's.
    int fd = -1;
    if (way_ != Way::RenameNamed) {
        fd = openat(dataFolder_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && Unsupported(errno)) {
            if (way_ == Way::Replace) way_ = Way::RenameNamed;
            fd = NamedTemporary();
        }
    } else {
        fd = NamedTemporary();
    }
    if (fd < 0) return FailData(error, errno);
    flock(fd, LOCK_SH | LOCK_NB);
    dataHold_.Reset(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (way_ != Way::CopyInPlace) {
        if (!KeepsWhatCpKeeps(fd)) {
            // What the new file cannot keep, the old one keeps: write in place.
            close(fd);
            if (!named_.empty()) unlinkat(dataFolder_.Get(), named_.c_str(), 0);
            ForgetNamed();
            return UseTemporaryDirectory(error) && Create(error);
        }
        if (!exists_) fchmod(fd, mode_);
    }
    file_ = fdopen(fd, way_ == Way::CopyInPlace ? "w+b" : "wb");
    if (file_ == nullptr) {
        const int reason = errno;
        close(fd);
        return Fail(error, reason);
    }
    return true;
}

// A write lock over the whole file, which only a descriptor open for
// writing can take: another run writing the same file waits for this one's
// copy to end, and a reader's flock holds neither. A reader may still hold
// a read lock (fcntl) for ever: the wait is bounded.
bool OutputFile::Lock(std::string& error, int waitSeconds, const std::function<void()>& waiting)
{
    if (way_ != Way::CopyInPlace) return true;
    if (!targetFd_.Open()) return Fail(error, reason_ != 0 ? reason_ : EBADF);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    constexpr int kTriesASecond = 10;
    for (long tries = 0;; ++tries) {
        if (fcntl(targetFd_.Get(), F_OFD_SETLK, &whole) == 0) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return Fail(error, errno);
        if (tries >= static_cast<long>(waitSeconds) * kTriesASecond) break;
        if (tries == 0 && waiting) waiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kTriesASecond));
    }
    error = "cannot write " + QuotedName(target_) + ": another process holds a lock on it" +
            (waitSeconds > 0 ? " (waited " + std::to_string(waitSeconds) + " s)" : "");
    reason_ = EWOULDBLOCK;
    Discard();
    return false;
}

// The unnamed file gets a hidden name beside the target, to take the
// target's when every output is ready.
bool OutputFile::LinkBesideTarget()
{
    RemoveAbandoned(dataFolder_.Get(), where_.Name());
    const std::string self = DescriptorPath(fileno(file_));
    for (int tries = 0; tries < 100; ++tries) {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        const std::string name = HiddenName(where_.Name());
        if (linkat(AT_FDCWD, self.c_str(), dataFolder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named_ = name;
            Temporaries().insert({dataFolder_.Get(), name});
            return true;
        }
        if (errno != EEXIST) break;
    }
    return false;
}

bool OutputFile::Ready(std::string& error, int writeError)
{
    if (file_ == nullptr) return Fail(error, reason_ != 0 ? reason_ : EBADF);
    if (writeError != 0) return FailData(error, writeError);
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) return FailData(error, errno != 0 ? errno : EIO);
    if (way_ == Way::Direct) return ready_ = true;
    if (way_ == Way::Replace) {
        if (!LinkBesideTarget()) return Fail(error, errno);
        way_ = Way::RenameNamed;
    }
    if (way_ == Way::RenameNamed) {
        // Named, the data needs its descriptor no more.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed) return FailData(error, errno);
        return ready_ = true;
    }

    size_ = lseek(fileno(file_), 0, SEEK_END);
    if (size_ < 0) return FailData(error, errno);
    if (size_ == 0) return ready_ = true;
    // The blocks for all of the new data, before a byte of the old changes.
    if (fallocate(targetFd_.Get(), FALLOC_FL_KEEP_SIZE, 0, size_) == 0) return ready_ = true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return Fail(error, errno);
    struct stat info {};
    struct statvfs fs {};
    if (fstat(targetFd_.Get(), &info) == 0 && fstatvfs(targetFd_.Get(), &fs) == 0) {
        const uint64_t held = static_cast<uint64_t>(info.st_blocks) * 512;
        const uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
        if (static_cast<uint64_t>(size_) > held && static_cast<uint64_t>(size_) - held > free)
            return Fail(error, ENOSPC);
    }
    return ready_ = true;
}

// The data, complete, over the target's own bytes, which are cut to its
// length only after.
bool OutputFile::CopyIntoTarget()
{
    const int from = fileno(file_);
    char buffer[1 << 16];
    for (off_t at = 0; at < size_;) {
        const ssize_t n = pread(from, buffer, sizeof buffer, at);
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(targetFd_.Get(), buffer + done, static_cast<size_t>(n - done), at + done);
            if (w < 0) return false;
            done += w;
        }
        at += n;
    }
    if (ftruncate(targetFd_.Get(), size_) != 0) return false;
    return targetFd_.Close();
}

bool OutputFile::Place(std::string& error, bool undoable)
{
    if (!ready_) return Fail(error, reason_ != 0 ? reason_ : EBADF);
    const int folder = dataFolder_.Get();
    const char* from = named_.c_str();
    const char* to = where_.Name().c_str();
    switch (way_) {
    case Way::Direct: placed_ = Placed::Final; break;
    case Way::Replace: break;  // not reached: readied, it is named
    case Way::RenameNamed: {
        int reason = 0;
        {
            std::lock_guard<std::mutex> hold(TemporariesLock());
            if (!undoable || !exists_) {
                // One rename, which leaves no replaced file behind; where a
                // file came to a name that had none, it is replaced for good.
                if (renameat2(folder, from, folder, to, exists_ ? 0 : RENAME_NOREPLACE) == 0) {
                    placed_ = exists_ ? Placed::Final : Placed::Renamed;
                } else if ((errno == EINVAL || errno == ENOSYS || errno == EEXIST) &&
                           renameat(folder, from, folder, to) == 0) {
                    placed_ = Placed::Final;
                } else {
                    reason = errno;
                }
                if (reason == 0) Temporaries().erase({folder, named_});
                if (placed_ == Placed::Final) named_.clear();
            } else {
                // The replaced file, held like the data so that no other run
                // takes it for one a killed run left.
                replacedHold_.Reset(
                    openat(folder, to, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
                if (replacedHold_.Open()) flock(replacedHold_.Get(), LOCK_SH | LOCK_NB);
                // The replaced file takes the hidden name, and leaves it with
                // Finish. A file system that cannot exchange names replaces
                // for good.
                if (renameat2(folder, from, folder, to, RENAME_EXCHANGE) == 0) {
                    placed_ = Placed::Exchanged;
                } else if ((errno == EINVAL || errno == ENOSYS) && PlaceAside(folder, from, to, reason)) {
                    placed_ = Placed::Aside;
                } else if (reason == 0 && (errno == EINVAL || errno == ENOSYS) &&
                           renameat(folder, from, folder, to) == 0) {
                    placed_ = Placed::Final;
                    Temporaries().erase({folder, named_});
                    named_.clear();
                } else if (reason == 0) {
                    reason = errno;
                }
            }
        }
        if (reason != 0) return Fail(error, reason);
        break;
    }
    case Way::CopyInPlace:
        if (!CopyIntoTarget()) return Fail(error, errno);
        placed_ = Placed::Final;
        break;
    }
    ready_ = false;
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) return Fail(error, errno);
    return true;
}

// Without an exchange of names: the replaced file linked under a hidden
// name of its own first, then the new one renamed over it, so that either
// can be taken back. False, and nothing changed, where the link cannot be
// made (a file system without hard links): `reason` then stays 0 and the
// caller replaces for good. Called with the temporaries' lock held.
bool OutputFile::PlaceAside(int folder, const char* from, const char* to, int& reason)
{
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = HiddenName(where_.Name());
        if (linkat(folder, to, folder, name.c_str(), 0) != 0) {
            if (errno == EEXIST) continue;
            errno = EINVAL;  // as the exchange failed: replace for good
            return false;
        }
        if (renameat(folder, from, folder, to) != 0) {
            reason = errno;
            unlinkat(folder, name.c_str(), 0);
            return false;
        }
        // The new data left its hidden name; the replaced file's is no
        // temporary: a program killed now leaves it rather than lose it.
        Temporaries().erase({folder, named_});
        aside_ = name;
        return true;
    }
    errno = EINVAL;
    return false;
}

bool OutputFile::Undo()
{
    if (!Undoable()) return false;
    const int folder = dataFolder_.Get();
    std::lock_guard<std::mutex> hold(TemporariesLock());
    if (placed_ == Placed::Aside) {
        // The replaced file back over the new one, which goes with it.
        if (renameat(folder, aside_.c_str(), folder, where_.Name().c_str()) != 0) return false;
        aside_.clear();
        placed_ = Placed::No;
        return true;
    }
    const bool undone = placed_ == Placed::Exchanged
                            ? renameat2(folder, named_.c_str(), folder, where_.Name().c_str(), RENAME_EXCHANGE) == 0
                            : renameat(folder, where_.Name().c_str(), folder, named_.c_str()) == 0;
    if (undone) {
        // The new data now holds the hidden name: Discard removes it.
        Temporaries().insert({folder, named_});
        placed_ = Placed::No;
    }
    return undone;
}

void OutputFile::Finish()
{
    // Left over: the replaced file under the hidden name, and the data's own
    // named file once copied into the target.
    if (placed_ == Placed::Exchanged || (placed_ == Placed::Final && way_ == Way::CopyInPlace && !named_.empty())) {
        unlinkat(dataFolder_.Get(), named_.c_str(), 0);
        ForgetNamed();
    }
    if (placed_ == Placed::Aside) {
        unlinkat(dataFolder_.Get(), aside_.c_str(), 0);
        aside_.clear();
    }
    named_.clear();
    placed_ = Placed::No;
}

void OutputFile::Discard()
{
    ready_ = false;
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    targetFd_.Reset();
    if (!named_.empty()) {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        // Once renamed into place, the new file left its hidden name empty.
        if (placed_ != Placed::Renamed) unlinkat(dataFolder_.Get(), named_.c_str(), 0);
        Temporaries().erase({dataFolder_.Get(), named_});
    }
    named_.clear();
    dataFolder_.Reset();
    dataHold_.Reset();
    replacedHold_.Reset();
}

void OutputFile::RemoveTemporaries()
{
    TemporariesLock().lock();  // kept: nothing may name a file after this
    for (const auto& [folder, name] : Temporaries()) unlinkat(folder, name.c_str(), 0);
}
