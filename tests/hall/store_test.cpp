// The hall of fame's file: where it lives, the locked update, a file kept
// aside, and (on POSIX) many processes at once and kills at any moment.
#include "hall/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "files/safe_file.h"
#include "support/scratch.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kSlash = '\\';
#else
constexpr char kSlash = '/';
#endif

HallEntry result(const std::string& name, std::int64_t profit = 0) {
    HallEntry e;
    e.name = name;
    e.goal = 50;
    e.startCash = 750;
    e.finalCash = 750 + profit;
    e.endedAt = 1704067200;
    e.seed = 7;
    return e;
}

std::vector<std::string> names(const std::vector<HallEntry>& hall) {
    std::vector<std::string> out;
    for (const HallEntry& e : hall) out.push_back(e.name);
    return out;
}

// A folder of its own per test, the hall named in it; the variables the
// default place depends on are put back afterwards.
class HallStore : public ::testing::Test {
  protected:
    std::string in(const std::string& name) const { return folder.in(name); }

    ScratchFolder folder;
    const std::string file = folder.in("hall.txt");
    ScopedVariable named{kHallVariable, file};
    ScopedVariable data{"XDG_DATA_HOME", ""};
    ScopedVariable home{"HOME", ""};
    ScopedVariable local{"LOCALAPPDATA", ""};
    const HallPlace place = hallPlace();
};

TEST_F(HallStore, EachResultGoesInAndReadsBack) {
    EXPECT_EQ(place.file, file);
    EXPECT_EQ(place.folder, "");  // a file named for us: its folder is not made
    HallRead none = readHall(place);
    EXPECT_TRUE(none.ok) << none.why;
    EXPECT_TRUE(none.hall.empty());

    HallRecord last;
    for (const HallEntry& e : {result("middle", 50), result("top", 90), result("low", -5)}) {
        last = recordResult(place, e, 1704067200);
        ASSERT_TRUE(last.recorded) << last.why;
        EXPECT_EQ(last.keptAside, "");
    }
    EXPECT_EQ(names(last.hall), (std::vector<std::string>{"top", "middle", "low"}));
    HallRead back = readHall(place);
    ASSERT_TRUE(back.ok) << back.why;
    EXPECT_EQ(names(back.hall), names(last.hall));
    EXPECT_EQ(readWhole(file), hallText(back.hall));
    // The hall and its lock; the new file was renamed into place.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"hall.txt", "hall.txt.lock"}));
}

// Never overwritten: kept aside, byte for byte, under a name with the time
// in it, and a new hall begun.
TEST_F(HallStore, AnUnreadableFileIsKeptAsideAndANewOneBegun) {
    const std::string damaged = "squeezeborough hall of fame, version 1\nnot a result\n";
    writeWhole(file, damaged);
    HallRead read = readHall(place);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.why, file + " cannot be read: line 2: too few fields");
    EXPECT_EQ(readWhole(file), damaged);  // reading leaves it be

    HallRecord record = recordResult(place, result("Zed"), 1704067200);
    ASSERT_TRUE(record.recorded) << record.why;
    EXPECT_EQ(record.keptAside, file + ".unreadable-20240101-000000");
    EXPECT_EQ(record.unreadable, "line 2: too few fields");
    EXPECT_EQ(readWhole(record.keptAside), damaged);
    EXPECT_EQ(names(record.hall), std::vector<std::string>{"Zed"});
    EXPECT_EQ(names(readHall(place).hall), std::vector<std::string>{"Zed"});

    // Again within the same second: a name of its own.
    const std::string huge(2 << 20, 'x');
    writeWhole(file, huge);
    record = recordResult(place, result("Ann"), 1704067200);
    ASSERT_TRUE(record.recorded) << record.why;
    EXPECT_EQ(record.keptAside, file + ".unreadable-20240101-000000-2");
    EXPECT_EQ(record.unreadable, "it is far larger than a hall of fame");
    EXPECT_TRUE(readWhole(record.keptAside) == huge);
    EXPECT_EQ(readWhole(file + ".unreadable-20240101-000000"), damaged);
}

TEST_F(HallStore, ANameThatIsNoPlainFileIsLeftAlone) {
    fs::create_directory(file);
    HallRecord record = recordResult(place, result("Zed"), 1704067200);
    EXPECT_FALSE(record.recorded);
    EXPECT_NE(record.why.find(file), std::string::npos) << record.why;
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(readHall(place).ok);

    setVariable(kHallVariable, in("no such folder") + kSlash + "hall.txt");
    record = recordResult(hallPlace(), result("Zed"), 1704067200);
    EXPECT_FALSE(record.recorded);
    EXPECT_EQ(record.why.rfind("cannot open " + in("no such folder"), 0), 0u) << record.why;
}

