// A game kept as its answers: the text of a journal, a game cut off at
// every answer of its third day and resumed to the same screen and the
// same end, and a journal that cannot be written never stopping a game.
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/startup.h"
#include "files/safe_file.h"
#include "hall/results.h"
#include "hall/store.h"
#include "support/harness.h"
#include "support/scratch.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST(JournalText, AnswersAndNotesReadBackAsWritten) {
    std::string text = recordStart("1.2.3", 4294967295LL) + nameLine("Zed\t\\ \x1b") +
                       dayLine(2, 3, 5) + questionLine("How many?") +
                       answerLine({Answer::Line, "12 \\x1b"}) +
                       answerLine({Answer::Key, "\x1b[A"}) + gameEndLine(1, 1700000000);
    EXPECT_EQ(text,
              "squeezeborough game, version 1\nprogram 1.2.3\nseed 4294967295\n"
              "name Zed\\x09\\\\ \\x1b\nday 2 3 5\nask How many?\nline 12 \\\\x1b\n"
              "key \\x1b[A\nend 1 1700000000\n");
    Record record;
    std::string why;
    ASSERT_TRUE(readRecord(text, record, why)) << why;
    EXPECT_EQ(record.program, "1.2.3");
    EXPECT_EQ(record.seed, 4294967295LL);
    EXPECT_EQ(record.name, "Zed\t\\ \x1b");
    EXPECT_EQ(record.game, 2);
    EXPECT_EQ(record.day, 3);
    EXPECT_EQ(record.days, 5);
    EXPECT_EQ(record.question, "How many?");
    EXPECT_EQ(record.gamesEnded, 1);
    EXPECT_EQ(record.endedAt, std::vector<long long>{1700000000});
    EXPECT_TRUE(record.named);
    EXPECT_EQ(record.afterLastAnswer, "end 1 1700000000\n");
    ASSERT_EQ(record.answers.size(), 2u);
    EXPECT_EQ(record.answers[0].kind, Answer::Line);
    EXPECT_EQ(record.answers[0].text, "12 \\x1b");
    EXPECT_EQ(record.answers[1].kind, Answer::Key);
    EXPECT_EQ(record.answers[1].text, "\x1b[A");

    // A last line cut short by a kill is as if never written.
    ASSERT_TRUE(readRecord(text + questionLine("Price?") + "line 3", record, why)) << why;
    EXPECT_EQ(record.answers.size(), 2u);
    EXPECT_EQ(record.question, "Price?");
}

