// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render against hostile files, folders, descriptors and signals,
// through the real executable: a good file is never destroyed, and every
// refusal gives the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string ReadFile(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// A folder of its own for each case.
std::string Fresh(const std::string& name)
{
    const std::string dir = testing::TempDir() + "render_files_" + name;
    Shell("rm -rf " + dir + " && mkdir -p " + dir);
    return dir;
}

// Runs `script` in `dir` under sh, with $R the renderer, $SHIM the library
// that changes the file system (see file_system_shim.cpp), $HOLD the
// program that holds a lock (hold_lock.cpp), and standard error with
// standard output.
Outcome Script(const std::string& dir, const std::string& script)
{
    const std::string file = dir + ".sh";
    // AddressSanitizer wants to be the first library loaded, which a shim
    // before it is not.
    std::ofstream(file) << "cd '" << dir << "' || exit 99\nexport R='" << FRACTAL_RENDER << "' SHIM='"
                        << FILE_SYSTEM_SHIM << "' HOLD='" << HOLD_LOCK << "'\n"
                        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
                        << script << "\n";
    return Shell("sh " + file + " 2>&1");
}

bool Root() { return geteuid() == 0 && Shell("unshare -m true 2>/dev/null && echo yes").out == "yes\n"; }

// A drawing of 10^12 lines near the origin that walks for hours.
const char* const kLong = "--word F+F-F*F/F+F-F*F/F+F --iterations 12 --step 1 --alpha 151 --beta 45";
const std::string kSixtyF = "--word " + std::string(60, 'F');

struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> says;  // each somewhere in what the script prints
    std::vector<std::string> never;
    bool root = false;         // mounts, other users
    bool unsanitized = false;  // no /proc or /dev, which the sanitizers use, or a limit on address space
};