// Where the player's data lives: made on the first record, folders and all.
TEST_F(HallStore, TheDefaultPlaceIsTheUsersDataFolder) {
    setVariable(kHallVariable, "");
#ifdef _WIN32
    setVariable("LOCALAPPDATA", in("Local"));
    HallPlace found = hallPlace();
    EXPECT_EQ(found.folder, in("Local") + "\\squeezeborough");
    EXPECT_EQ(found.file, in("Local") + "\\squeezeborough\\hall-of-fame.txt");
    HallRecord record = recordResult(found, result("Zed"), 1704067200);
    ASSERT_TRUE(record.recorded) << record.why;
    EXPECT_TRUE(fs::exists(found.file));

    setVariable("LOCALAPPDATA", "");
    found = hallPlace();
    EXPECT_EQ(found.file, "");
    EXPECT_EQ(found.why, "no folder for it: LOCALAPPDATA is not set");
#else
    setVariable("XDG_DATA_HOME", in("data/deeper"));
    setVariable("HOME", in("home"));
    HallPlace found = hallPlace();
    EXPECT_EQ(found.folder, in("data/deeper/squeezeborough"));
    EXPECT_EQ(found.file, in("data/deeper/squeezeborough/hall-of-fame.txt"));
    HallRecord record = recordResult(found, result("Zed"), 1704067200);
    ASSERT_TRUE(record.recorded) << record.why;
    EXPECT_TRUE(fs::exists(found.file));
    struct stat made {};
    ASSERT_EQ(stat(found.folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);  // as the XDG rules ask

    // A relative XDG_DATA_HOME is ignored; then ~/.local/share.
    for (const char* data : {"", "relative/data"}) {
        setVariable("XDG_DATA_HOME", data);
        found = hallPlace();
        EXPECT_EQ(found.file, in("home/.local/share/squeezeborough/hall-of-fame.txt")) << data;
    }
    ASSERT_TRUE(recordResult(found, result("Zed"), 1704067200).recorded);
    EXPECT_TRUE(fs::exists(in("home/.local/share/squeezeborough/hall-of-fame.txt")));

    setVariable("HOME", "");
    found = hallPlace();
    EXPECT_EQ(found.file, "");
    EXPECT_EQ(found.why, "no home folder: neither HOME nor XDG_DATA_HOME is set");
    record = recordResult(found, result("Zed"), 1704067200);
    EXPECT_FALSE(record.recorded);
    EXPECT_EQ(record.why, found.why);
#endif
}

// A step of the write that fails (a full or failing disk) counts as not
// recorded, says which file and why, and leaves the old hall as it was
// with nothing new beside it.
TEST_F(HallStore, AFailedStepOfTheWriteIsNotRecordedAndLeavesNothingBehind) {
    ASSERT_TRUE(recordResult(place, result("first"), 1704067200).recorded);
    const std::string before = readWhole(file);
    struct Case {
        FileStep step;
        std::string why;
    };
#ifdef _WIN32
    const std::string error = "";  // the system's words differ; only the start is checked
#else
    const std::string error = "Input/output error";
#endif
    for (const Case& c : {Case{FileStep::Write, "cannot write " + file + ".new: " + error},
                          Case{FileStep::Flush, "cannot write " + file + ".new: " + error},
                          Case{FileStep::Close, "cannot write " + file + ".new: " + error},
                          Case{FileStep::Rename,
                               "cannot put " + file + ".new in place of " + file + ": " + error}}) {
        failNextFileStep(c.step);
        HallRecord record = recordResult(place, result("second", 10), 1704067200);
        EXPECT_FALSE(record.recorded) << c.why;
        EXPECT_EQ(record.why.rfind(c.why, 0), 0u) << record.why;
        EXPECT_EQ(readWhole(file), before) << c.why;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"hall.txt", "hall.txt.lock"})) << c.why;
    }
}

#ifndef _WIN32
// A lock that cannot be taken leaves the hall unwritten, and says why; a
// hall that cannot be read likewise.
TEST_F(HallStore, ALockOrAReadThatFailsIsNotRecordedAndSaysWhy) {
    ASSERT_TRUE(recordResult(place, result("first"), 1704067200).recorded);
    const std::string before = readWhole(file);
    struct Case {
        FileStep step;
        std::string why;
    };
    for (const Case& c : {Case{FileStep::Lock, "cannot lock " + file + ".lock: Input/output error"},
                          Case{FileStep::Read, "cannot read " + file + ": Input/output error"}}) {
        failNextFileStep(c.step);
        HallRecord record = recordResult(place, result("second", 10), 1704067200);
        EXPECT_FALSE(record.recorded) << c.why;
        EXPECT_EQ(record.why, c.why);
        EXPECT_EQ(readWhole(file), before) << c.why;
    }
}
#endif