TEST(JournalText, AnythingElseIsRefusedWithItsLine) {
    const std::string start = recordStart("1.2.3", 7);
    struct Case {
        std::string text, why;
    };
    for (const Case& c : std::vector<Case>{
             {"squeezeborough game, version 2\nseed 7\n", "line 1: not a game of this version"},
             {"", "no seed"},
             {"squeezeborough game, version 1\nprogram x\n", "no seed"},
             {start + "seed 4294967296\n", "line 4: a bad seed"},
             {start + "seed -1\n", "line 4: a bad seed"},
             {start + "line a\\x1\n", "line 4: a broken escape"},
             {start + "line a\\q\n", "line 4: a broken escape"},
             {start + "line a\tb\n", "line 4: a broken escape"},
             {start + "key \n", "line 4: an empty key"},
             {start + "day 1 0 5\n", "line 4: a bad day"},
             {start + "day 1 2\n", "line 4: a bad day"},
             {start + "end 0\n", "line 4: a bad game"},
             {start + "move north\n", "line 4: an unknown line"},
             {start + "line\n", "line 4: no value"},
         }) {
        Record record;
        std::string why;
        EXPECT_FALSE(readRecord(c.text, record, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

// A recording copied through Windows (CR LF), an end written before ends
// had their time, and where a journal says the game stands: the question
// it waits for, none among a day's first screens, and the notes since the
// last answer.
TEST(JournalText, WhereTheGameStandsAndOtherLineEnds) {
    const std::string unix = recordStart("1.2.3", 7) + questionLine("your name") +
                             answerLine({Answer::Line, "Zed"}) + nameLine("Zed") +
                             questionLine("how many days to play");
    std::string dos;
    for (char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Record fromUnix, fromDos;
    std::string why;
    ASSERT_TRUE(readRecord(unix, fromUnix, why)) << why;
    ASSERT_TRUE(readRecord(dos, fromDos, why)) << why;
    EXPECT_EQ(fromDos.program, "1.2.3");
    ASSERT_EQ(fromDos.answers.size(), 1u);
    EXPECT_EQ(fromDos.answers[0].text, "Zed");
    EXPECT_EQ(fromDos.name, "Zed");
    EXPECT_EQ(fromDos.question, "how many days to play");
    EXPECT_EQ(fromDos.afterLastAnswer, "name Zed\nask how many days to play\n");
    EXPECT_EQ(fromUnix.afterLastAnswer, fromDos.afterLastAnswer);

    Record record;
    ASSERT_TRUE(readRecord(unix + "day 1 1 3\n", record, why)) << why;
    EXPECT_EQ(record.day, 1);
    EXPECT_EQ(record.question, "");  // the weather and event screens, before the shop
    EXPECT_FALSE(readRecord(recordStart("x", 7), record, why) && record.named);

    ASSERT_TRUE(readRecord(unix + "end 1\n", record, why)) << why;
    EXPECT_EQ(record.gamesEnded, 1);
    EXPECT_EQ(record.endedAt, std::vector<long long>{0});
    for (const char* bad : {"end 1 x\n", "end 1 -5\n", "end 1 2 3\n", "end x 5\n"}) {
        EXPECT_FALSE(readRecord(unix + bad, record, why)) << bad;
        EXPECT_EQ(why, "line 8: a bad game") << bad;
    }
}

// A hall of fame's text without the runs its results came from: a run
// resumed and the same run unbroken are two journals.
std::string withoutRuns(const std::string& hall) {
    return std::regex_replace(hall, std::regex("\t[0-9]{12}-[0-9]+\t"), "\t");
}

// The journals in the state folder.
std::vector<std::string> journals(const ScratchFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".journal") == 0)
            found.push_back(name);
    return found;
}

const std::string kDayKeys = "1\n6\n3\n30\nk";  // sugar, lemons, water, price, pause key

class Journal : public ::testing::Test {
  protected:
    void TearDown() override {
        closeJournal();
        forgetRunResults();
    }

    // Plays keys as a run on a terminal with its journal; the run's hall
    // of fame in hall. The journal is let go as a process's would be.
    int play(const std::string& keys, const std::string& hall, Session*& kept,
             const CutOffGame* resume = nullptr) {
        setVariable(kHallVariable, folder.in(hall));
        forgetRunResults();
        session = std::make_unique<Session>(keys, clock);
        if (told) {
            session->platform.told = true;
            installPlatform(session->platform);  // the console takes the told mode
        }
        RunOptions options;
        options.quick = true;
        options.haveSeed = seed != 0;
        options.seed = seed;
        options.gameEnded = recordGameResult;
        options.journal = true;
        options.program = "test";
        options.resume = resume;
        int status = session->runProgram(options);
        closeJournal();
        kept = session.get();
        return status;
    }

    ScratchFolder folder;
    ScratchFolder state;
    ScopedVariable stateVariable{kStateVariable, state.path()};
    ScopedVariable hallVariable{kHallVariable, ""};
    std::unique_ptr<Session> session;
    long long clock = 1700000001;
    bool told = false;   // the game told for a screen reader
    long long seed = 0;  // 0: the clock's
};

#ifndef SQUEEZE_NO_VTERM  // the screens are read through the terminal emulator
// Cut off after each answer of day 3 of 5 (and half way through typing
// one): the next start finds the game with its player, day and question,
// comes back to the very screen the game stood at, and played on it ends
// with the same screen and the same hall of fame entry as the game played
// unbroken. A game that ends leaves no journal.
TEST_F(Journal, AGameCutOffOnItsThirdDayResumesToTheSameScreenAndEnd) {
    std::string head = "Tester\n5\n50\n" + kDayKeys + kDayKeys;
    std::string tail = "n\nk";
    for (int day = 3; day <= 5; ++day) tail = kDayKeys + tail;
    Session* s = nullptr;
    ASSERT_EQ(play(head + tail, "whole.txt", s), 0);
    const std::string wholeEnd = s->screen().dump();
    ASSERT_NE(s->platform.text.find("DAY 5 / 5"), std::string::npos) << "no bankruptcy on the way";
    EXPECT_EQ(journals(state), std::vector<std::string>{});
    const std::string wholeHall = readWhole(folder.in("whole.txt"));

    // Where each cut comes in day 3's keys, and the question then waiting.
    struct Cut {
        std::size_t at;
        std::size_t resumeAt;  // where the keys go on: a line cut short is typed again
        int day;
        const char* question;
    };
    for (const Cut& cut :
         {Cut{0, 0, 3, "how many bags of sugar to buy"}, Cut{2, 2, 3, "how many lemons to buy"},
          Cut{4, 4, 3, "how many liters of water to buy"}, Cut{6, 6, 3, "the price of a glass"},
          Cut{7, 6, 3, "the price of a glass"}, Cut{9, 9, 3, "the day's sales, a key to go on"},
          Cut{10, 10, 4, "how many bags of sugar to buy"}}) {
        SCOPED_TRACE("cut at " + std::to_string(cut.at));
        const std::string before = head + tail.substr(0, cut.at);
        const std::string after = tail.substr(cut.resumeAt);
        std::string hall = "cut" + std::to_string(cut.at) + ".txt";
        ASSERT_EQ(play(before, hall, s), 0);
        const std::string cutScreen = s->screen().dump();
        ASSERT_EQ(journals(state).size(), 1u);

        std::vector<std::string> told;
        std::vector<CutOffGame> games = findCutOffGames("test", told);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(games[0].record.name, "Tester");
        EXPECT_EQ(games[0].record.day, cut.day);
        EXPECT_EQ(games[0].record.days, 5);
        EXPECT_EQ(games[0].record.question, cut.question);

        // Resumed with no key more: the screen it stood at.
        ASSERT_EQ(play("", hall, s, &games[0]), 0);
        if (cut.at == cut.resumeAt) {
            EXPECT_EQ(s->screen().dump(), cutScreen);
        }

        // Resumed and played on: the unbroken game's end.
        games = findCutOffGames("test", told);
        ASSERT_EQ(games.size(), 1u);
        ASSERT_EQ(play(after, hall, s, &games[0]), 0);
        EXPECT_EQ(s->screen().dump(), wholeEnd);
        EXPECT_EQ(withoutRuns(readWhole(folder.in(hall))), withoutRuns(wholeHall));
        EXPECT_EQ(journals(state), std::vector<std::string>{});
    }
}

#endif

// Told for a screen reader and cut off at the lemons of day 1, then
// resumed: what the listener hears first is where the game stands (the
// last answer's outcome and the question it waits for), not the replayed
// answers or the questions before. Seed 1's figures were worked out by
// hand (tests/told_game_test.cpp has the whole day).
TEST_F(Journal, AToldGameResumedSaysTheQuestionItWaitsFor) {
    told = true;
    seed = 1;
    Session* s = nullptr;
    ASSERT_EQ(play("Ann\n2\n50\n1\n", "told.txt", s), 0);
    std::vector<std::string> toldAside;
    std::vector<CutOffGame> games = findCutOffGames("test", toldAside);
    ASSERT_EQ(games.size(), 1u);
    ASSERT_EQ(games[0].record.question, "how many lemons to buy");

    ASSERT_EQ(play("4\n", "told.txt", s, &games[0]), 0);
    std::vector<std::string> heard;
    std::istringstream lines(s->platform.output);
    for (std::string line; std::getline(lines, line);) heard.push_back(line);
    ASSERT_GE(heard.size(), 4u) << s->platform.output;
    EXPECT_EQ(heard[0], "Bought 1 bag of sugar for $1.24. Cash $5.17.");
    EXPECT_EQ(heard[1], "How many lemons? (0 to 25, $0.20 each)");
    EXPECT_EQ(heard[2], "4");  // the player's own typing is echoed
    EXPECT_EQ(heard[3], "Bought 4 lemons for $0.80. Cash $4.37.");
    for (const std::string& line : heard) {
        EXPECT_NE(line, "Ann");
        EXPECT_NE(line, "1");
        EXPECT_EQ(line.find("How many 1 kg bags of sugar?"), std::string::npos) << line;
    }
}

// A run cut off in its second game: the first game's end, told before
// the cut, is not told again as the replay passes it; the hall of fame
// ends as the unbroken run's, one entry a game.
TEST_F(Journal, AGameEndedBeforeTheCutIsNotRecordedTwice) {
    const std::string first = "Tester\n1\n50\n" + kDayKeys + "y\n";
    const std::string second = "1\n50\n" + kDayKeys + "n\nk";
    Session* s = nullptr;
    ASSERT_EQ(play(first + second, "whole.txt", s), 0);
    ASSERT_EQ(play(first + "1\n50\n1\n", "cut.txt", s), 0);
    EXPECT_EQ(readHall(hallPlace()).hall.size(), 1u);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.game, 2);
    EXPECT_EQ(games[0].record.gamesEnded, 1);
    ASSERT_EQ(play("6\n3\n30\nkn\nk", "cut.txt", s, &games[0]), 0);
    EXPECT_EQ(withoutRuns(readWhole(folder.in("cut.txt"))),
              withoutRuns(readWhole(folder.in("whole.txt"))));
}

// Another version's journal, or a damaged one, is kept aside and told;
// one declined is kept as a recording; a folder others may change is
// not used.
TEST_F(Journal, GamesThatCannotBeResumedAreKeptAsideAndTold) {
    Session* s = nullptr;
    ASSERT_EQ(play("Tester\n5\n50\n1\n", "hall.txt", s), 0);
    ASSERT_EQ(journals(state).size(), 1u);
    const std::string name = journals(state)[0];
    const std::string stem = name.substr(0, name.size() - 8);

    std::vector<std::string> told;
    EXPECT_EQ(findCutOffGames("another", told).size(), 0u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "squeezeborough: the cut-off game " + state.in(name) +
                           " cannot be resumed (it was written by squeezeborough test); it "
                           "was kept as " +
                           state.in(stem + ".unreadable") + "\n");
    EXPECT_EQ(state.names(), std::vector<std::string>{stem + ".unreadable"});

    writeWhole(state.in("game-1.journal"), "squeezeborough game, version 1\nseed 7\nline\n");
    told.clear();
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("(line 3: no value)"), std::string::npos) << told[0];

    writeWhole(state.in("game-2.journal"), recordStart("test", 7) + nameLine("Zed"));
    told.clear();
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    keepAsRecording(games[0], told);
    EXPECT_EQ(told, std::vector<std::string>{"squeezeborough: the cut-off game was kept as " +
                                             state.in("game-2.recording") + "\n"});
    EXPECT_EQ(journals(state), std::vector<std::string>{});
}

#ifndef SQUEEZE_NO_VTERM
// A game that ends is kept as a recording, found again by its hall of
// fame entry; watched, it plays by itself to the very screen of its end
// and the final cash the hall of fame holds, and records nothing. A key
// stops the watching.
TEST_F(Journal, ARecordingPlaysBackToItsRecordedEnd) {
    Session* s = nullptr;
    ASSERT_EQ(play("Tester\n2\n50\n" + kDayKeys + kDayKeys + "n\nk", "hall.txt", s), 0);
    const std::string verdict = s->screen().dump();
    HallRead read = readHall(hallPlace());
    ASSERT_TRUE(read.ok) << read.why;
    ASSERT_EQ(read.hall.size(), 1u);
    const HallEntry entry = read.hall[0];
    const std::string file = findRecording(entry.seed, entry.game, entry.endedAt, entry.run);
    ASSERT_NE(file, "");
    Record record;
    std::string why;
    ASSERT_TRUE(readRecording(file, record, why)) << why;
    EXPECT_EQ(record.gamesEnded, 1);
    ASSERT_EQ(record.answers.size(), 3u + 2 * 5);  // up to the game's end

    for (bool quick : {true, false}) {
        forgetRunResults();
        session = std::make_unique<Session>("", clock + 100);
        RunOptions options;
        options.quick = quick;
        options.watch = &record;
        EXPECT_EQ(session->runProgram(options), 0);
        // The verdict as it stood, but for the answer to "play again", which
        // the recording ends before.
        std::string watched = session->screen().dump();
        EXPECT_EQ(verdict.substr(0, verdict.find("(y/n)?")),
                  watched.substr(0, watched.find("(y/n)?")))
            << quick;
        // Dollars as the verdict writes them: no trailing zero of the cents.
        std::string cash = std::to_string(entry.finalCash / 100) + "." +
                           std::to_string(entry.finalCash % 100 / 10) +
                           std::to_string(entry.finalCash % 10);
        while (cash.back() == '0') cash.pop_back();
        if (cash.back() == '.') cash.pop_back();
        EXPECT_NE(session->platform.text.find("you made $ " + cash), std::string::npos)
            << cash << "\n"
            << watched;
        // Waits as the game's own (and a pause before each answer), none with --quick.
        EXPECT_EQ(session->platform.sleptMs() > 0, !quick);
    }
    EXPECT_EQ(readHall(hallPlace()).hall.size(), 1u);

    session = std::make_unique<Session>("x", clock + 100);
    RunOptions options;
    options.watch = &record;
    EXPECT_EQ(session->runProgram(options), 0);
    EXPECT_EQ(session->platform.text.find("What's your name?"), std::string::npos);
}

#endif

// A game running in another terminal holds its journal: it is never
// offered, kept aside or taken over.
TEST_F(Journal, AGameStillRunningElsewhereIsLeftAlone) {
    session = std::make_unique<Session>("", clock);
    startJournal("test", 7);  // as another process's game would hold it
    journalName("Tester");
    journalQuestion("how many days to play");
    ASSERT_EQ(journals(state).size(), 1u);
    std::vector<std::string> told;
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    EXPECT_EQ(findCutOffGames("another version", told).size(), 0u);
    EXPECT_EQ(told, std::vector<std::string>{});
    EXPECT_EQ(journals(state).size(), 1u);
    closeJournal();  // its process ends: now it is a cut-off game
    EXPECT_EQ(findCutOffGames("test", told).size(), 1u);
}

// The answers of a fixed game of three days, one to an element, and the
// question each of them answers, as the driver asks them.
struct FixedGame {
    std::vector<std::string> answers;
    std::vector<std::string> questions;
    std::string keys(std::size_t from = 0) const {
        std::string all;
        for (std::size_t i = from; i < answers.size(); ++i) all += answers[i];
        return all + "k";  // the key at the end of the run
    }
};
FixedGame fixedGame() {
    FixedGame game;
    auto ask = [&](const std::string& answer, const std::string& question) {
        game.answers.push_back(answer);
        game.questions.push_back(question);
    };
    ask("Tester\n", "your name");
    ask("3\n", "how many days to play");
    ask("50\n", "the cash to aim for");
    for (int day = 1; day <= 3; ++day) {
        ask("1\n", "how many bags of sugar to buy");
        ask("6\n", "how many lemons to buy");
        ask("3\n", "how many liters of water to buy");
        ask("30\n", "the price of a glass");
        ask("k", "the day's sales, a key to go on");
    }
    ask("n\n", "whether to play again");
    return game;
}

#ifndef _WIN32  // every step of the file layer can be cut on POSIX
// The recordings in the state folder.
std::vector<std::string> recordings(const ScratchFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
        if (name.size() > 10 && name.compare(name.size() - 10, 10, ".recording") == 0)
            found.push_back(name);
    return found;
}

// The fixed game killed at each step of its file work (every open, read,
// write, flush, lock, rename and removal of the journal, the recording and
// the hall of fame; nothing reaches the disk from that step on), then
// started again: each cut leaves either the game to resume, offered at the
// question it comes back to, or its result in the hall once with a whole
// recording; resumed, it ends as the unbroken game with its result in the
// hall exactly once and its recording beside it, and no journal left.
TEST_F(Journal, KilledAtEveryStepOfItsFilesTheResultIsKeptExactlyOnce) {
    seed = 7;
    const FixedGame game = fixedGame();
    Session* s = nullptr;
    cutAtFileStep(0);
    ASSERT_EQ(play(game.keys(), "whole.txt", s), 0);
    const long steps = fileStepsTaken();
    ASSERT_EQ(s->platform.text.find("too poor"), std::string::npos) << "a bankruptcy";
    HallRead whole = readHall(hallPlace());
    ASSERT_TRUE(whole.ok && whole.hall.size() == 1u) << whole.why;
    // The steps of a start cut off once its name is given: a cut up to
    // there may leave nothing, there being nothing to go on with.
    cutAtFileStep(0);
    ASSERT_EQ(play(game.keys().substr(0, 9), "named.txt", s), 0);  // "Tester\n3\n"
    const long stepsToName = fileStepsTaken();
    ASSERT_GT(steps, stepsToName);
    const std::size_t answersToEnd = game.answers.size() - 1;  // all but "play again"

    // Whether the state holds the game's one result with its whole recording.
    auto resultKept = [&](const std::string& hallName, const ScratchFolder& folder) {
        HallRead read = readHall(hallPlace());
        EXPECT_TRUE(read.ok) << read.why;
        if (!read.ok || read.hall.empty()) return false;
        EXPECT_EQ(read.hall.size(), 1u) << hallName;
        HallEntry entry = read.hall[0];
        EXPECT_EQ(entry.finalCash, whole.hall[0].finalCash);
        EXPECT_EQ(entry.daysPlayed, 3);
        EXPECT_NE(entry.run, "");
        EXPECT_EQ(recordings(folder).size(), 1u) << hallName;
        Record record;
        std::string why;
        EXPECT_TRUE(readRecording(findRecording(entry.seed, entry.game, entry.endedAt, entry.run),
                                  record, why))
            << why;
        EXPECT_EQ(record.answers.size(), answersToEnd);
        EXPECT_EQ(record.gamesEnded, 1);
        return true;
    };

    for (long cut = 1; cut <= steps; ++cut) {
        SCOPED_TRACE("killed at file step " + std::to_string(cut) + " of " + std::to_string(steps));
        ScratchFolder own;
        ScopedVariable ownState{kStateVariable, own.path()};
        const std::string hall = "hall" + std::to_string(cut) + ".txt";
        cutAtFileStep(cut);
        play(game.keys(), hall, s);
        cutAtFileStep(0);

        // Nothing torn: each recording there is whole.
        for (const std::string& name : recordings(own)) {
            Record record;
            std::string why;
            EXPECT_TRUE(readRecording(own.in(name), record, why)) << why;
            EXPECT_EQ(record.answers.size(), answersToEnd) << name;
        }
        // A result in the hall has its recording, whatever comes next.
        const bool recorded = resultKept(hall, own);
        std::vector<std::string> told;
        std::vector<CutOffGame> games = findCutOffGames("test", told);
        EXPECT_EQ(told, std::vector<std::string>{});
        if (games.empty()) {
            if (!recorded) {
                EXPECT_LE(cut, stepsToName) << "the game was lost";
                EXPECT_EQ(recordings(own), std::vector<std::string>{});
            }
            EXPECT_EQ(journals(own), std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(games.size(), 1u);
        const std::size_t kept = games[0].record.answers.size();
        ASSERT_LT(kept, game.answers.size());
        EXPECT_EQ(games[0].record.question, game.questions[kept]) << "after " << kept;
        EXPECT_EQ(games[0].record.name, "Tester");

        forgetRunResults();
        ASSERT_EQ(play(game.keys(kept), hall, s, &games[0]), 0);
        EXPECT_EQ(s->platform.unread(), "");
        EXPECT_TRUE(resultKept(hall, own)) << "no result after the resumed game";
        EXPECT_EQ(journals(own), std::vector<std::string>{});
        // The resumed game shows the hall of fame as the unbroken one does.
        EXPECT_EQ(runReport(true).out.empty(), false);
    }
}

#endif

// Cut among the first screens of day 2 (its weather and event, before its
// first question is noted): the game comes back to day 1's sales key, the
// question named, and the key shows day 2's weather again before the shop.
TEST_F(Journal, AGameCutAmongADaysFirstScreensShowsThemAgain) {
    told = true;
    seed = 7;
    const FixedGame game = fixedGame();
    std::string dayOne;
    for (std::size_t i = 0; i < 8; ++i) dayOne += game.answers[i];  // up to day 1's key
    Session* s = nullptr;
    cutAtFileStep(0);
    ASSERT_EQ(play(dayOne, "first.txt", s), 0);
    const long steps = fileStepsTaken();  // the last two: day 2's first question written
    ASSERT_NE(s->platform.output.find("Day 2 of 3."), std::string::npos);
    std::remove(state.in(journals(state)[0]).c_str());

    cutAtFileStep(steps - 1);
    ASSERT_EQ(play(dayOne, "cut.txt", s), 0);
    cutAtFileStep(0);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.day, 1);
    EXPECT_EQ(games[0].record.question, "the day's sales, a key to go on");
    ASSERT_EQ(play(game.answers[7], "cut.txt", s, &games[0]), 0);
    const std::string heard = s->platform.output;
    const std::size_t weather = heard.find("Day 2 of 3.");
    ASSERT_NE(weather, std::string::npos) << heard;
    EXPECT_NE(heard.find("How many 1 kg bags of sugar?", weather), std::string::npos) << heard;
}

// The terminal gone at the last day's key (a window closed under a shell
// that ignores the hang-up): the game plays on to its end with no one to
// see it, and stays cut off there, its result not recorded until it is
// resumed, then once, with its recording.
TEST_F(Journal, AGameWhoseTerminalWentBeforeItsEndIsRecordedWhenResumed) {
    seed = 7;
    const FixedGame game = fixedGame();
    const std::size_t lastKey = game.answers.size() - 2;
    std::string keys;
    for (std::size_t i = 0; i < lastKey; ++i) keys += game.answers[i];
    Session* s = nullptr;
    ASSERT_EQ(play(keys, "hall.txt", s), 0);
    EXPECT_EQ(readHall(hallPlace()).hall.size(), 0u);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.question, game.questions[lastKey]);
    EXPECT_EQ(games[0].record.day, 3);
    ASSERT_EQ(play(game.keys(lastKey), "hall.txt", s, &games[0]), 0);
    HallRead read = readHall(hallPlace());
    ASSERT_EQ(read.hall.size(), 1u);
    const HallEntry& entry = read.hall[0];
    Record record;
    std::string why;
    EXPECT_TRUE(
        readRecording(findRecording(entry.seed, entry.game, entry.endedAt, entry.run), record, why))
        << why;
    EXPECT_EQ(journals(state), std::vector<std::string>{});
}

// A resumed game's later answers are journaled in turn (a second cut
// brings it back to where the second one came), and its journal and its
// recording are the very text of the game played unbroken: no note twice.
TEST_F(Journal, AResumedGameIsJournaledAsTheUnbrokenOne) {
    seed = 7;
    const FixedGame game = fixedGame();
    Session* s = nullptr;
    ASSERT_EQ(play(game.keys(), "whole.txt", s), 0);
    HallRead whole = readHall(hallPlace());
    ASSERT_EQ(whole.hall.size(), 1u);
    const std::string wholeRecording =
        readWhole(findRecording(whole.hall[0].seed, 1, whole.hall[0].endedAt, whole.hall[0].run));
    // Unbroken up to the water of day 1: the journal to compare with.
    std::string cutAtWater;
    for (std::size_t i = 0; i < 5; ++i) cutAtWater += game.answers[i];
    ASSERT_EQ(play(cutAtWater, "unused.txt", s), 0);
    ASSERT_EQ(journals(state).size(), 1u);
    const std::string unbrokenJournal = readWhole(state.in(journals(state)[0]));
    std::remove(state.in(journals(state)[0]).c_str());

    // Cut at the sugar of day 1, resumed, and cut again at the water.
    ASSERT_EQ(play(game.keys().substr(0, 12), "cut.txt", s), 0);  // name, days, goal
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.question, "how many bags of sugar to buy");
    ASSERT_EQ(play(game.answers[3] + game.answers[4], "cut.txt", s, &games[0]), 0);
    EXPECT_EQ(journalTrouble(), "");
    games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.answers.size(), 5u);
    EXPECT_EQ(games[0].record.question, "how many liters of water to buy");
    EXPECT_EQ(readWhole(games[0].file), unbrokenJournal);

    // Played to its end: the recording is the unbroken game's, but for
    // the run it names.
    ASSERT_EQ(play(game.keys(5), "cut.txt", s, &games[0]), 0);
    HallRead cut = readHall(hallPlace());
    ASSERT_EQ(cut.hall.size(), 1u);
    EXPECT_EQ(readWhole(findRecording(cut.hall[0].seed, 1, cut.hall[0].endedAt, cut.hall[0].run)),
              wholeRecording);
}

