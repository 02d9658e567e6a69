// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The file a chain of symbolic links names, even one that does not exist
// yet (as `cp` writes through a dangling link); the path itself when it is
// no link.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return path;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return path;
}

// An unnamed file in `directory`, or -1 (errno says why).
int UnnamedFile(const std::string& directory, int access)
{
    return open(directory.c_str(), O_TMPFILE | access | O_CLOEXEC, 0600);
}

bool Unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string ShortName(const std::string& directory)
{
    static std::mt19937_64 random(std::random_device{}());
    return directory + "/.fractal-" + std::to_string(random() % 1000000000);
}

}  // namespace

bool OutputFile::Fail(std::string& error, int reason)
{
    error = "cannot write " + target_ + ": " + std::strerror(reason);
    reason_ = reason;
    Discard();
    return false;
}

bool OutputFile::Open(const std::string& target, std::string& error)
{
    Discard();
    reason_ = 0;
    target_ = target;
    path_ = FollowLinks(target);
    const std::string directory = DirectoryOf(path_);
    mode_ = CreationMode();
    way_ = Way::Replace;
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return Fail(error, EISDIR);
        if (!S_ISREG(info.st_mode)) {
            way_ = Way::Direct;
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
        if (access(path_.c_str(), W_OK) != 0) return Fail(error, errno);
        mode_ = info.st_mode & 07777;
        if (info.st_nlink > 1 || access(directory.c_str(), W_OK | X_OK) != 0) {
            way_ = Way::CopyInPlace;
            targetFd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (targetFd_ < 0) return Fail(error, errno);
        }
    }
    // The data's own file: beside the target, or where writing in place,
    // in the temporary directory.
    const char* tmp = std::getenv("TMPDIR");
    const std::string home = way_ == Way::CopyInPlace ? (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") : directory;
    // Written in place, the data is read back from its own file.
    const int access = way_ == Way::CopyInPlace ? O_RDWR : O_WRONLY;
    int fd = UnnamedFile(home, access);
    if (fd < 0 && Unsupported(errno)) {
        for (int tries = 0; tries < 100 && fd < 0; ++tries) {
            named_ = ShortName(home);
            fd = open(named_.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) named_.clear();
        if (way_ == Way::Replace) way_ = Way::RenameNamed;
    }
    if (fd < 0) return Fail(error, errno);
    if (way_ != Way::CopyInPlace) fchmod(fd, mode_);
    file_ = fdopen(fd, way_ == Way::CopyInPlace ? "w+b" : "wb");
    if (file_ == nullptr) {
        const int reason = errno;
        close(fd);
        return Fail(error, reason);
    }
    return true;
}

// The unnamed file gets a name beside the target, then takes the target's.
bool OutputFile::LinkIntoPlace()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(file_));
    for (int tries = 0; tries < 100; ++tries) {
        named_ = ShortName(DirectoryOf(path_));
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (std::rename(named_.c_str(), path_.c_str()) == 0) {
                named_.clear();
                return true;
            }
            return false;
        }
        if (errno != EEXIST) break;
    }
    named_.clear();
    return false;
}

// The data, complete, over the target's own contents.
bool OutputFile::CopyIntoTarget()
{
    const int from = fileno(file_);
    if (lseek(from, 0, SEEK_SET) != 0 || ftruncate(targetFd_, 0) != 0) return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(targetFd_, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) return false;
            done += w;
        }
    }
    const int fd = targetFd_;
    targetFd_ = -1;
    return close(fd) == 0;
}

bool OutputFile::Commit(std::string& error)
{
    if (std::fflush(file_) != 0 || std::ferror(file_)) return Fail(error, errno != 0 ? errno : EIO);
    bool placed = true;
    switch (way_) {
    case Way::Direct: break;
    case Way::Replace: placed = LinkIntoPlace(); break;
    case Way::RenameNamed:
        placed = std::rename(named_.c_str(), path_.c_str()) == 0;
        if (placed) named_.clear();
        break;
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
    if (!named_.empty()) std::remove(named_.c_str());
    named_.clear();
}
