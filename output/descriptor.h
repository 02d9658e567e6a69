// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file descriptor that closes itself, so that no path out of a function,
// a failure's among them, leaves one open.
#include <unistd.h>

#include <utility>

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Descriptor() { Reset(); }

    int Get() const { return fd_; }
    bool Open() const { return fd_ >= 0; }
    // Owns `fd` instead, closing the one before.
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Closes it now, for a close whose failure matters (the last write of a
    // file may fail there): false, with errno, when it failed.
    bool Close() { return close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_ = -1;
};