// A resumed game whose journal cannot be opened again plays on, and the
// player is told it is not kept; one that opens is kept untold.
TEST_F(Journal, AResumedJournalThatCannotBeOpenedIsTold) {
    Session* s = nullptr;
    ASSERT_EQ(play("Tester\n1\n50\n", "hall.txt", s), 0);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    CutOffGame gone = games[0];
    letGo(gone);
    resumeJournal(games[0]);
    EXPECT_EQ(journalTrouble(), "");
    closeJournal();
    letGo(games[0]);
    ASSERT_EQ(std::remove(gone.file.c_str()), 0);
    resumeJournal(gone);
    EXPECT_NE(journalTrouble().find(gone.file), std::string::npos) << journalTrouble();
}

// Two starts offered the same cut-off game: the first holds it from when
// it finds it, so the second is never offered it (and says nothing of it),
// cannot keep it aside nor write to it; once the first lets it go, it is
// offered again.
TEST_F(Journal, TwoStartsCannotBothTakeOneGame) {
    Session* s = nullptr;
    ASSERT_EQ(play("Tester\n1\n50\n", "hall.txt", s), 0);
    ASSERT_EQ(journals(state).size(), 1u);
    const std::string file = state.in(journals(state)[0]);
    const std::string text = readWhole(file);
    std::vector<std::string> told;
    std::vector<CutOffGame> first = findCutOffGames("test", told);
    ASSERT_EQ(first.size(), 1u);
    std::vector<CutOffGame> second = findCutOffGames("test", told);
    EXPECT_EQ(second.size(), 0u);
    EXPECT_EQ(told, std::vector<std::string>{});
    // The first goes on with it; the second still finds nothing.
    resumeJournal(first[0]);
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    closeJournal();  // the first game's end
    second = findCutOffGames("test", told);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].record.answers.size(), 3u);
    EXPECT_EQ(readWhole(file), text);
    keepAsRecording(second[0], told);
    EXPECT_EQ(journals(state), std::vector<std::string>{});
}