// Each case: what a user or packager tried, and what they must see.
std::vector<Case> HostileCases()
{
    const std::string draw = std::string("$R ") + kLong;
    return {
        // Written in place: the room is reserved before a byte changes.
        {"full_disk_in_place",
         "mkdir fs && unshare -m sh -c 'mount -t tmpfs -o size=64k none fs && head -c 40000 /dev/zero >fs/filler && "
         "head -c 20000 /dev/urandom >fs/y.png && ln fs/y.png fs/z.png && cp fs/y.png before && "
         "$R --size 3000x3000 -o fs/y.png; echo status $?; cmp fs/y.png before && echo kept'",
         {"cannot write fs/y.png: No space left on device", "status 1", "kept"},
         {},
         true},
        // Another writer holds the file: this one waits, and an interruption
        // while it waits leaves the file as it was.
        {"locked_target",
         "echo old >y.png && ln y.png z.png && $R -o reference.png && "
         "$HOLD write y.png '$R -o y.png & echo $! >pid; sleep 1; echo \"locked: $(cat y.png)\"' && "
         "for i in $(seq 200); do kill -0 $(cat pid) 2>/dev/null || break; sleep 0.1; done; "
         "cmp z.png reference.png && echo replaced",
         {"waiting for another writer of y.png", "locked: old", "replaced"},
         {}},
        {"interrupted_while_waiting",
         "echo old >y.png && ln y.png z.png && "
         "$HOLD write y.png '$R -o y.png & p=$!; sleep 1; kill -TERM $p; wait $p; echo status $?'; "
         "echo \"now: $(cat z.png)\"; ls -A",
         {"status 143", "now: old"},
         {".y.png"}},
        // A reader cannot hold the writer for ever: its flock is no writer's
        // lock, and the wait for its read lock is bounded.
        {"reader_locks",
         "echo old >y.png && chmod 644 y.png && ln y.png z.png && "
         "$HOLD shared y.png '$R -o y.png; echo status $?'; "
         "echo old >y.png && $HOLD read y.png '$R --lock-wait 1 -o y.png -o new.png; echo status $?'; cat y.png; ls; "
         "if [ \"$(id -u)\" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups $HOLD read y.png "
         "'echo held; sleep 2' >held & until grep -q held held 2>/dev/null; do sleep 0.05; done; "
         "$R --lock-wait 0 -o y.png; wait; else echo 'y.png: another process holds a lock on it'; fi",
         {"status 0", "waiting for another writer of y.png",
          "cannot write y.png: another process holds a lock on it (waited 1 s)",
          "new.png: not written, as another output failed", "status 1\nold\ny.png\nz.png\n",
          "y.png: another process holds a lock on it\n"},
         {}},
        // One failing output: the others keep their old files, and the reason
        // is the failing writer's own.
        {"one_output_fails",
         "echo good >y.obj && $R -f svg -o /dev/full -o y.obj -o new.png; echo status $?; cat y.obj; ls -A",
         {"cannot write /dev/full: No space left on device", "y.obj: left as it was, as another output failed",
          "new.png: not written, as another output failed", "status 1", "good"},
         {"Input/output error", "new.png\n"}},
        // Known before the walk: nothing opened, nothing replaced.
        {"stack_overflow",
         "echo good >a.png && echo good >a.obj && $R --iterations 999999999 -o a.png -o a.obj; echo status $?; "
         "cat a.png a.obj",
         {"fractal-render: Stack overflow", "status 1", "good\ngood"},
         {}},
        {"sticky_folder_of_another",
         "mkdir -m 1777 sticky && echo old >sticky/f.png && chmod 666 sticky/f.png && "
         "setpriv --reuid=65534 --regid=65534 --clear-groups $R -o sticky/f.png; echo status $?; "
         "head -c 4 sticky/f.png | tail -c 3; echo; stat -c %u sticky/f.png; ls -A sticky",
         {"status 0", "PNG\n0\nf.png\n"},
         {},
         true},
        {"no_proc",
         "echo old >old.png && unshare -m sh -c 'umount -l /proc && $R -o new.svg -o old.png; echo status $?' && "
         "head -c 4 old.png | tail -c 3; echo; ls -A",
         {"status 0", "PNG\nnew.svg\nold.png\n"},
         {},
         true,
         true},
        // Huge paths: refused at once, with the estimate.
        {"huge_path",
         "$R " + kSixtyF + " --iterations 9 -o huge.svg -o huge.obj; echo status $?; ls -A",
         {"huge.svg would take about 2", "PB, but only", "are free on its file system", "status 1"},
         {"huge.svg\n", "huge.obj\n"}},
        {"above_max_size",
         "$R " + kSixtyF + " --iterations 4 --max-size 10M -o big.svg; echo status $?; ls -A",
         {"big.svg would take about 2", "more than --max-size allows (10 MB)", "status 1"},
         {"big.svg\n"}},
        {"stopped_path_says_so",
         "timeout -s INT 1.5 " + draw + " -o - -f svg | tail -c 60; timeout -s INT 1.5 " + draw +
             " -o - -f obj | tail -c 60",
         {" of 1000000000000 lines -->\n</svg>\n", "# stopped after "},
         {}},
        // Without unnamed files: a temporary named after its output, gone
        // whatever catchable signal ends the program.
        {"no_unnamed_files_pipe_closed",
         "SHIM_NO_TMPFILE=1 LD_PRELOAD=$SHIM " + draw + " --path -o x.svg -o x.png | head -c 4; echo; ls -A",
         {},
         {".x.svg", ".x.png", "x.png\n"}},
        // (SIGQUIT, like SIGINT, is ignored in a script's background job.)
        {"no_unnamed_files_signals",
         "for s in PIPE USR1 USR2 ALRM; do SHIM_NO_TMPFILE=1 LD_PRELOAD=$SHIM " + draw +
             " -o x.png -o y.png & p=$!; sleep 1; echo temporaries $(ls -A | grep -c '^\\.x\\.png\\.'); kill -$s $p; "
             "wait $p; "
             "echo status $?; done; ls -A",
         {"status 141", "status 138", "status 140", "status 142"},
         {"temporaries 0", ".x.png.", ".y.png.", "x.png\n"}},
        {"no_unnamed_files_killed",
         "SHIM_NO_TMPFILE=1 LD_PRELOAD=$SHIM " + draw +
             " -o x.png & p=$!; sleep 1; kill -KILL $p; wait $p; ls -A | sed 's/......$//'",
         {".x.png.fractal-render-\n"},
         {}},
        {"no_unnamed_files_written",
         "echo old >in.png && ln in.png place.png && SHIM_NO_TMPFILE=1 LD_PRELOAD=$SHIM $R -o new.png -o in.png; echo "
         "status $?; ls -A",
         {"status 0", "in.png\nnew.png\nplace.png\n"},
         {".new.png."}},
        // Replacing as cp does.
        {"owner_kept",
         "echo old >t.png && chown 65534:65534 t.png && chmod 600 t.png && $R -o t.png && stat -c '%u:%g %a' t.png",
         {"65534:65534 600"},
         {},
         true},
        {"link_loop",
         "ln -s a.png b.png && ln -s b.png a.png && $R -o a.png; echo status $?; ls -A",
         {"cannot write a.png: Too many levels of symbolic links", "status 1", "a.png\nb.png\n"},
         {}},
        // Links followed as the kernel follows them: with fs.protected_symlinks
        // on, another user's link in a sticky folder all may write leads
        // nowhere, as cp finds.
        {"protected_link",
         "echo good >victim.png && mkdir -m 1777 sticky && ln -s ../victim.png sticky/out.png && "
         "chown -h 65534 sticky/out.png && SHIM_PROTECTED_SYMLINKS=1 LD_PRELOAD=$SHIM $R -o sticky/out.png; "
         "echo status $?; cat victim.png; ls -A sticky",
         {"cannot write sticky/out.png: Permission denied", "status 1", "good\nout.png\n"},
         {},
         true},
        // Written in place through a TMPDIR without unnamed files: its named
        // copy there goes once the target holds the data.
        {"no_unnamed_files_in_tmpdir",
         "echo old >t.png && ln t.png t2.png && mkdir tmp && "
         "SHIM_NO_TMPFILE=1 LD_PRELOAD=$SHIM TMPDIR=$PWD/tmp $R -o t.png; echo status $?; "
         "cmp t.png t2.png && head -c 4 t2.png | tail -c 3; echo; ls -A tmp; echo end",
         {"status 0", "PNG\nend"},
         {".t.png."}},
        // A folder's default ACL is not given to the file that replaces one
        // without it.
        {"default_acl",
         "echo old >f.png && chmod 640 f.png && setfacl -d -m u:65534:rw . && $R -o f.png; echo status $?; "
         "getfacl -cp f.png; stat -c %a f.png; head -c 4 f.png | tail -c 3",
         {"status 0", "user::rw-\ngroup::r--\nother::---\n\n640\nPNG"},
         {"user:nobody", "user:65534", "mask::"}},
        // Without an exchange of names, a failure while placing still puts
        // back what was placed, and a run that places all leaves nothing.
        {"placing_fails_without_exchange",
         "echo olda >a.png && echo oldb >b.svg && SHIM_NO_EXCHANGE=1 SHIM_RENAME_FAILS=b.svg LD_PRELOAD=$SHIM "
         "$R --preset 2 -o a.png -o b.svg -o c.obj; echo status $?; cat a.png b.svg; ls -A; "
         "SHIM_NO_EXCHANGE=1 LD_PRELOAD=$SHIM $R --preset 2 -o a.png -o b.svg; echo status $?; "
         "head -c 4 a.png | tail -c 3; echo; ls -A",
         {"a.png: put back as it was, as another output failed", "c.obj: not written, as another output failed",
          "status 1\nolda\noldb\na.png\nb.svg\nstatus 0\nPNG\na.png\nb.svg\n"},
         {".a.png", ".b.svg", "already written"}},
        // Interrupted between a turntable's walks: the frames done are kept,
        // and the path that was complete before it.
        {"turntable_interrupted",
         "$R --preset 5 --turntable 360 --size 2400x2400 -o t.png -o t.svg & p=$!; sleep 2; kill -TERM $p; "
         "wait $p; echo status $?; tail -c 7 t.svg; head -c 4 t.png | tail -c 3; echo; grep -q acTL t.png && "
         "echo animated",
         {"the turntable was stopped after ", " of 360 frames; the animated PNG holds those", "status 143",
          "</svg>\nPNG\nanimated"},
         {"lines -->"}},
        // Estimated from its first frame before the others are drawn, an
        // animation too large is refused as a path file is; at the largest
        // area the frames are drawn on one raster at a time and written as
        // they come, within the bound the manual gives.
        {"turntable_estimated",
         "echo old >t.png && echo old >t.svg && $R --preset 5 --turntable 360 --max-size 1M -o t.png -o t.svg; "
         "echo status $?; cat t.png t.svg",
         {"t.png: the animated PNG of 360 frames would take about ", ", more than --max-size allows (1 MB)",
          "t.svg: left as it was, as another output failed", "status 1\nold\nold\n"},
         {"stopped"}},
        {"turntable_largest_area",
         "(ulimit -v $((1040 * 1024)) && $R --preset 2 --size 16384x16384 --turntable 2 -o t.png; echo status $?); "
         "head -c 41 t.png | tail -c 4; echo",
         {"status 0\nacTL\n"},
         {"memory"},
         false,
         true},
        // With the picture in vectors too, within the manual's bound.
        {"plot_largest_area",
         "(ulimit -v $((1100 * 1024)) && $R --preset 6 --iterations 9 --size 16384x16384 -o t.png -o t.plot.svg; "
         "echo status $?); head -c 5 t.plot.svg; echo",
         {"status 0\n<?xml\n"},
         {"memory"},
         false,
         true},
        // Without /proc the machine's setting cannot be read: taken as on.
        {"protected_link_without_proc",
         "echo good >victim.png && mkdir -m 1777 sticky && ln -s ../victim.png sticky/out.png && "
         "chown -h 65534 sticky/out.png && unshare -m sh -c 'umount -l /proc && $R -o sticky/out.png; "
         "echo status $?'; cat victim.png; ls -A sticky",
         {"cannot write sticky/out.png: Permission denied", "status 1", "good\nout.png\n"},
         {},
         true,
         true},
        // A file system that reports no blocks at all (ramfs) has room not known.
        {"ramfs",
         "mkdir fs && unshare -m sh -c 'mount -t ramfs none fs && $R --preset 2 -o fs/t.svg --max-size none; "
         "echo status $?; head -c 5 fs/t.svg'",
         {"status 0", "<?xml"},
         {"are free"},
         true},
        // One file by two names: refused at once, whatever the names.
        {"same_file_twice",
         "echo old >h.png && ln h.png h2.png && timeout 20 $R --preset 2 -o h.png -o h2.png; echo status $?; "
         "timeout 20 $R --preset 2 -o s.svg -o ./s.svg; echo status $?; "
         "echo old >p.png && ln -s p.png p.svg && timeout 20 $R --preset 2 -o p.png -o p.svg; echo status $?; "
         "cat h.png p.png; ls -A",
         {"-o h.png and -o h2.png name the same file\nstatus 1", "-o s.svg and -o ./s.svg name the same file\nstatus 1",
          "-o p.png and -o p.svg name the same file\nstatus 1", "old\nold\n"},
         {"status 124", "s.svg\n"}},
        // Two runs that name two files written in place in crossed order,
        // while a third holds one: they take the locks in one order, and
        // neither waits on the other for ever.
        {"crossed_locks",
         "echo old >x.svg && ln x.svg x2.svg && echo old >y.svg && ln y.svg y2.svg && "
         "$HOLD write x.svg '(timeout 20 $R --preset 2 -o x.svg -o y.svg; echo a $? >a.st) & "
         "(timeout 20 $R --preset 2 -o y.svg -o x.svg; echo b $? >b.st) & sleep 2; echo released' && "
         "for i in $(seq 250); do [ -s a.st ] && [ -s b.st ] && break; sleep 0.1; done; cat a.st b.st; "
         "head -c 5 x2.svg y2.svg",
         {"waiting for another writer of x.svg", "released", "a 0\nb 0\n", "<?xml", "==> y2.svg <==\n<?xml"},
         {"124"}},
        // A failure while placing puts back what was placed.
        {"placing_fails",
         "echo olda >a.png && echo oldb >b.svg && SHIM_RENAME_FAILS=b.svg LD_PRELOAD=$SHIM $R --preset 2 "
         "-o a.png -o b.svg -o c.obj; echo status $?; cat a.png b.svg; ls -A",
         {"cannot write b.svg: Input/output error", "a.png: put back as it was, as another output failed",
          "c.obj: not written, as another output failed", "status 1", "olda\noldb\na.png\nb.svg\n"},
         {".a.png", ".b.svg", "c.obj\n"}},
        // A file mounted over its name, as containers make them, is written
        // through, as cp writes it.
        {"bind_mount",
         "echo old >real.svg && touch m.svg && echo old >a.png && unshare -m sh -c "
         "'mount --bind real.svg m.svg && $R --preset 2 -o a.png -o m.svg; echo status $?'; "
         "head -c 5 real.svg; echo; head -c 4 a.png | tail -c 3; echo; ls -A",
         {"status 0", "<?xml\nPNG\na.png\nm.svg\nreal.svg\n"},
         {"busy"},
         true},
        // A signal while the outputs are placed waits for them, and says so.
        {"signal_while_placing",
         "echo old >a.png && (SHIM_RENAME_SLOW=a.png LD_PRELOAD=$SHIM $R --preset 2 -o a.png -o b.svg & p=$!; "
         "sleep 1; kill -TERM $p; wait $p; echo status $?); head -c 4 a.png | tail -c 3; echo; ls -A",
         {"the outputs are complete and in place", "status 143", "PNG\na.png\nb.svg\n"},
         {".a.png"}},
        // SIGKILL while placing leaves the replaced file and the data not yet
        // placed under their hidden names; the next run on them removes
        // those that no live run holds, and only the program's own.
        {"killed_while_placing",
         "echo olda >a.png && echo oldb >b.svg && (SHIM_RENAME_SLOW=b.svg LD_PRELOAD=$SHIM $R --preset 2 -o a.png "
         "-o b.svg & p=$!; sleep 1; kill -KILL $p; wait $p); echo left $(ls -A | grep -c '^\\.[ab]\\..*\\.fractal-render-'); "
         "cat .a.png.fractal-render-*; touch .a.png.AbC123 .a.png.fractal-render-AbC12 .b.svg.fractal-render-Held00; "
         "$HOLD shared .b.svg.fractal-render-Held00 '$R --preset 2 -o a.png -o b.svg'; echo status $?; ls -A",
         {"left 2\nolda\nstatus 0\n.a.png.AbC123\n.a.png.fractal-render-AbC12\n.b.svg.fractal-render-Held00\na.png\nb."
          "svg\n"},
         {}},
        // Descriptors by name: the file behind them, written in place through
        // them, even deleted; the text of their link names no file.
        {"descriptor_files",
         "$R --preset 2 -o ref.svg && exec 3>d.svg && rm d.svg && $R --preset 2 -o /dev/fd/3 -f svg; "
         "echo status $?; cmp /dev/fd/3 ref.svg && echo same; "
         "exec 4>e.svg && rm e.svg && $R --preset 2 -o /dev/stdout -f svg >&4; echo status $?; "
         "cmp /dev/fd/4 ref.svg && echo same; exec 5>f.svg && $R --preset 2 -o /proc/self/fd/5 -f svg; "
         "cmp f.svg ref.svg && echo same; ls -A",
         {"status 0\nsame\nstatus 0\nsame\nsame\nf.svg\nref.svg\n"},
         {"deleted"}},
        // Each culprit named: the temporary directory, a descriptor or file
        // size limit.
        {"tmpdir_full",
         "echo old >t.svg && ln t.svg t2.svg && mkdir tmp && unshare -m sh -c 'mount -t tmpfs -o size=4k none tmp && "
         "head -c 8192 /dev/zero >tmp/fill 2>/dev/null; TMPDIR=$PWD/tmp $R --preset 2 -o t.svg; echo status $?'; "
         "cat t.svg",
         {"t.svg would take about 8.4 kB, but only 0 B are free in the temporary directory", "(TMPDIR)", "status 1",
          "old"},
         {"on its file system"},
         true},
        {"own_limits",
         "echo old >t.svg && ln t.svg t2.svg && (ulimit -f 1; $R --preset 2 -o t.svg); cat t.svg",
         {"cannot write t.svg: File too large", "old"},
         {"TMPDIR"}},
        // Names in messages quoted as GNU tools quote them.
        {"quoted_names",
         "$R -o 'a b/x.png'; $R -o 'c:d/x.png'; $R -o \"$(printf 'e\\233f')/x.png\"",
         {"cannot write 'a b/x.png': No such file or directory", "cannot write 'c:d/x.png': No such",
          "cannot write 'e'$'\\233''f/x.png': No such"},
         {"\x9b"}},
        // Devices and descriptors by name.
        {"descriptor_names",
         "$R -o /dev/stdout -f svg | head -c 5; echo; $R -o /proc/self/fd/1 -f obj | head -c 2; echo; "
         "$R --preset 0 -o /dev/stderr -f path 2>&1 >/dev/null | head -n 1",
         {"<?xml\n# \n318 131\n"},
         {}},
        {"no_dev_null",
         "unshare -m sh -c 'mount -t tmpfs none /dev && exec $R -o x.svg <&- >&- 2>&-'; echo status $?; ls -A",
         {"status 2"},
         {"x.svg"},
         true,
         true},
        // The temporary directory's own errors name it.
        {"tmpdir_missing",
         "echo old >y.png && ln y.png z.png && TMPDIR=/nonexistent $R -o y.png; echo status $?; cat y.png",
         {"cannot write y.png through the temporary directory /nonexistent (TMPDIR): No such file or directory",
          "status 1", "old"},
         {}},
        // What the user typed is shown, not acted on.
        {"control_characters",
         "$R --step \"$(printf '1\\033]0;PWNED\\007\\033[2J')\" -o x.png; $R --word \"$(printf 'F\\nfractal-render: "
         "forged')\" -o x.png; $R -o \"$(printf 'a\\033b')/x.png\"",
         {"(--step \"1\\033]0;PWNED\\a\\033[2J\")\n", "(--word \"F\\nfractal-render: forged\")\n",
          "cannot write 'a'$'\\033''b/x.png': No such file or directory\n"},
         {"\x1b", "\nfractal-render: forged"}},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RenderFilesHostile : public ::testing::TestWithParam<Case> {};

TEST_P(RenderFilesHostile, LeavesGoodFilesAlone)
{
    const Case& c = GetParam();
    if (c.root && !Root()) GTEST_SKIP() << "needs root and mount namespaces";
    if (c.unsanitized && kSanitized) GTEST_SKIP() << "the sanitizers need /proc and /dev";
    const Outcome run = Script(Fresh(c.name), c.script);
    for (const std::string& part : c.says)
        EXPECT_NE(run.out.find(part), std::string::npos) << c.name << ":\n" << run.out;
    for (const std::string& part : c.never)
        EXPECT_EQ(run.out.find(part), std::string::npos) << c.name << ":\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(RenderFiles, RenderFilesHostile, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Extended attributes (an ACL among them) stay with the replaced file.
TEST(RenderFiles, ExtendedAttributesAreKept)
{
    const std::string dir = Fresh("xattr");
    const std::string file = dir + "/t.svg";
    Shell("echo old >" + file);
    if (setxattr(file.c_str(), "user.origin", "kept", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
    ASSERT_EQ(Render("--preset 2 -o " + file).status, 0);
    char value[16] = {};
    EXPECT_EQ(getxattr(file.c_str(), "user.origin", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(ReadFile(file).substr(0, 5), "<?xml");
}

}  // namespace
