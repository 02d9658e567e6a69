// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_path.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

// The most links one name may pass, as the kernel allows.
constexpr int kMaxLinks = 40;

std::deque<std::string> Components(const std::string& name)
{
    std::deque<std::string> parts;
    size_t at = 0;
    while (at <= name.size()) {
        size_t slash = name.find('/', at);
        if (slash == std::string::npos) slash = name.size();
        if (slash > at) parts.emplace_back(name, at, slash - at);
        at = slash + 1;
    }
    return parts;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool OnProc(int fd)
{
    struct statfs fs {};
    return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The kernel's rule: a link in a sticky folder that all may write is
// followed by its owner, or where the folder's owner owns it too.
bool MayFollow(int folder, const struct stat& link, const LinkRules& rules)
{
    if (!rules.protectedSymlinks) return true;
    struct stat info {};
    if (fstat(folder, &info) != 0) return false;
    const bool guarded = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !guarded || link.st_uid == rules.follower || link.st_uid == info.st_uid;
}

}  // namespace

LinkRules LinkRules::OfSystem()
{
    LinkRules rules;
    rules.follower = geteuid();
    const int fd = open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char value = '0';
        rules.protectedSymlinks = read(fd, &value, 1) == 1 && value != '0';
        close(fd);
    }
    return rules;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

OutputPath& OutputPath::operator=(OutputPath&& other) noexcept
{
    if (this != &other) {
        Close();
        folder_ = std::exchange(other.folder_, -1);
        file_ = std::exchange(other.file_, -1);
        status_ = other.status_;
        name_ = std::move(other.name_);
        folderPath_ = std::move(other.folderPath_);
    }
    return *this;
}

void OutputPath::Close()
{
    if (folder_ >= 0) close(folder_);
    if (file_ >= 0) close(file_);
    folder_ = file_ = -1;
}

bool OutputPath::Resolve(const std::string& name, const LinkRules& rules)
{
    Close();
    name_.clear();
    if (name.empty()) {
        errno = ENOENT;
        return false;
    }
    std::deque<std::string> parts = Components(name);
    const bool absolute = name[0] == '/';
    std::string folderPath = absolute ? "/" : ".";
    int folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    auto fail = [&](int reason) {
        if (folder >= 0) close(folder);
        errno = reason;
        return false;
    };
    // A name that ends in a slash names a folder, as the kernel takes it.
    const bool folderOnly = name.back() == '/';
    if (parts.empty()) parts.emplace_back(".");
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        const int fd = openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT || !last) return fail(errno);
            if (folderOnly) return fail(EISDIR);
            folder_ = folder;
            name_ = part;
            folderPath_ = folderPath;
            return true;
        }
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            const int reason = errno;
            close(fd);
            return fail(reason);
        }
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks || !MayFollow(folder, info, rules)) {
                close(fd);
                return fail(links > kMaxLinks ? ELOOP : EACCES);
            }
            if (OnProc(fd)) {
                // Its text ("pipe:[7]", "/tmp/x.svg (deleted)") names
                // nothing: the kernel opens what it leads to.
                close(fd);
                const int opened = openat(folder, part.c_str(), O_PATH | O_CLOEXEC);
                if (opened < 0) return fail(errno);
                struct stat reached {};
                if (fstat(opened, &reached) != 0) {
                    const int reason = errno;
                    close(opened);
                    return fail(reason);
                }
                if (last || !S_ISDIR(reached.st_mode)) {
                    if (!last) {
                        close(opened);
                        return fail(ENOTDIR);
                    }
                    close(folder);
                    folder = -1;
                    file_ = opened;
                    status_ = reached;
                    name_ = part;
                    folderPath_.clear();
                    return true;
                }
                close(folder);
                folder = opened;
                folderPath = DescriptorPath(opened);
                continue;
            }
            char text[PATH_MAX];
            const ssize_t n = readlinkat(fd, "", text, sizeof text);
            close(fd);
            if (n < 0) return fail(errno);
            if (n == 0 || static_cast<size_t>(n) >= sizeof text) return fail(n == 0 ? ENOENT : ENAMETOOLONG);
            const std::string target(text, static_cast<size_t>(n));
            std::deque<std::string> more = Components(target);
            if (target.back() == '/' && last && !folderOnly) more.emplace_back(".");
            parts.insert(parts.begin(), more.begin(), more.end());
            if (target[0] == '/') {
                close(folder);
                folderPath = "/";
                folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (folder < 0) return fail(errno);
            }
            if (parts.empty()) parts.emplace_back(".");
            continue;
        }
        if (last) {
            if (folderOnly && !S_ISDIR(info.st_mode)) {
                close(fd);
                return fail(ENOTDIR);
            }
            folder_ = folder;
            file_ = fd;
            status_ = info;
            name_ = part;
            folderPath_ = folderPath;
            return true;
        }
        if (!S_ISDIR(info.st_mode)) {
            close(fd);
            return fail(ENOTDIR);
        }
        close(folder);
        folder = fd;
        folderPath = Joined(folderPath, part);
    }
    return fail(ENOENT);  // not reached: the last part returns
}