// A game with no name taken holds nothing to go on with: the terminal gone
// at the name leaves no journal, and one left by a kill there (or an empty
// one, made as the kill came) is removed unoffered.
TEST_F(Journal, AGameCutOffBeforeItsNameIsNotOffered) {
    Session* s = nullptr;
    ASSERT_EQ(play("", "hall.txt", s), 0);
    EXPECT_EQ(journals(state), std::vector<std::string>{});
    ASSERT_EQ(play("Tes", "hall.txt", s), 0);
    EXPECT_EQ(journals(state), std::vector<std::string>{});

    writeWhole(state.in("game-1.journal"), "");
    writeWhole(state.in("game-2.journal"), recordStart("test", 7));
    writeWhole(state.in("game-3.journal"),
               recordStart("test", 7) + "key k\n" + questionLine("your name"));
    std::vector<std::string> told;
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    EXPECT_EQ(told, std::vector<std::string>{});
    EXPECT_EQ(state.names(), std::vector<std::string>{});
}

#ifndef _WIN32
// What is under a journal's name but no journal of the game's is named to
// the player with the reason, and left as it is.
TEST_F(Journal, NamesThatAreNoJournalOfTheGamesAreTold) {
    ScratchFolder elsewhere;
    writeWhole(elsewhere.in("target"), recordStart("test", 7) + nameLine("Zed"));
    ASSERT_EQ(symlink(elsewhere.in("target").c_str(), state.in("game-1.journal").c_str()), 0);
    ASSERT_EQ(mkfifo(state.in("game-2.journal").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(state.in("game-3.journal").c_str(), 0700), 0);
    writeWhole(state.in("game-4.journal"), recordStart("test", 7) + nameLine("Zed"));
    ASSERT_EQ(link(state.in("game-4.journal").c_str(), elsewhere.in("second name").c_str()), 0);
    struct Case {
        const char* name;
        const char* why;
    };
    std::vector<Case> cases = {{"game-1.journal", "is a symbolic link, not a plain file"},
                               {"game-2.journal", "is not a plain file"},
                               {"game-3.journal", "is not a plain file"},
                               {"game-4.journal", "a file with other names (a hard link)"}};
    if (geteuid() != 0) {  // the superuser reads anything
        writeWhole(state.in("game-5.journal"), recordStart("test", 7) + nameLine("Zed"));
        ASSERT_EQ(chmod(state.in("game-5.journal").c_str(), 0200), 0);
        cases.push_back({"game-5.journal", "Permission denied"});
    }
    const std::vector<std::string> before = state.names();
    std::vector<std::string> told;
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    ASSERT_EQ(told.size(), cases.size());
    std::sort(told.begin(), told.end());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(told[i].rfind("squeezeborough: the cut-off game " + state.in(cases[i].name) +
                                    " was passed over: ",
                                0),
                  0u)
            << told[i];
        EXPECT_NE(told[i].find(cases[i].why), std::string::npos) << told[i];
    }
    EXPECT_EQ(state.names(), before);
}

