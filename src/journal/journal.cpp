#include "journal/journal.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "console/input.h"
#include "console/platform.h"
#include "files/places.h"
#include "files/safe_file.h"

namespace {

constexpr const char* kJournalEnd = ".journal";
constexpr const char* kRecordingEnd = ".recording";
// A game of a thousand days is some 100 KB of answers; a file far larger
// was not written by the game.
constexpr std::size_t kMostFileBytes = 16 << 20;

struct Journal {
    AppendFile file;
    std::string path;
    std::size_t replayed = 0;  // answers of a resumed game still to come from its replay
    std::string trouble;       // why the journal was given up
};
Journal journal;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Adds text to the journal; a failure gives the journal up for the run.
void add(const std::string& text) {
    if (!journal.file.isOpen()) return;
    std::string why;
    if (journal.file.append(text, why)) return;
    journal.file.close();
    journal.trouble = "cannot write " + journal.path + ": " + why;
}

// Notes are written once the replay of a resumed game has caught up:
// before that, the journal has them already.
void note(const std::string& text) {
    if (journal.replayed == 0) add(text);
}

void onKeyboard(KeyboardEvent event, std::string_view text) {
    // The terminal is gone: the game is cut off here, whatever it does
    // before it ends.
    if (event == KeyboardEvent::Ended) {
        journal.file.close();
        return;
    }
    if (journal.replayed > 0) {
        --journal.replayed;
        return;
    }
    Answer answer;
    answer.kind = event == KeyboardEvent::Line ? Answer::Line : Answer::Key;
    answer.text = std::string(text);
    add(answerLine(answer));
}

// "20240101-000000-123456": the start time first, so names sort by age.
std::string newName(long long now) {
    std::string stamp = std::to_string(now);
    std::random_device random;
    return "game-" + std::string(12 - std::min<std::size_t>(12, stamp.size()), '0') + stamp + "-" +
           std::to_string(random() % 1000000) + kJournalEnd;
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

std::string without(const std::string& text, const std::string& end) {
    return endsWith(text, end) ? text.substr(0, text.size() - end.size()) : text;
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
        AppendFile held;
        bool busy = false;
        if (!held.openExisting(game.file, busy, why)) continue;  // in play, or not the game's
        std::string text;
        Found found = readFile(game.file, kMostFileBytes, text, why);
        if (found != Found::Read) continue;
        std::string problem;
        if (text.size() <= kMostFileBytes && readRecord(text, game.record, problem) &&
            game.record.program == program) {
            games.push_back(game);
            continue;
        }
        if (problem.empty())
            problem = text.size() > kMostFileBytes
                          ? "it is far too large"
                          : "it was written by squeezeborough " + game.record.program;
        held.close();
        std::string aside = freeName(without(game.file, kJournalEnd) + ".unreadable");
        std::string error;
        if (moveFile(game.file, aside, error))
            told.push_back("squeezeborough: the cut-off game " + game.file +
                           " cannot be resumed (" + problem + "); it was kept as " + aside + "\n");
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
    for (int attempt = 0; attempt < 10 && !journal.file.isOpen(); ++attempt) {
        journal.path = folder + kPathSlash + newName(now);
        journal.file.create(journal.path, why);
    }
    if (!journal.file.isOpen()) {
        journal.trouble = why;
        return;
    }
    add(recordStart(program, seed));
    watchKeyboard(onKeyboard);
}

void resumeJournal(const CutOffGame& game) {
    closeJournal();
    std::string why;
    bool busy = false;
    journal.path = game.file;
    if (!journal.file.openExisting(game.file, busy, why)) {
        journal.trouble = why;
        return;
    }
    journal.replayed = game.record.answers.size();
    watchKeyboard(onKeyboard);
}

void keepAsRecording(const CutOffGame& game, std::vector<std::string>& told) {
    std::string aside = freeName(without(game.file, kJournalEnd) + kRecordingEnd);
    std::string why;
    if (moveFile(game.file, aside, why))
        told.push_back("squeezeborough: the cut-off game was kept as " + aside + "\n");
    else
        told.push_back("squeezeborough: the cut-off game " + game.file +
                       " could not be kept aside: " + why + "\n");
}

void journalName(const std::string& name) {
    note(nameLine(name));
}

void journalQuestion(const std::string& question) {
    note(questionLine(question));
}

void journalDay(int game, int day, int days) {
    note(dayLine(game, day, days));
}

void journalGameEnded(int game, long long endedAt) {
    add(gameEndLine(game));
    if (!journal.file.isOpen()) return;
    std::string text, why;
    if (readFile(journal.path, kMostFileBytes, text, why) != Found::Read) return;
    Record record;
    if (!readRecord(text, record, why)) return;
    AppendFile recording;
    const std::string name = folderOf(journal.path) + kPathSlash + std::to_string(endedAt) + "-" +
                             std::to_string(record.seed) + "-" + std::to_string(game) +
                             kRecordingEnd;
    if (recording.create(name, why)) recording.append(text, why);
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

std::string findRecording(long long seed, int game, long long endedAt) {
    std::string why;
    std::string folder = usableFolder(why);
    if (folder.empty()) return "";
    const std::string tail =
        "-" + std::to_string(seed) + "-" + std::to_string(game) + kRecordingEnd;
    std::string best;
    long long bestGap = 61;
    for (const std::string& name : folderNames(folder)) {
        if (!endsWith(name, tail)) continue;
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
    journal.file.close();
    if (!journal.path.empty()) removeFile(journal.path);
    journal.path.clear();
}

std::string journalTrouble() {
    if (journal.trouble.empty()) return "";
    return "squeezeborough: the game was not kept as it went, and could not have been resumed "
           "had it been cut off: " +
           journal.trouble + "\n";
}

void closeJournal() {
    watchKeyboard(nullptr);
    journal.file.close();
    journal.path.clear();
    journal.replayed = 0;
    journal.trouble.clear();
}
