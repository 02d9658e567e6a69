// SPDX-License-Identifier: GPL-3.0-or-later
// Where an output's name leads: the folder and name the kernel would reach,
// or its refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "output/output_path.h"
#include "run_command.h"

namespace {

struct Case {
    const char* name;
    int reason;           // 0 where the name resolves
    const char* reached;  // the name in its folder
    bool exists;
};

TEST(OutputPath, FollowsLinksAsTheKernelDoes)
{
    const std::string dir = testing::TempDir() + "output_path";
    Shell("rm -rf " + dir + " && mkdir -p " + dir + "/sub && cd " + dir +
          " && echo x >file && ln -s file rel && ln -s " + dir +
          "/sub/new.svg abs && ln -s sub/../file up && "
          "ln -s loop loop && ln -s file/x notdir && ln -s rel chain");
    const Case cases[] = {
        {"file", 0, "file", true},      {"rel", 0, "file", true},
        {"chain", 0, "file", true},     {"up", 0, "file", true},
        {"abs", 0, "new.svg", false},  // a dangling link is written through, as cp does
        {"sub/", 0, "sub", true},      // a folder, which the output refuses
        {"file/", ENOTDIR, "", false},  {"loop", ELOOP, "", false},
        {"notdir", ENOTDIR, "", false}, {"missing/x.svg", ENOENT, "", false},
    };
    for (const Case& c : cases) {
        OutputPath path;
        const bool resolved = path.Resolve(dir + "/" + c.name);
        EXPECT_EQ(resolved ? 0 : errno, c.reason) << c.name;
        if (!resolved) continue;
        EXPECT_EQ(path.Name(), c.reached) << c.name;
        EXPECT_EQ(path.Exists(), c.exists) << c.name;
        EXPECT_GE(path.Folder(), 0) << c.name;
    }
}

// With the system's setting on, a link in a sticky folder all may write is
// followed only by its owner, or where the folder's owner owns it.
TEST(OutputPath, ProtectedLinksAreRefusedToOthers)
{
    char name[] = "/tmp/output_path_link_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string link = std::string(name) + ".svg";
    ASSERT_EQ(symlink((std::string(name) + "/x.svg").c_str(), link.c_str()), 0);
    // Root gives the link away, so that its owner is neither the follower
    // nor the folder's.
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    }
    struct stat tmp {
    }, info{};
    ASSERT_EQ(stat("/tmp", &tmp), 0);
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    if ((tmp.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || tmp.st_uid == info.st_uid) {
        unlink(link.c_str());
        rmdir(name);
        GTEST_SKIP() << "/tmp is no sticky folder of another user here";
    }
    const uid_t owner = info.st_uid;
    const uid_t other = owner + 1 == tmp.st_uid ? owner + 2 : owner + 1;
    const std::pair<LinkRules, int> cases[] = {
        {{false, other}, 0},
        {{true, owner}, 0},
        {{true, other}, EACCES},
    };
    for (const auto& [rules, reason] : cases) {
        OutputPath path;
        const bool resolved = path.Resolve(link, rules);
        EXPECT_EQ(resolved ? 0 : errno, reason) << rules.protectedSymlinks << " " << rules.follower;
    }
    unlink(link.c_str());
    rmdir(name);
}

}  // namespace
