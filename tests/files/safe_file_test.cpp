// The safe-file layer on its own: a journal-style file that only grows,
// planted links and FIFOs in place of each name it makes, folders others
// may change, and no descriptor left open on any way out.
#include "files/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

TEST(SafeFile, TheFolderOfAFile) {
    struct Case {
        std::string file, folder;
    };
    const char s = kPathSlash;
    for (const Case& c :
         std::vector<Case>{{"hall.txt", "."},
                           {std::string(1, s) + "hall.txt", std::string(1, s)},
                           {std::string("a") + s + "b" + s + "c.txt", std::string("a") + s + "b"}})
        EXPECT_EQ(folderOf(c.file), c.folder) << c.file;
}

TEST(SafeFile, AFileThatGrowsKeepsEachPieceAndIsBusyWhileOpen) {
    ScratchFolder folder;
    const std::string path = folder.in("game.journal");
    std::string why;
    AppendFile journal;
    ASSERT_TRUE(journal.create(path, why)) << why;
    ASSERT_TRUE(journal.append("one\n", why)) << why;
    ASSERT_TRUE(journal.append("two\n", why)) << why;
    EXPECT_EQ(readWhole(path), "one\ntwo\n");

    // Made afresh only: a second create of the same name fails.
    AppendFile again;
    EXPECT_FALSE(again.create(path, why));
    // Held by the first while it is open; free once it is closed.
    bool busy = false;
    EXPECT_FALSE(again.openExisting(path, busy, why));
    EXPECT_TRUE(busy) << why;
    journal.close();
    ASSERT_TRUE(again.openExisting(path, busy, why)) << why;
    EXPECT_FALSE(busy);
    ASSERT_TRUE(again.append("three\n", why)) << why;
    EXPECT_EQ(readWhole(path), "one\ntwo\nthree\n");

    // A piece that does not reach the disk is told.
    for (FileStep step : {FileStep::Write, FileStep::Flush}) {
        failNextFileStep(step);
        EXPECT_FALSE(again.append("four\n", why));
        EXPECT_FALSE(why.empty());
    }
    again.close();
    EXPECT_FALSE(again.append("five\n", why));
}

#ifndef _WIN32

std::size_t openDescriptors() {
    std::size_t count = 0;
    DIR* listing = opendir("/proc/self/fd");
    while (listing && readdir(listing)) ++count;
    if (listing) closedir(listing);
    return count;
}

