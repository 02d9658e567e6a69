// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a file created the ordinary way would get.
mode_t CreationMode()
{
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool OutputFile::Open(const std::string& target, std::string& error)
{
    // Lets an object be opened again: an earlier file not yet committed is dropped first.
    Discard();
    target_ = target;
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = "cannot write " + target + ": " + std::strerror(EISDIR);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            // A pipe or a device cannot be replaced: write to it directly.
            file_ = std::fopen(target.c_str(), "wb");
            if (file_ == nullptr) error = "cannot write " + target + ": " + std::strerror(errno);
            return file_ != nullptr;
        }
    }
    // A link is followed, so that the file it names is replaced, not the link.
    std::string resolved = target;
    // realpath fails for a target that does not exist yet; the name as given is then used.
    if (char* real = realpath(target.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    // In the target's own directory, as rename cannot cross file systems.
    std::string name = resolved + ".XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    temporary_ = name;
    // mkstemp creates the file readable and writable by its owner alone.
    fchmod(fd, CreationMode());
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        // A failed fdopen does not take over the descriptor, so it is closed here.
        close(fd);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    // fclose may overwrite errno, so the reason of a failed flush is kept.
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
        error = "cannot write " + target_ + ": " + std::strerror(written ? errno : saved);
        Discard();
        return false;
    }
    if (temporary_.empty()) return true;  // written in place
    // Cuts the seven characters of the suffix, a dot and six more, which gives back the resolved
    // name.
    if (std::rename(temporary_.c_str(), temporary_.substr(0, temporary_.size() - 7).c_str()) != 0) {
        error = "cannot write " + target_ + ": " + std::strerror(errno);
        Discard();
        return false;
    }
    // Keeps Discard, which the destructor calls, from removing a name that is no longer in use.
    temporary_.clear();
    return true;
}

void OutputFile::Discard()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}