// A result of a run recorded again (a resumed run passing its end) is
// taken as recorded, with the hall as it stands, and the file is not
// written again; another game of the run goes in.
TEST_F(HallStore, TheSameResultRecordedAgainChangesNothing) {
    HallEntry kept = result("kept", 20);
    kept.run = "001704067200-7";
    ASSERT_TRUE(recordResult(place, kept, 1704067200).recorded);
    const std::string before = readWhole(file);
    const auto written = fs::last_write_time(file);
    kept.endedAt += 60;
    HallRecord again = recordResult(place, kept, 1704067260);
    EXPECT_TRUE(again.recorded) << again.why;
    EXPECT_EQ(names(again.hall), std::vector<std::string>{"kept"});
    EXPECT_EQ(readWhole(file), before);
    EXPECT_EQ(fs::last_write_time(file), written);
    kept.game = 2;
    ASSERT_TRUE(recordResult(place, kept, 1704067260).recorded);
    EXPECT_EQ(readHall(place).hall.size(), 2u);
}

// The rename reaches the disk with the folder that holds the file, not
// the folder the game was started in.
TEST_F(HallStore, TheFolderFlushedIsTheOneThatHoldsTheFile) {
    ScratchFolder elsewhere;
    const fs::path started = fs::current_path();
    fs::current_path(elsewhere.path());
    HallRecord record = recordResult(place, result("Zed"), 1704067200);
    fs::current_path(started);
    ASSERT_TRUE(record.recorded) << record.why;
#ifndef _WIN32
    EXPECT_EQ(lastFlushedFolder(), folder.path());
#endif
}

#ifndef _WIN32

// Runs body in a child process; returns its wait status.
template <typename Body>
int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

// A write that fails half way (here: past the largest file allowed, as on
// a full disk) leaves the old file as it was, and no new file about.
TEST_F(HallStore, AWriteThatFailsLeavesTheOldFileWhole) {
    ASSERT_TRUE(recordResult(place, result("first"), 1704067200).recorded);
    const std::string before = readWhole(file);
    int status = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{before.size() + 10, before.size() + 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        HallRecord record = recordResult(place, result("second"), 1704067200);
        bool told = record.why == "cannot write " + file + ".new: File too large";
        return !record.recorded && told ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readWhole(file), before);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"hall.txt", "hall.txt.lock"}));
}

// A planted link or FIFO in place of each file the game writes leaves
// what the link names untouched (made or not), never holds the game up,
// and the player is told why the result was not recorded.
TEST_F(HallStore, WhatOthersPlantInPlaceOfItsFilesIsNeverWrittenThrough) {
    struct Case {
        std::string name;  // where it is planted
        bool fifo;
        bool targetExists;
        std::string why;  // how the reason starts
    };
    const std::vector<Case> cases = {
        {"hall.txt.new", false, true,
         "cannot write " + file + ".new: a symbolic link has that name"},
        {"hall.txt.new", false, false,
         "cannot write " + file + ".new: a symbolic link has that name"},
        {"hall.txt.new", true, false, "cannot write " + file + ".new: a FIFO has that name"},
        {"hall.txt.lock", false, true, "cannot lock " + file + ".lock: it is a symbolic link"},
        {"hall.txt.lock", false, false, "cannot lock " + file + ".lock: it is a symbolic link"},
        {"hall.txt.lock", true, false, "cannot lock " + file + ".lock: it is not a plain file"},
        {"hall.txt", false, true, file + " is a symbolic link, not a plain file"},
        {"hall.txt", true, false, file + " is not a plain file"},
    };
    for (const Case& c : cases) {
        ScratchFolder shared;
        const std::string hall = shared.in("hall.txt");
        const std::string target = shared.in("player.txt");
        if (c.targetExists) writeWhole(target, "the player's own\n");
        if (c.fifo) {
            ASSERT_EQ(mkfifo(shared.in(c.name).c_str(), 0666), 0);
        } else {
            ASSERT_EQ(symlink(target.c_str(), shared.in(c.name).c_str()), 0);
        }
        setVariable(kHallVariable, hall);
        const HallPlace there = hallPlace();
        std::string expected = c.why;
        const std::string ours = file;
        for (std::size_t at; (at = expected.find(ours)) != std::string::npos;)
            expected.replace(at, ours.size(), hall);
        int status = inChild([&] {
            alarm(10);  // a wait on the FIFO fails the case
            HallRecord record = recordResult(there, result("Zed"), 1704067200);
            if (record.recorded || record.why != expected) {
                std::cerr << c.name << ": " << record.why << "\n";
                return 1;
            }
            return 0;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " " << status;
        if (c.targetExists) {
            EXPECT_EQ(readWhole(target), "the player's own\n") << c.name;
        } else {
            EXPECT_FALSE(fs::exists(target)) << c.name << ": the link's target was made";
        }
    }
}

// A hall that exists but that the player may not read is left as it is:
// it may be a good hall, and it is neither kept aside nor replaced. Run as
// the user nobody when the tests run as root, who may read anything.
TEST_F(HallStore, AFileThePlayerMayNotReadIsLeftAsItIs) {
    constexpr uid_t kNobody = 65534;
    ASSERT_TRUE(recordResult(place, result("first"), 1704067200).recorded);
    const std::string before = readWhole(file);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(in("hall.txt.lock").c_str(), kNobody, kNobody), 0);
    }
    int status = inChild([&] {
        if (asRoot && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 2;
        HallRecord record = recordResult(place, result("second", 10), 1704067200);
        bool told = record.why == "cannot read " + file + ": Permission denied";
        return !record.recorded && told && record.keptAside.empty() ? 0 : 1;
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become nobody";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    chmod(file.c_str(), 0644);
    EXPECT_EQ(readWhole(file), before);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"hall.txt", "hall.txt.lock"}));
}

