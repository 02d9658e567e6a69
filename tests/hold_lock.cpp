// SPDX-License-Identifier: GPL-3.0-or-later
// hold_lock KIND FILE COMMAND: runs COMMAND under sh while holding a lock
// on FILE, as another process would: "write" or "read" for a lock over the
// whole file taken with fcntl (open for writing or for reading), "shared"
// for a shared flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: hold_lock write|read|shared FILE COMMAND\n");
        return 2;
    }
    const bool write = std::strcmp(argv[1], "write") == 0;
    const int fd = open(argv[2], (write ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[2]);
        return 2;
    }
    int taken = 0;
    if (std::strcmp(argv[1], "shared") == 0) {
        taken = flock(fd, LOCK_SH);
    } else {
        struct flock whole {};
        whole.l_type = write ? F_WRLCK : F_RDLCK;
        whole.l_whence = SEEK_SET;
        taken = fcntl(fd, F_OFD_SETLKW, &whole);
    }
    if (taken != 0) {
        std::perror("lock");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", argv[3], static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
