// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The named temporaries of every output, for a signal's last moment.
std::mutex& TemporariesLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Temporaries()
{
    static std::set<std::string> names;
    return names;
}

// The permissions a file created the ordinary way would get.
mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file it names, even one that
// does not exist yet (as `cp` writes through a dangling link). False, with
// errno ELOOP, for a chain that does not end.
bool FollowLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return true;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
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

// A hidden name beside `path`, after its own, that fits a file name's 255
// bytes: ".x.svg.AbC123".
std::string HiddenName(const std::string& directory, const std::string& path, bool pattern)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random(std::random_device{}());
    std::string suffix = "XXXXXX";
    if (!pattern)
        for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    const std::string base = BaseOf(path).substr(0, 255 - 2 - suffix.size());
    return directory + "/." + base + "." + suffix;
}

}  // namespace

bool OutputFile::Fail(std::string& error, int reason)
{
    error = "cannot write " + target_ + ": " + std::strerror(reason);
    reason_ = reason;
    Discard();
    return false;
}

bool OutputFile::FailData(std::string& error, int reason)
{
    if (way_ != Way::CopyInPlace) return Fail(error, reason);
    error = "cannot write " + target_ + " through the temporary directory " + dataDirectory_ +
            " (TMPDIR): " + std::strerror(reason);
    reason_ = reason;
    Discard();
    return false;
}

bool OutputFile::MustWriteInPlace(const struct stat& target, const std::string& directory) const
{
    if (target.st_nlink > 1) return true;  // renaming would part it from its other names
    struct stat folder {};
    if (access(directory.c_str(), W_OK | X_OK) != 0 || stat(directory.c_str(), &folder) != 0) return true;
    const bool root = geteuid() == 0;
    // In a sticky folder only a file's owner, the folder's or root may rename over it.
    if ((folder.st_mode & S_ISVTX) != 0 && target.st_uid != geteuid() && folder.st_uid != geteuid() && !root)
        return true;
    // An owner or group we may not give the new file.
    if (!root && (target.st_uid != geteuid() || !InOurGroups(target.st_gid))) return true;
    return false;
}

bool OutputFile::Prepare(const std::string& target, std::string& error)
{
    Discard();
    reason_ = 0;
    target_ = target;
    path_ = target;
    mode_ = CreationMode();
    way_ = Way::Replace;
    exists_ = false;
    struct stat info {};
    // A pipe, device or descriptor's name (/dev/stdout, whose link leads to
    // "pipe:[…]" and no file) is written through the name as given.
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        way_ = Way::Direct;
        return true;
    }
    if (!FollowLinks(path_)) return Fail(error, errno);
    const std::string directory = DirectoryOf(path_);
    if (stat(path_.c_str(), &info) == 0) {
        exists_ = true;
        if (S_ISDIR(info.st_mode)) return Fail(error, EISDIR);
        if (!S_ISREG(info.st_mode)) {
            way_ = Way::Direct;
            return true;
        }
        if (access(path_.c_str(), W_OK) != 0) return Fail(error, errno);
        mode_ = info.st_mode & 07777;
        owner_ = info.st_uid;
        group_ = info.st_gid;
        if (MustWriteInPlace(info, directory)) way_ = Way::CopyInPlace;
    } else {
        if (errno != ENOENT) return Fail(error, errno);
        if (access(directory.c_str(), W_OK | X_OK) != 0) return Fail(error, errno);
    }
    // Without /proc an unnamed file cannot be given a name: the data's file
    // is named from the start.
    if (way_ == Way::Replace && access("/proc/self/fd", X_OK) != 0) way_ = Way::RenameNamed;
    dataDirectory_ = directory;
    if (way_ == Way::CopyInPlace) {
        dataDirectory_ = TemporaryDirectory();
        struct stat folder {};
        if (stat(dataDirectory_.c_str(), &folder) != 0) return FailData(error, errno);
        if (!S_ISDIR(folder.st_mode)) return FailData(error, ENOTDIR);
        if (access(dataDirectory_.c_str(), W_OK | X_OK) != 0) return FailData(error, errno);
    }
    return true;
}

