#include "journal/journal.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>

#include "console/input.h"
#include "console/platform.h"
#include "files/places.h"
#include "files/safe_file.h"

namespace {

constexpr const char* kJournalStart = "game-";
constexpr const char* kJournalEnd = ".journal";
constexpr const char* kRecordingEnd = ".recording";
// A game of a thousand days is some 100 KB of answers; a file far larger
// was not written by the game.
constexpr std::size_t kMostFileBytes = 16 << 20;

struct Journal {
    // Shared with the cut-off game it resumes, whose lock it already holds.
    std::shared_ptr<AppendFile> file = std::make_shared<AppendFile>();
    std::string path;
    std::string run;           // the journal's own part of its name: the run's identity
    std::size_t replayed = 0;  // answers of a resumed game still to come from its replay
    // Answers and notes not yet on disk: they go with the next question,
    // so that the journal always ends at the question the game waits for.
    std::string pending;
    // A resumed game's notes after its last answer, which it makes again
    // as it comes back to where it stood: not written twice.
    std::string expected;
    int gamesNoted = 0;                // the games whose end the journal holds
    std::vector<long long> endedAt;    // and when they ended, by game from 1
    bool named = false;                // the player's name was taken
    bool cutOff = false;               // the terminal went: the game stops here
    std::string trouble;               // why the journal was given up
    std::vector<std::string> notKept;  // why a recording could not be kept
};
Journal journal;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string without(const std::string& text, const std::string& end) {
    return endsWith(text, end) ? text.substr(0, text.size() - end.size()) : text;
}

// "game-001700000000-123456.journal" is run "001700000000-123456".
std::string runOf(const std::string& file) {
    std::string name = without(file.substr(folderOf(file).size() + 1), kJournalEnd);
    return name.rfind(kJournalStart, 0) == 0 ? name.substr(std::string(kJournalStart).size())
                                             : name;
}

// Adds text to the journal; a failure gives the journal up for the run.
void add(const std::string& text) {
    if (!journal.file->isOpen()) return;
    std::string why;
    if (journal.file->append(text, why)) return;
    journal.file->close();
    journal.trouble = "cannot write " + journal.path + ": " + why;
}

void addPending() {
    if (journal.pending.empty()) return;
    add(journal.pending);
    journal.pending.clear();
}

// Notes are written once the replay of a resumed game has caught up:
// before that, the journal has them already. A question takes what came
// before it to the disk.
void note(const std::string& text, bool question) {
    if (journal.replayed > 0) return;
    if (!journal.expected.empty()) {
        if (journal.expected.compare(0, text.size(), text) == 0) {
            journal.expected.erase(0, text.size());
            return;
        }
        journal.expected.clear();
    }
    journal.pending += text;
    if (question) addPending();
}

void onKeyboard(KeyboardEvent event, std::string_view text) {
    // The terminal is gone: the game is cut off here, whatever it does
    // before it ends. One that never took a name has nothing to resume.
    if (event == KeyboardEvent::Ended) {
        if (!journal.named && journal.file->isOpen()) removeFile(journal.path);
        journal.cutOff = journal.file->isOpen();
        journal.file->close();
        return;
    }
    if (journal.replayed > 0) {
        --journal.replayed;
        return;
    }
    journal.expected.clear();
    Answer answer;
    answer.kind = event == KeyboardEvent::Line ? Answer::Line : Answer::Key;
    answer.text = std::string(text);
    journal.pending += answerLine(answer);
}

// "20240101-000000-123456": the start time first, so names sort by age.
std::string newName(long long now) {
    std::string stamp = std::to_string(now);
    std::random_device random;
    return kJournalStart + std::string(12 - std::min<std::size_t>(12, stamp.size()), '0') + stamp +
           "-" + std::to_string(random() % 1000000) + kJournalEnd;
}

// The state folder, made and checked; empty (and why) when it cannot be used.
std::string usableFolder(std::string& why) {
    StatePlace place = statePlace();
    if (place.folder.empty()) {
        why = place.why;
        return "";
    }
    if (!makeFolders(place.folder, why)) return "";
    if (!folderIsSafe(place.folder, true, why)) return "";
    return place.folder;
}

// A free name for a file kept aside: base, then base-2, base-3...
std::string freeName(const std::string& base) {
    std::string name = base;
    for (int n = 2; nameTaken(name) && n < 1000; ++n) name = base + "-" + std::to_string(n);
    return name;
}

// The journal's text up to the end of game `game`, made the recording
// of that game, whole or not at all.
void keepRecording(int game, long long endedAt) {
    if (!journal.file->isOpen()) return;  // what it holds is not the whole game
    std::string text, why;
    if (readFile(journal.path, kMostFileBytes, text, why) != Found::Read) {
        journal.notKept.push_back(why);
        return;
    }
    const std::string end = "end " + std::to_string(game);
    std::size_t at = 0;
    for (;;) {
        std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos) return;  // its end is not noted
        std::string_view line(text.data() + at, lineEnd - at);
        at = lineEnd + 1;
        if (line == end || line.rfind(end + " ", 0) == 0) break;
    }
    text.resize(at);
    Record record;
    if (!readRecord(text, record, why)) return;
    const std::string name = folderOf(journal.path) + kPathSlash + std::to_string(endedAt) + "-" +
                             std::to_string(record.seed) + "-" + std::to_string(game) + "-" +
                             journal.run + kRecordingEnd;
    // The journal's lock keeps any other game from writing this name.
    if (!replaceFile(name, text, why)) journal.notKept.push_back(why);
}

}  // namespace

