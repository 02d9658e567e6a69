// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD: a file system without unnamed files (vfat, CIFS,
// older NFS), where open(O_TMPFILE) fails with EOPNOTSUPP.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Each exported wrapper reads the optional mode, asks this check, and hands whatever it lets
// through to the next definition of the same symbol, so other opens go on as usual.
bool Refused(int flags)
{
    // On Linux O_TMPFILE includes the O_DIRECTORY bit, so a test for any common bit would also
    // refuse a plain open of a folder.
    if ((flags & O_TMPFILE) != O_TMPFILE) return false;
    errno = EOPNOTSUPP;
    return true;
}

int Forward(OpenFn next, const char* path, int flags, mode_t mode)
{
    return Refused(flags) ? -1 : next(path, flags, mode);
}

mode_t ModeOf(int flags, va_list args)
{
    // Callers pass a mode only with these flags; reading an absent argument is undefined, so 0 is
    // used instead.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    // RTLD_NEXT looks past this library, or the wrapper would find and call itself. Being static,
    // the lookup runs once.
    static const auto next = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
    return Forward(next, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open64"));
    return Forward(next, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = reinterpret_cast<OpenAtFn>(dlsym(RTLD_NEXT, "openat"));
    // Forward has no folder argument, so the refusal is tested here.
    return Refused(flags) ? -1 : next(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = reinterpret_cast<OpenAtFn>(dlsym(RTLD_NEXT, "openat64"));
    return Refused(flags) ? -1 : next(folder, path, flags, mode);
}
