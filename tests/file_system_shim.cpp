// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD, a file system or system setting the machine may
// not have, chosen by the environment:
//   SHIM_NO_TMPFILE=1          no unnamed files (vfat, CIFS, older NFS):
//                              open(O_TMPFILE) fails with EOPNOTSUPP;
//   SHIM_PROTECTED_SYMLINKS=1  fs.protected_symlinks reads as on;
//   SHIM_RENAME_FAILS=NAME     a rename onto a file called NAME fails with
//                              EIO, as on a failing disk;
//   SHIM_RENAME_SLOW=NAME      one takes two seconds, as on a slow disk;
//   SHIM_NO_EXCHANGE=1         no exchange of two names (bindfs, NFS, CIFS):
//                              renameat2(RENAME_EXCHANGE) fails with EINVAL.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// A variable counts as on when it is neither empty nor exactly "0", so "no" switches it on too.
// The environment is read again at each call.
bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// -1 to go on to the real call; else the descriptor or failure to return.
int Instead(const char* path, int flags)
{
    // O_TMPFILE contains the O_DIRECTORY bit on Linux, so the whole mask is compared; testing for
    // any common bit would also refuse a plain open of a folder.
    if ((flags & O_TMPFILE) == O_TMPFILE && Set("SHIM_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        // -1 already means "go on", so a failure is told apart as -2, which the open functions
        // turn into -1 with errno kept.
        return -2;
    }
    // The path must match to the letter; another spelling of the same file goes to the real call.
    if (std::strcmp(path, "/proc/sys/fs/protected_symlinks") == 0 && Set("SHIM_PROTECTED_SYMLINKS")) {
        // An unnamed file in memory stands in for the setting. Writing leaves the offset at 2, so
        // without the seek back to 0 the reader would find the end of the file at once.
        const int fd = memfd_create("protected_symlinks", MFD_CLOEXEC);
        if (fd >= 0 && (write(fd, "1\n", 2) != 2 || lseek(fd, 0, SEEK_SET) != 0)) {
            close(fd);
            return -2;
        }
        return fd >= 0 ? fd : -2;
    }
    return -1;
}

// A mode argument is passed only with O_CREAT or O_TMPFILE. Fetching one in other cases would read
// an argument the caller never gave, so 0 is used.
mode_t ModeOf(int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// Compares only what follows the last slash: "out/a.svg" matches NAME "a.svg", while
// "out/a.svg.tmp" does not.
bool Named(const char* variable, const char* path)
{
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') return false;
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

// The two settings are independent: a name given to both waits first and then fails. On true errno
// is set, and the caller returns without renaming anything.
bool RenameFails(const char* to)
{
    if (Named("SHIM_RENAME_SLOW", to)) sleep(2);
    if (!Named("SHIM_RENAME_FAILS", to)) return false;
    errno = EIO;
    return true;
}

}  // namespace

// The real function is looked up on the first call that needs it and kept. RTLD_NEXT searches the
// libraries after this one; calling the function by name would come straight back here.
#define SHIM_OPEN(function)                                                             \
    extern "C" int function(const char* path, int flags, ...)                           \
    {                                                                                   \
        va_list args;                                                                   \
        va_start(args, flags);                                                          \
        const mode_t mode = ModeOf(flags, args);                                        \
        va_end(args);                                                                   \
        const int instead = Instead(path, flags);                                       \
        if (instead != -1) return instead < 0 ? -1 : instead;                           \
        static const auto next = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, #function)); \
        return next(path, flags, mode);                                                 \
    }
// The folder descriptor plays no part in the choice, which sees only the path text and the flags.
#define SHIM_OPENAT(function)                                                             \
    extern "C" int function(int folder, const char* path, int flags, ...)                 \
    {                                                                                     \
        va_list args;                                                                     \
        va_start(args, flags);                                                            \
        const mode_t mode = ModeOf(flags, args);                                          \
        va_end(args);                                                                     \
        const int instead = Instead(path, flags);                                         \
        if (instead != -1) return instead < 0 ? -1 : instead;                             \
        static const auto next = reinterpret_cast<OpenAtFn>(dlsym(RTLD_NEXT, #function)); \
        return next(folder, path, flags, mode);                                           \
    }

SHIM_OPEN(open)
SHIM_OPEN(open64)
SHIM_OPENAT(openat)
SHIM_OPENAT(openat64)

extern "C" int renameat2(int from, const char* old, int to, const char* name, unsigned flags)
{
    // Checked before the rename settings, so a refused exchange is not slowed down. Other flags,
    // such as RENAME_NOREPLACE, pass through.
    if ((flags & RENAME_EXCHANGE) != 0 && Set("SHIM_NO_EXCHANGE")) {
        errno = EINVAL;
        return -1;
    }
    if (RenameFails(name)) return -1;
    using Fn = int (*)(int, const char*, int, const char*, unsigned);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat2"));
    return next(from, old, to, name, flags);
}

extern "C" int renameat(int from, const char* old, int to, const char* name)
{
    // Only the new name is looked at; the old one has no influence.
    if (RenameFails(name)) return -1;
    using Fn = int (*)(int, const char*, int, const char*);
    static const auto next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat"));
    return next(from, old, to, name);
}