uint64_t OutputFile::FreeBytes() const
{
    if (way_ == Way::Direct) return UINT64_MAX;
    auto freeIn = [](const std::string& directory) {
        struct statvfs fs {};
        if (statvfs(directory.c_str(), &fs) != 0) return UINT64_MAX;
        return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    };
    uint64_t free = freeIn(dataDirectory_);
    // Written in place, the old file's blocks are reused: the new bytes need
    // only what goes past its size.
    if (way_ == Way::CopyInPlace) {
        struct stat info {};
        const uint64_t reused = stat(path_.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
        const uint64_t there = freeIn(DirectoryOf(path_));
        free = std::min(free, there > UINT64_MAX - reused ? UINT64_MAX : there + reused);
    }
    return free;
}

int OutputFile::NamedTemporary(const std::string& directory)
{
    std::lock_guard<std::mutex> hold(TemporariesLock());
    std::string name = HiddenName(directory, path_, true);
    const int fd = mkostemp(name.data(), O_CLOEXEC);  // read and write, 0600
    if (fd >= 0) {
        named_ = name;
        Temporaries().insert(name);
    }
    return fd;
}

// The replaced file's owner, group and extended attributes (its ACL among
// them) given to the new one.
bool OutputFile::KeepsWhatCpKeeps(int fd) const
{
    if (!exists_) return true;
    struct stat made {};
    if (fstat(fd, &made) != 0) return false;
    if ((made.st_uid != owner_ || made.st_gid != group_) && fchown(fd, owner_, group_) != 0) return false;
    if (fchmod(fd, mode_) != 0) return false;
    const ssize_t listed = listxattr(path_.c_str(), nullptr, 0);
    if (listed <= 0) return listed == 0 || errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(listed));
    const ssize_t length = listxattr(path_.c_str(), names.data(), names.size());
    if (length < 0) return false;
    for (const char* name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        // The security context comes from the policy, as for a file `cp` creates.
        if (std::strcmp(name, "security.selinux") == 0) continue;
        const ssize_t size = getxattr(path_.c_str(), name, nullptr, 0);
        if (size < 0) return false;
        std::vector<char> value(static_cast<size_t>(size));
        if (getxattr(path_.c_str(), name, value.data(), value.size()) != size) return false;
        if (fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

bool OutputFile::Create(std::string& error)
{
    if (way_ == Way::Direct) {
        const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return Fail(error, errno);
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int reason = errno;
            close(fd);
            return Fail(error, reason);
        }
        return true;
    }
    if (way_ == Way::CopyInPlace && targetFd_ < 0) {
        targetFd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (targetFd_ < 0) return Fail(error, errno);
    }
    // Written in place, the data is read back from its own file.
    const int access = way_ == Way::CopyInPlace ? O_RDWR : O_WRONLY;
    int fd = -1;
    if (way_ != Way::RenameNamed) {
        fd = open(dataDirectory_.c_str(), O_TMPFILE | access | O_CLOEXEC, 0600);
        if (fd < 0 && Unsupported(errno)) {
            if (way_ == Way::Replace) way_ = Way::RenameNamed;
            fd = NamedTemporary(dataDirectory_);
        }
    } else {
        fd = NamedTemporary(dataDirectory_);
    }
    if (fd < 0) return FailData(error, errno);
    if (way_ != Way::CopyInPlace) {
        if (!KeepsWhatCpKeeps(fd)) {
            // What the new file cannot keep, the old one keeps: write in place.
            close(fd);
            Discard();
            way_ = Way::CopyInPlace;
            dataDirectory_ = TemporaryDirectory();
            return Create(error);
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

bool OutputFile::Ready(std::string& error, int writeError)
{
    if (file_ == nullptr) return Fail(error, reason_ != 0 ? reason_ : EBADF);
    if (writeError != 0) return FailData(error, writeError);
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) return FailData(error, errno != 0 ? errno : EIO);
    if (way_ != Way::CopyInPlace) return true;

    // Another run writing the same file waits for this one's copy to end.
    if (flock(targetFd_, LOCK_EX) != 0) return Fail(error, errno);
    size_ = lseek(fileno(file_), 0, SEEK_END);
    if (size_ < 0) return FailData(error, errno);
    if (size_ == 0) return true;
    // The blocks for all of the new data, before a byte of the old changes.
    if (fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, size_) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return Fail(error, errno);
    struct stat info {};
    struct statvfs fs {};
    if (fstat(targetFd_, &info) == 0 && fstatvfs(targetFd_, &fs) == 0) {
        const uint64_t held = static_cast<uint64_t>(info.st_blocks) * 512;
        const uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
        if (static_cast<uint64_t>(size_) > held && static_cast<uint64_t>(size_) - held > free) return Fail(error, ENOSPC);
    }
    return true;
}

// The unnamed file gets a hidden name beside the target, then takes the
// target's.
bool OutputFile::LinkIntoPlace()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(file_));
    const std::string directory = DirectoryOf(path_);
    for (int tries = 0; tries < 100; ++tries) {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        const std::string name = HiddenName(directory, path_, false);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            const bool renamed = std::rename(name.c_str(), path_.c_str()) == 0;
            const int reason = errno;
            if (!renamed) unlink(name.c_str());
            errno = reason;
            return renamed;
        }
        if (errno != EEXIST) break;
    }
    return false;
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
            const ssize_t w = pwrite(targetFd_, buffer + done, static_cast<size_t>(n - done), at + done);
            if (w < 0) return false;
            done += w;
        }
        at += n;
    }
    if (ftruncate(targetFd_, size_) != 0) return false;
    const int fd = targetFd_;
    targetFd_ = -1;
    return close(fd) == 0;
}

bool OutputFile::Place(std::string& error)
{
    if (file_ == nullptr) return Fail(error, reason_ != 0 ? reason_ : EBADF);
    bool placed = true;
    switch (way_) {
    case Way::Direct: break;
    case Way::Replace: placed = LinkIntoPlace(); break;
    case Way::RenameNamed: {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        placed = std::rename(named_.c_str(), path_.c_str()) == 0;
        if (placed) {
            Temporaries().erase(named_);
            named_.clear();
        }
        break;
    }
    case Way::CopyInPlace: placed = CopyIntoTarget(); break;
    }
    if (!placed) return Fail(error, errno);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) return Fail(error, errno);
    return true;
}

void OutputFile::Discard()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (targetFd_ >= 0) close(targetFd_);
    targetFd_ = -1;
    if (!named_.empty()) {
        std::lock_guard<std::mutex> hold(TemporariesLock());
        unlink(named_.c_str());
        Temporaries().erase(named_);
    }
    named_.clear();
}

void OutputFile::RemoveTemporaries()
{
    TemporariesLock().lock();  // kept: nothing may name a file after this
    for (const std::string& name : Temporaries()) unlink(name.c_str());
}