// With only HOME set, as players have it, the journal is kept under
// ~/.local/state; a relative XDG_STATE_HOME is ignored.
TEST_F(Journal, WithOnlyHomeSetTheGameIsKeptInTheUsersStateFolder) {
    ScratchFolder home;
    ScopedVariable noState{kStateVariable, ""};
    ScopedVariable homeVariable{"HOME", home.path()};
    for (const char* xdg : {"", "relative/state"}) {
        ScopedVariable xdgVariable{"XDG_STATE_HOME", xdg};
        EXPECT_EQ(statePlace().folder, home.path() + "/.local/state/squeezeborough") << xdg;
        EXPECT_EQ(statePlace().why, "");
    }
    ScopedVariable xdgVariable{"XDG_STATE_HOME", ""};
    Session* s = nullptr;
    ASSERT_EQ(play("Tester\n1\n", "hall.txt", s), 0);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("test", told);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(folderOf(games[0].file), home.path() + "/.local/state/squeezeborough");
}
#endif

// The newest ten recordings are kept, and those named to keep; the rest go.
TEST_F(Journal, TheNewestRecordingsAndThoseOfTheHallAreKept) {
    std::vector<std::string> made;
    for (int i = 0; i < 13; ++i) {
        made.push_back(std::to_string(1700000000 + i) + "-7-1-001700000000-1.recording");
        writeWhole(state.in(made.back()), recordStart("test", 7));
    }
    writeWhole(state.in("game-1.recording"), recordStart("test", 7));  // declined: kept
    keepRecordings({state.in(made[1])});
    std::vector<std::string> left(made.begin() + 3, made.end());
    left.push_back(made[1]);
    left.push_back("game-1.recording");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(state.names(), left);
}