StatePlace statePlace() {
    StatePlace place;
    place.folder = environmentText(kStateVariable);
    if (!place.folder.empty()) return place;
    FolderPlace folder = gameFolder(GameFolder::State);
    place.folder = folder.folder;
    place.why = folder.why;
    return place;
}

std::vector<CutOffGame> findCutOffGames(const std::string& program,
                                        std::vector<std::string>& told) {
    std::vector<CutOffGame> games;
    std::string why;
    std::string folder = usableFolder(why);
    if (folder.empty()) return games;
    std::vector<std::string> names = folderNames(folder);
    std::sort(names.rbegin(), names.rend());  // newest first
    for (const std::string& name : names) {
        if (!endsWith(name, kJournalEnd)) continue;
        CutOffGame game;
        game.file = folder + kPathSlash + name;
        game.held = std::make_shared<AppendFile>();
        bool busy = false;
        if (!game.held->openExisting(game.file, busy, why)) {
            // One in play is left alone; anything else is not the game's.
            if (!busy)
                told.push_back("squeezeborough: the cut-off game " + game.file +
                               " was passed over: " + why + "\n");
            continue;
        }
        std::string text;
        Found found = readFile(game.file, kMostFileBytes, text, why);
        if (found == Found::Missing) continue;  // taken away as it was looked at
        if (found == Found::Failed) {
            told.push_back("squeezeborough: the cut-off game " + game.file +
                           " was passed over: " + why + "\n");
            continue;
        }
        std::string problem;
        if (text.size() <= kMostFileBytes && readRecord(text, game.record, problem) &&
            game.record.program == program) {
            // Cut off before it took a name: there is nothing to go on with.
            if (!game.record.named)
                removeFile(game.file);
            else
                games.push_back(game);
            continue;
        }
        if (text.empty()) {  // made, then cut off before its first line
            removeFile(game.file);
            continue;
        }
        if (problem.empty())
            problem = text.size() > kMostFileBytes
                          ? "it is far too large"
                          : "it was written by squeezeborough " + game.record.program;
        std::string aside = freeName(without(game.file, kJournalEnd) + ".unreadable");
        std::string error;
        if (moveFile(game.file, aside, error))
            told.push_back("squeezeborough: the cut-off game " + game.file +
                           " cannot be resumed (" + problem + "); it was kept as " + aside + "\n");
        else
            told.push_back("squeezeborough: the cut-off game " + game.file +
                           " cannot be resumed (" + problem + ") nor kept aside: " + error + "\n");
    }
    return games;
}

void startJournal(const std::string& program, long long seed) {
    closeJournal();
    std::string why;
    std::string folder = usableFolder(why);
    if (folder.empty()) {
        journal.trouble = why;
        return;
    }
    const long long now = platform().calendarSeconds();
    for (int attempt = 0; attempt < 10 && !journal.file->isOpen(); ++attempt) {
        journal.path = folder + kPathSlash + newName(now);
        journal.file->create(journal.path, why);
    }
    if (!journal.file->isOpen()) {
        journal.path.clear();
        journal.trouble = why;
        return;
    }
    journal.run = runOf(journal.path);
    add(recordStart(program, seed));
    watchKeyboard(onKeyboard);
}

void resumeJournal(const CutOffGame& game) {
    closeJournal();
    journal.path = game.file;
    journal.run = runOf(game.file);
    journal.replayed = game.record.answers.size();
    journal.expected = game.record.afterLastAnswer;
    journal.gamesNoted = game.record.gamesEnded;
    journal.endedAt = game.record.endedAt;
    journal.named = game.record.named;
    if (game.held && game.held->isOpen()) {
        journal.file = game.held;
    } else {
        std::string why;
        bool busy = false;
        if (!journal.file->openExisting(game.file, busy, why)) {
            journal.trouble = why;
            return;
        }
    }
    watchKeyboard(onKeyboard);
}

void keepAsRecording(CutOffGame& game, std::vector<std::string>& told) {
    std::string aside = freeName(without(game.file, kJournalEnd) + kRecordingEnd);
    std::string why;
    if (moveFile(game.file, aside, why))
        told.push_back("squeezeborough: the cut-off game was kept as " + aside + "\n");
    else
        told.push_back("squeezeborough: the cut-off game " + game.file +
                       " could not be kept aside: " + why + "\n");
    letGo(game);
}

