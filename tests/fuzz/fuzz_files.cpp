// libFuzzer entry for the files a crash or a bad disk can damage: every
// input is put in the state folder as a cut-off game's journal and read as
// a recording and as the hall of fame, through the same calls the game
// makes at its start, at --replay and at a game's end. Crashes and
// sanitizer reports are findings; so is a file read whole whose text,
// written again, does not read back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/safe_file.h"
#include "hall/entries.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "journal/record.h"

namespace {

void clearFolder(const std::string& path) {
    for (const std::string& name : folderNames(path)) removeFile(path + "/" + name);
}

// One folder for the whole run, emptied before each input.
const std::string& folder() {
    static const std::string* made = [] {  // kept to the very end, for the last clearing
        char name[] = "/tmp/squeeze-fuzz-files-XXXXXX";
        const char* path = mkdtemp(name);
        if (!path) std::abort();
        setenv(kStateVariable, path, 1);
        setenv(kHallVariable, (std::string(path) + "/hall-of-fame.txt").c_str(), 1);
        std::atexit([] {
            clearFolder(folder());
            rmdir(folder().c_str());
        });
        return new std::string(path);
    }();
    return *made;
}

void put(const std::string& path, std::string_view text) {
    std::string why;
    AppendFile file;
    if (!file.create(path, why) || !file.append(std::string(text), why)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& state = folder();
    clearFolder(state);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A cut-off game's journal, as the start finds and offers it; taken up
    // and let go, or kept as a recording.
    put(state + "/game-000000000001-1.journal", text);
    std::vector<std::string> told;
    std::vector<CutOffGame> games = findCutOffGames("fuzz", told);
    for (CutOffGame& game : games) {
        if (size % 2) {
            resumeJournal(game);
            closeJournal();
            letGo(game);
        } else {
            keepAsRecording(game, told);
        }
    }

    // A recording, as --replay reads it: its answers read back as written.
    put(state + "/1-1-1.recording", text);
    Record record;
    std::string why;
    if (readRecording(state + "/1-1-1.recording", record, why)) {
        std::string again = recordStart(record.program, record.seed);
        for (const Answer& answer : record.answers) again += answerLine(answer);
        Record back;
        if (!readRecord(again, back, why) || back.answers.size() != record.answers.size())
            std::abort();
        for (std::size_t i = 0; i < back.answers.size(); ++i)
            if (back.answers[i].text != record.answers[i].text ||
                back.answers[i].kind != record.answers[i].kind)
                std::abort();
    }

    // The hall of fame, as read for the table and updated at a game's end:
    // what it holds is written again as it reads.
    put(state + "/hall-of-fame.txt", text);
    HallRead read = readHall(hallPlace());
    if (read.ok) {
        std::vector<HallEntry> back;
        if (!readHallText(hallText(read.hall), back, why) || back.size() != read.hall.size())
            std::abort();
        for (std::size_t i = 0; i < back.size(); ++i)
            if (!(back[i] == read.hall[i])) std::abort();
    }
    HallEntry entry;
    entry.name = "fuzz";
    entry.goal = 50;
    entry.startCash = 750;
    entry.finalCash = 900;
    entry.run = "000000000001-1";
    entry.endedAt = 1704067200;
    HallRecord first = recordResult(hallPlace(), entry, 1704067200);
    HallRecord second = recordResult(hallPlace(), entry, 1704067200);
    if (first.recorded && second.recorded && second.hall.size() != first.hall.size()) std::abort();
    return 0;
}