// Runs body in a child with 10 s to finish, so that an open that waits
// on a FIFO fails the test instead of holding it up; the child's status.
template <typename Body>
int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        _exit(body() ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

bool passed(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What someone else may leave under a name the game is about to make.
enum class Planted { LinkToFile, LinkToNothing, Fifo, HardLink };

const char* nameOf(Planted p) {
    switch (p) {
        case Planted::LinkToFile:
            return "a link to a file";
        case Planted::LinkToNothing:
            return "a link to no file";
        case Planted::Fifo:
            return "a FIFO";
        case Planted::HardLink:
            return "a hard link";
    }
    return "";
}

// Plants p at name; the player's file (target) is made first unless the
// link is to point nowhere.
void plant(Planted p, const std::string& name, const std::string& target) {
    if (p != Planted::LinkToNothing) writeWhole(target, "the player's own text\n");
    switch (p) {
        case Planted::LinkToFile:
        case Planted::LinkToNothing:
            ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
            break;
        case Planted::Fifo:
            ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
            break;
        case Planted::HardLink:
            ASSERT_EQ(link(target.c_str(), name.c_str()), 0);
            break;
    }
}

void expectTargetUntouched(Planted p, const std::string& target) {
    if (p == Planted::LinkToNothing) {
        EXPECT_FALSE(fs::exists(target)) << nameOf(p) << ": the game made the link's target";
    } else {
        EXPECT_EQ(readWhole(target), "the player's own text\n") << nameOf(p);
    }
}

const Planted kPlanted[] = {Planted::LinkToFile, Planted::LinkToNothing, Planted::Fifo,
                            Planted::HardLink};

TEST(SafeFile, AGrowingFileIsNeverMadeThroughWhatOthersPlanted) {
    for (Planted p : kPlanted) {
        ScratchFolder folder;
        const std::string path = folder.in("game.journal");
        const std::string target = folder.in("player.txt");
        plant(p, path, target);
        int status = inChild([&] {
            std::string why;
            AppendFile journal;
            bool busy = false;
            bool refused = !journal.create(path, why) && !why.empty() &&
                           !journal.openExisting(path, busy, why) && !busy;
            return refused && why.find(path) != std::string::npos;
        });
        EXPECT_TRUE(passed(status)) << nameOf(p) << ": status " << status;
        expectTargetUntouched(p, target);
    }
}

TEST(SafeFile, ANewFileInPlaceOfAnotherIsNeverWrittenThroughWhatOthersPlanted) {
    for (Planted p : kPlanted) {
        ScratchFolder folder;
        const std::string path = folder.in("hall.txt");
        const std::string target = folder.in("player.txt");
        writeWhole(path, "old\n");
        plant(p, path + ".new", target);
        int status = inChild([&] {
            std::string why;
            return !replaceFile(path, "new\n", why) &&
                   why.find(path + ".new: ") != std::string::npos &&
                   why.find(" has that name") != std::string::npos;
        });
        EXPECT_TRUE(passed(status)) << nameOf(p) << ": status " << status;
        expectTargetUntouched(p, target);
        EXPECT_EQ(readWhole(path), "old\n") << nameOf(p);
    }
}

TEST(SafeFile, ALockIsNeverTakenThroughWhatOthersPlanted) {
    for (Planted p : {Planted::LinkToFile, Planted::LinkToNothing, Planted::Fifo}) {
        ScratchFolder folder;
        const std::string path = folder.in("hall.txt.lock");
        const std::string target = folder.in("player.txt");
        plant(p, path, target);
        int status = inChild([&] {
            std::string why;
            FileLock lock;
            return !lock.take(path, why) && why.rfind("cannot lock " + path + ": ", 0) == 0;
        });
        EXPECT_TRUE(passed(status)) << nameOf(p) << ": status " << status;
        expectTargetUntouched(p, target);
    }
}

// What a game cut off while writing left behind is the player's own: it
// is cleared, and the new text goes in.
TEST(SafeFile, ANewFileLeftByAGameCutOffIsReplaced) {
    ScratchFolder folder;
    const std::string path = folder.in("hall.txt");
    writeWhole(path + ".new", "half writ");
    std::string why;
    ASSERT_TRUE(replaceFile(path, "whole\n", why)) << why;
    EXPECT_EQ(readWhole(path), "whole\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"hall.txt"});
}

TEST(SafeFile, ReadingANameThatIsNoPlainFileRefusesItAndLeavesNothingOpen) {
    ScratchFolder folder;
    writeWhole(folder.in("target"), "text\n");
    ASSERT_EQ(mkfifo(folder.in("fifo").c_str(), 0666), 0);
    fs::create_directory(folder.in("folder"));
    ASSERT_EQ(symlink(folder.in("target").c_str(), folder.in("link").c_str()), 0);
    for (const char* name : {"fifo", "folder", "link"}) {
        // In a child: a read that waits on the FIFO must not hold up the tests.
        int status = inChild([&] {
            const std::size_t before = openDescriptors();
            std::string text, why;
            bool refused = readFile(folder.in(name), 100, text, why) == Found::Failed &&
                           why.find(folder.in(name)) != std::string::npos;
            return refused && openDescriptors() == before;
        });
        EXPECT_TRUE(passed(status)) << name << ": status " << status;
    }
    const std::size_t before = openDescriptors();
    std::string text, why;
    EXPECT_EQ(readFile(folder.in("missing"), 100, text, why), Found::Missing);
    EXPECT_EQ(readFile(folder.in("target"), 100, text, why), Found::Read);
    EXPECT_EQ(text, "text\n");
    EXPECT_EQ(openDescriptors(), before);
}

// A step that fails (a full or failing disk) says why and leaves nothing
// behind: a new growing file whose lock fails is taken away again, a lock
// or a read that fails is told; a file with a second name is no journal
// of the game's, and leaves no descriptor open.
TEST(SafeFile, AStepThatFailsSaysWhyAndLeavesNothingBehind) {
    ScratchFolder folder;
    std::string why;
    AppendFile journal;
    failNextFileStep(FileStep::Lock);
    EXPECT_FALSE(journal.create(folder.in("a.journal"), why));
    EXPECT_EQ(why, "cannot lock " + folder.in("a.journal") + ": Input/output error");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});

    FileLock lock;
    failNextFileStep(FileStep::Lock);
    EXPECT_FALSE(lock.take(folder.in("hall.lock"), why));
    EXPECT_EQ(why, "cannot lock " + folder.in("hall.lock") + ": Input/output error");
    ASSERT_TRUE(lock.take(folder.in("hall.lock"), why)) << why;
    lock.drop();

    writeWhole(folder.in("text"), "text\n");
    std::string text;
    failNextFileStep(FileStep::Read);
    EXPECT_EQ(readFile(folder.in("text"), 100, text, why), Found::Failed);
    EXPECT_EQ(why, "cannot read " + folder.in("text") + ": Input/output error");

    ASSERT_EQ(link(folder.in("text").c_str(), folder.in("second").c_str()), 0);
    const std::size_t before = openDescriptors();
    for (int scan = 0; scan < 3; ++scan) {
        bool busy = true;
        EXPECT_FALSE(journal.openExisting(folder.in("text"), busy, why));
        EXPECT_FALSE(busy);
        EXPECT_EQ(why, folder.in("text") +
                           " is a file with other names (a hard link), not one of the game's own");
    }
    EXPECT_EQ(openDescriptors(), before);
}

// Cut at a step, nothing reaches the disk from there on: the steps before
// it were made, that one and the rest not.
TEST(SafeFile, ACutStopsEveryStepFromItsOwnOn) {
    std::string why;
    const long steps = 6;  // open, write, flush, close, rename, the folder's flush
    for (long cut = 1; cut <= steps + 1; ++cut) {
        ScratchFolder folder;
        writeWhole(folder.in("a.txt"), "one\n");
        cutAtFileStep(cut);
        const bool replaced = replaceFile(folder.in("a.txt"), "two\n", why);
        cutAtFileStep(0);
        EXPECT_EQ(replaced, cut > 5) << cut;
        // Up to the rename the old text stays, and the new file made stays too.
        EXPECT_EQ(readWhole(folder.in("a.txt")), cut <= 5 ? "one\n" : "two\n") << cut;
        EXPECT_EQ(folder.names().size(), cut == 1 || cut > 5 ? 1u : 2u) << cut;
    }
}

TEST(SafeFile, AFolderOthersMayChangeFilesInIsRefused) {
    ScratchFolder folder;
    struct Case {
        mode_t mode;
        bool safe;
    };
    for (const Case& c : {Case{0755, true}, Case{0700, true}, Case{01777, true}, Case{0777, false},
                          Case{0773, false}}) {
        ASSERT_EQ(chmod(folder.path().c_str(), c.mode), 0);
        std::string why;
        EXPECT_EQ(folderIsSafe(folder.path(), false, why), c.safe) << std::oct << c.mode;
        if (!c.safe) {
            EXPECT_EQ(why, "anyone may change the files in " + folder.path() +
                               " (it is writable by all, without the sticky bit)");
        }
    }
    chmod(folder.path().c_str(), 0755);
    std::string why;
    writeWhole(folder.in("file"), "");
    EXPECT_FALSE(folderIsSafe(folder.in("file"), false, why));
    EXPECT_EQ(why, folder.in("file") + " is not a folder");
    EXPECT_FALSE(folderIsSafe(folder.in("missing"), false, why));
    EXPECT_EQ(why.rfind("cannot open " + folder.in("missing") + ": ", 0), 0u) << why;
    EXPECT_TRUE(folderIsSafe(folder.path(), true, why)) << why;
    if (geteuid() == 0) {  // another owner, as root can make it
        ASSERT_EQ(chown(folder.path().c_str(), 65534, 65534), 0);
        EXPECT_TRUE(folderIsSafe(folder.path(), false, why)) << why;
        EXPECT_FALSE(folderIsSafe(folder.path(), true, why));
        EXPECT_EQ(why, "the folder " + folder.path() + " belongs to another user");
    }
}

#endif

}  // namespace