void letGo(CutOffGame& game) {
    if (game.held && game.held != journal.file) game.held->close();
    game.held.reset();
}

void journalName(const std::string& name) {
    journal.named = true;
    note(nameLine(name), false);
}

void journalQuestion(const std::string& question) {
    note(questionLine(question), true);
}

void journalDay(int game, int day, int days) {
    note(dayLine(game, day, days), false);
}

long long journalGameEnded(int game, long long now) {
    // Ended with no terminal to show it: the game is to be resumed, and
    // its end comes then.
    if (journal.cutOff) return 0;
    const auto index = static_cast<std::size_t>(game > 0 ? game - 1 : 0);
    long long endedAt = now;
    if (game <= journal.gamesNoted) {
        // A resumed game passing an end its journal holds: the same end.
        if (index < journal.endedAt.size() && journal.endedAt[index] > 0)
            endedAt = journal.endedAt[index];
        if (journal.expected.rfind("end " + std::to_string(game), 0) == 0)
            journal.expected.erase(0, journal.expected.find('\n') + 1);
    } else if (journal.replayed == 0) {
        journal.pending += gameEndLine(game, endedAt);
        addPending();
        journal.gamesNoted = game;
        if (journal.endedAt.size() < index + 1) journal.endedAt.resize(index + 1);
        journal.endedAt[index] = endedAt;
    }
    keepRecording(game, endedAt);
    return endedAt;
}

std::string journalRun() {
    return journal.run;
}

void keepRecordings(const std::vector<std::string>& keep) {
    std::string why;
    std::string folder = usableFolder(why);
    if (folder.empty()) return;
    std::vector<std::string> names;
    for (const std::string& name : folderNames(folder))
        if (endsWith(name, kRecordingEnd) && name.find('-') != std::string::npos &&
            name[0] >= '0' && name[0] <= '9')
            names.push_back(name);
    // Newest first: the names start with the time, all of a width since 2001.
    std::sort(names.rbegin(), names.rend());
    for (std::size_t i = kRecordingsKept; i < names.size(); ++i) {
        const std::string path = folder + kPathSlash + names[i];
        if (std::find(keep.begin(), keep.end(), path) == keep.end()) removeFile(path);
    }
}

std::string findRecording(long long seed, int game, long long endedAt, const std::string& run) {
    std::string why;
    std::string folder = usableFolder(why);
    if (folder.empty()) return "";
    const std::string ours = "-" + std::to_string(seed) + "-" + std::to_string(game);
    const std::string older = ours + kRecordingEnd;  // before results had their run
    const std::string exact = ours + "-" + run + kRecordingEnd;
    std::string best;
    long long bestGap = 61;
    for (const std::string& name : folderNames(folder)) {
        if (!endsWith(name, run.empty() ? older : exact)) continue;
        long long ended = std::atoll(name.c_str());
        long long gap = ended > endedAt ? ended - endedAt : endedAt - ended;
        if (gap < bestGap) {
            bestGap = gap;
            best = folder + kPathSlash + name;
        }
    }
    return best;
}

long long recordingEndedAt(const std::string& file) {
    const std::size_t slash = file.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dash = name.find('-');
    if (!endsWith(name, kRecordingEnd) || dash == 0 || dash == std::string::npos ||
        name.find_first_not_of("0123456789") != dash)
        return 0;
    return std::atoll(name.c_str());
}

bool readRecording(const std::string& file, Record& record, std::string& why) {
    std::string text;
    Found found = readFile(file, kMostFileBytes, text, why);
    if (found == Found::Missing) why = "there is no " + file;
    if (found != Found::Read) return false;
    if (text.size() > kMostFileBytes) {
        why = file + " is far too large";
        return false;
    }
    if (readRecord(text, record, why)) return true;
    why = file + " is not a recording: " + why;
    return false;
}

void finishJournal() {
    watchKeyboard(nullptr);
    // Taken away before its lock goes: no other game finds it meanwhile.
    // One given up for a failing disk goes too; one let go when the terminal
    // went is a cut-off game.
    if (!journal.path.empty() && (journal.file->isOpen() || !journal.trouble.empty()))
        removeFile(journal.path);
    journal.file->close();
    journal.path.clear();
    journal.pending.clear();
}

std::string journalTrouble() {
    std::string told;
    if (!journal.trouble.empty())
        told =
            "squeezeborough: the game was not kept as it went, and could not have been resumed "
            "had it been cut off: " +
            journal.trouble + "\n";
    for (const std::string& why : journal.notKept)
        told += "squeezeborough: a game's recording was not kept: " + why + "\n";
    return told;
}

void closeJournal() {
    // Another watcher (a test's) is not the journal's to stop.
    if (keyboardWatcher() == onKeyboard) watchKeyboard(nullptr);
    journal.file->close();
    journal = Journal{};
}