// What --replay says of a file that is no recording, and of a journal
// far too large to be one.
TEST_F(Journal, WhyARecordingCannotBeRead) {
    const std::string big(16 * 1024 * 1024 + 1, 'x');
    writeWhole(state.in("big.recording"), big);
    writeWhole(state.in("other.recording"), "a shopping list\n");
    struct Case {
        std::string file, why;
    };
    for (const Case& c : std::vector<Case>{
             {state.in("big.recording"), state.in("big.recording") + " is far too large"},
             {state.in("other.recording"),
              state.in("other.recording") +
                  " is not a recording: line 1: not a game of this version"},
             {state.in("none.recording"), "there is no " + state.in("none.recording")}}) {
        Record record;
        std::string why;
        EXPECT_FALSE(readRecording(c.file, record, why));
        EXPECT_EQ(why, c.why);
    }
    writeWhole(state.in("game-1.journal"), big);
    std::vector<std::string> told;
    EXPECT_EQ(findCutOffGames("test", told).size(), 0u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot be resumed (it is far too large); it was kept as"),
              std::string::npos)
        << told[0];
}

// A disk that fails under the journal never stops the game: it plays to
// its end and is recorded, and the player is told why it was not kept.
TEST_F(Journal, AJournalThatCannotBeWrittenNeverStopsAGame) {
    Session* s = nullptr;
    std::string keys = "Tester\n1\n50\n" + kDayKeys + "n\nk";
    setVariable(kHallVariable, folder.in("hall.txt"));
    forgetRunResults();
    session = std::make_unique<Session>(keys, clock);
    RunOptions options;
    options.quick = true;
    options.gameEnded = recordGameResult;
    options.journal = true;
    options.program = "test";
    int status = session->run([&] {
        failNextFileStep(FileStep::Flush);
        ::runProgram(options);
    });
    s = session.get();
    EXPECT_EQ(status, -1);
    EXPECT_EQ(s->platform.unread(), "");
    EXPECT_NE(readWhole(folder.in("hall.txt")).find("Tester"), std::string::npos);
    EXPECT_EQ(journalTrouble().rfind("squeezeborough: the game was not kept as it went", 0), 0u)
        << journalTrouble();
    EXPECT_EQ(journals(state), std::vector<std::string>{});

#ifndef _WIN32
    // Nowhere to keep it at all: the same.
    closeJournal();
    ASSERT_EQ(chmod(state.path().c_str(), 0777), 0);
    ASSERT_EQ(play(keys, "hall2.txt", s), 0);
    EXPECT_NE(readWhole(folder.in("hall2.txt")).find("Tester"), std::string::npos);
    chmod(state.path().c_str(), 0755);
#endif
}

}  // namespace
