// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an output's name leads, found as the kernel finds it: a walk over
// its components with O_PATH descriptors that follows every symbolic link
// as the kernel would, applying the rule of fs.protected_symlinks (a link
// in a sticky, world-writable folder is followed only by its owner, or
// where the folder's owner owns it too). A link of /proc (/proc/self/fd/1,
// through /dev/stdout) is no text to read but a file the kernel opens: it
// is opened through the kernel, and the file it leads to is the target,
// deleted or not, in no folder.
//
// What is found is kept as descriptors, so that every later step works on
// the folder and file that were checked, not on a name that may since lead
// elsewhere.
#include <sys/stat.h>
#include <sys/types.h>
#include <string>

#include "output/descriptor.h"

// The rules a walk applies; those of the running system by default.
struct LinkRules {
    bool protectedSymlinks = false;
    uid_t follower = 0;  // who follows: the effective user
    static LinkRules OfSystem();
};

class OutputPath {
public:
    OutputPath() = default;
    OutputPath(const OutputPath&) = delete;
    OutputPath& operator=(const OutputPath&) = delete;
    OutputPath(OutputPath&& other) noexcept = default;
    OutputPath& operator=(OutputPath&& other) noexcept = default;

    // False, with errno set (ENOENT for a missing folder, ELOOP, EACCES for a
    // protected link, ENOTDIR ...), where the kernel would refuse the name.
    bool Resolve(const std::string& name, const LinkRules& rules = LinkRules::OfSystem());

    bool Exists() const { return file_.Open(); }
    // The file, opened with O_PATH, and its status; where it exists.
    int File() const { return file_.Get(); }
    const struct stat& Status() const { return status_; }
    // The folder it is or would be in, opened with O_PATH, and its name
    // there; no folder (-1) for a file reached through a link of /proc.
    int Folder() const { return folder_.Get(); }
    const std::string& Name() const { return name_; }
    // The folder's path as walked, for where a descriptor cannot serve.
    const std::string& FolderPath() const { return folderPath_; }

private:
    struct NameWalk;
    enum class Step { Next, Done, Failed };
    Step FollowLink(NameWalk& walk, int fd, const struct stat& info, const std::string& part, bool last,
                    const LinkRules& rules);
    void Close();
    Descriptor folder_;
    Descriptor file_;
    struct stat status_ {};
    std::string name_;
    std::string folderPath_;
};

// The name by which a descriptor's file is opened again through the kernel.
std::string DescriptorPath(int fd);
