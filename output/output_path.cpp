// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_path.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <deque>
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
    // A setting that cannot be read (no /proc, in a chroot or a small
    // container) is taken as on, the kernel's default on Debian: the rule
    // holds wherever the machine's choice cannot be seen.
    rules.protectedSymlinks = true;
    const Descriptor setting(open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC));
    char value = '1';
    if (setting.Open() && read(setting.Get(), &value, 1) == 1) rules.protectedSymlinks = value != '0';
    return rules;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void OutputPath::Close()
{
    folder_.Reset();
    file_.Reset();
}

// Where Resolve has got to: the folder reached, and the parts still to go.
struct OutputPath::NameWalk {
    int folder = -1;
    std::string folderPath;
    std::deque<std::string> parts;
    int links = 0;
    bool folderOnly = false;  // the name ends in a slash
};

// A link met on the way, `fd` opened on it with O_PATH | O_NOFOLLOW: its
// text put before the parts still to go, or, for a link of /proc, what the
// kernel opens through it taken at once. Done when that was the file.
OutputPath::Step OutputPath::FollowLink(NameWalk& walk, int fd, const struct stat& info, const std::string& part,
                                        bool last, const LinkRules& rules)
{
    if (++walk.links > kMaxLinks || !MayFollow(walk.folder, info, rules)) {
        close(fd);
        errno = walk.links > kMaxLinks ? ELOOP : EACCES;
        return Step::Failed;
    }
    if (OnProc(fd)) {
        // Its text ("pipe:[7]", "/tmp/x.svg (deleted)") names
        // nothing: the kernel opens what it leads to.
        close(fd);
        const int opened = openat(walk.folder, part.c_str(), O_PATH | O_CLOEXEC);
        if (opened < 0) return Step::Failed;
        struct stat reached {};
        if (fstat(opened, &reached) != 0) {
            const int reason = errno;
            close(opened);
            errno = reason;
            return Step::Failed;
        }
        if (last || !S_ISDIR(reached.st_mode)) {
            if (!last) {
                close(opened);
                errno = ENOTDIR;
                return Step::Failed;
            }
            close(walk.folder);
            walk.folder = -1;
            file_.Reset(opened);
            status_ = reached;
            name_ = part;
            folderPath_.clear();
            return Step::Done;
        }
        close(walk.folder);
        walk.folder = opened;
        walk.folderPath = DescriptorPath(opened);
        return Step::Next;
    }
    char text[PATH_MAX];
    const ssize_t n = readlinkat(fd, "", text, sizeof text);
    close(fd);
    if (n < 0) return Step::Failed;
    if (n == 0 || static_cast<size_t>(n) >= sizeof text) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return Step::Failed;
    }
    const std::string target(text, static_cast<size_t>(n));
    std::deque<std::string> more = Components(target);
    if (target.back() == '/' && last && !walk.folderOnly) more.emplace_back(".");
    walk.parts.insert(walk.parts.begin(), more.begin(), more.end());
    if (target[0] == '/') {
        close(walk.folder);
        walk.folderPath = "/";
        walk.folder = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (walk.folder < 0) return Step::Failed;
    }
    if (walk.parts.empty()) walk.parts.emplace_back(".");
    return Step::Next;
}

bool OutputPath::Resolve(const std::string& name, const LinkRules& rules)
{
    Close();
    name_.clear();
    if (name.empty()) {
        errno = ENOENT;
        return false;
    }
    NameWalk walk;
    walk.parts = Components(name);
    const bool absolute = name[0] == '/';
    walk.folderPath = absolute ? "/" : ".";
    walk.folder = open(walk.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (walk.folder < 0) return false;
    auto fail = [&](int reason) {
        if (walk.folder >= 0) close(walk.folder);
        errno = reason;
        return false;
    };
    // A name that ends in a slash names a folder, as the kernel takes it.
    walk.folderOnly = name.back() == '/';
    if (walk.parts.empty()) walk.parts.emplace_back(".");
    while (!walk.parts.empty()) {
        const std::string part = std::move(walk.parts.front());
        walk.parts.pop_front();
        const bool last = walk.parts.empty();
        const int fd = openat(walk.folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT || !last) return fail(errno);
            if (walk.folderOnly) return fail(EISDIR);
            folder_.Reset(walk.folder);
            name_ = part;
            folderPath_ = walk.folderPath;
            return true;
        }
        struct stat info {};
        if (fstat(fd, &info) != 0) {
            const int reason = errno;
            close(fd);
            return fail(reason);
        }
        if (S_ISLNK(info.st_mode)) {
            const Step step = FollowLink(walk, fd, info, part, last, rules);
            if (step == Step::Failed) return fail(errno);
            if (step == Step::Done) return true;
            continue;
        }
        if (last) {
            if (walk.folderOnly && !S_ISDIR(info.st_mode)) {
                close(fd);
                return fail(ENOTDIR);
            }
            folder_.Reset(walk.folder);
            file_.Reset(fd);
            status_ = info;
            name_ = part;
            folderPath_ = walk.folderPath;
            return true;
        }
        if (!S_ISDIR(info.st_mode)) {
            close(fd);
            return fail(ENOTDIR);
        }
        close(walk.folder);
        walk.folder = fd;
        walk.folderPath = Joined(walk.folderPath, part);
    }
    return fail(ENOENT);  // not reached: the last part returns
}