// A shared folder anyone may write to without the sticky bit is refused
// before anything is written there.
TEST_F(HallStore, AFolderAnyoneMayChangeFilesInIsRefused) {
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    HallRecord record = recordResult(place, result("Zed"), 1704067200);
    EXPECT_FALSE(record.recorded);
    EXPECT_EQ(record.why, "anyone may change the files in " + folder.path() +
                              " (it is writable by all, without the sticky bit)");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
    ASSERT_EQ(chmod(folder.path().c_str(), 01777), 0);
    EXPECT_TRUE(recordResult(place, result("Zed"), 1704067200).recorded);
}

// Twenty games ending at the same moment, each its own process, all let
// go at once: all twenty are recorded.
TEST_F(HallStore, TwentyGamesEndingTogetherAreAllRecorded) {
    constexpr int kGames = 20;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char byte;
            while (read(go[0], &byte, 1) < 0) {
            }  // held here until the pipe closes
            HallRecord record = recordResult(place, result(std::to_string(i), i), 1704067200);
            _exit(record.recorded ? 0 : 1);
        }
        games.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // all go
    for (pid_t pid : games) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    HallRead read = readHall(place);
    ASSERT_TRUE(read.ok) << read.why;
    std::vector<std::string> expected;
    for (int i = kGames - 1; i >= 0; --i) expected.push_back(std::to_string(i));  // best first
    EXPECT_EQ(names(read.hall), expected);
}

// SIGKILL at random moments while results are recorded, one after
// another: the file always reads back whole, with every result that was
// done when the kill came. A game tells (a byte on a pipe) before each
// result; the kill comes at a random one of them, after a random spin.
TEST(HallStoreKills, KilledAtAnyMomentWhileRecordingLeavesTheOldFileOrTheNew) {
    // In memory when the system has it: a kill is a kill on any file
    // system, and many trials then take a second, not waits for the disk.
    std::error_code ignored;
    ScratchFolder folder(fs::is_directory("/dev/shm", ignored) ? "/dev/shm" : "");
    const std::string file = folder.in("hall.txt");
    ScopedVariable named(kHallVariable, file);
    const HallPlace place = hallPlace();
    constexpr int kTrials = 200;
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    int cutMidWrite = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        fs::remove(file, ignored);
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(told[0]);
            for (int k = 0;; ++k) {
                if (write(told[1], "k", 1) != 1) _exit(1);
                recordResult(place, result(std::to_string(k)), 1704067200);
            }
        }
        close(told[1]);
        const int target = static_cast<int>(random() % 4);
        const long spin = static_cast<long>(random() % 1000000);
        int started = -1;
        char byte;
        while (started < target && read(told[0], &byte, 1) == 1) ++started;
        for (volatile long i = 0; i < spin; i = i + 1) {
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(told[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial;
        if (fs::exists(file + ".new")) ++cutMidWrite;

        HallRead read = readHall(place);
        ASSERT_TRUE(read.ok) << "trial " << trial << ": " << read.why;
        // Every result done before the kill came, in the order they came
        // (equal results keep their order), and nothing else.
        ASSERT_GE(static_cast<int>(read.hall.size()), target) << "trial " << trial;
        for (std::size_t k = 0; k < read.hall.size(); ++k)
            ASSERT_EQ(read.hall[k].name, std::to_string(k)) << "trial " << trial;
    }
    // Not a pass condition (it depends on timing), but it shows where the
    // kills fell.
    std::cout << "kills that left a new file half done: " << cutMidWrite << " of " << kTrials
              << "\n";
}

#endif

}  // namespace
