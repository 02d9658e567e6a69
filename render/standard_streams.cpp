// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD changes nothing, so a descriptor already open is left as it is.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one, as those below are open.
            const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (opened != fd) {
                if (opened >= 0) close(opened);
                return false;
            }
        }
    }
    return true;
}

int FinishStandardOutput(int status, int earlierError)
{
    // Cleared so that a reason found below comes from this flush: where only the stream's error
    // flag is set, by an earlier write, errno stays 0 and earlierError is used.
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int reason = failed ? (errno != 0 ? errno : earlierError) : 0;
    // Closing can fail after a good flush; a failure already found keeps its own reason.
    if (std::fclose(stdout) != 0 && !failed) failed = true, reason = errno;
    if (!failed) return status;
    std::fprintf(stderr, "fractal-render: write error%s%s\n", reason != 0 ? ": " : "",
                 reason != 0 ? std::strerror(reason) : "");
    return status == 0 ? 1 : status;
}
