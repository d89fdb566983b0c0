#include "hall/store.h"

#include "files/places.h"
#include "files/safe_file.h"

namespace {

constexpr const char* kFileName = "hall-of-fame.txt";
// A hundred results take some 10 KB; a file far larger is no hall of
// fame, and is not read whole.
constexpr std::size_t kMostFileBytes = 1 << 20;

HallPlace defaultPlace() {
    HallPlace place;
    FolderPlace folder = gameFolder(GameFolder::Results);
    if (folder.folder.empty()) {
        place.why = folder.why;
        return place;
    }
    place.folder = folder.folder;
    place.file = place.folder + kPathSlash + kFileName;
    return place;
}

// "20261215-095407"
std::string stamp(long long now) {
    std::string date = utcDateTime(now);  // 2026-12-15T09:54:07Z
    std::string digits;
    for (char c : date)
        if (c >= '0' && c <= '9') digits += c;
    return digits.substr(0, 8) + "-" + digits.substr(8, 6);
}

// A file the game cannot read goes to a free name with the time in it.
bool keepAside(const std::string& file, long long now, std::string& aside, std::string& why) {
    const std::string base = file + ".unreadable-" + stamp(now);
    aside = base;
    for (int n = 2; nameTaken(aside); ++n) {
        if (n > 1000) {
            why = "cannot keep the unreadable " + file + " aside: too many copies there";
            return false;
        }
        aside = base + "-" + std::to_string(n);
    }
    std::string error;
    if (moveFile(file, aside, error)) return true;
    why = "cannot keep the unreadable " + file + " aside: " + error;
    return false;
}

enum class Reading { Missing, Hall, Unreadable, Failed };

// The hall in file. why says what went wrong: the system's error when it
// Failed, what is not right in it when it is Unreadable.
Reading readHallFile(const std::string& file, std::vector<HallEntry>& hall, std::string& why) {
    std::string text;
    Found found = readFile(file, kMostFileBytes, text, why);
    if (found == Found::Failed) return Reading::Failed;
    if (found == Found::Missing) return Reading::Missing;
    if (text.size() > kMostFileBytes) {
        why = "it is far larger than a hall of fame";
        return Reading::Unreadable;
    }
    return readHallText(text, hall, why) ? Reading::Hall : Reading::Unreadable;
}

// Reads the hall in the file; an unreadable one is kept aside and the
// hall starts afresh. A file that could not be opened at all is left as
// it is: it may be a good hall the player cannot read just now.
bool readForUpdate(const std::string& file, long long now, std::vector<HallEntry>& hall,
                   HallRecord& record) {
    std::string why;
    switch (readHallFile(file, hall, why)) {
        case Reading::Missing:
        case Reading::Hall:
            return true;
        case Reading::Failed:
            record.why = why;
            return false;
        case Reading::Unreadable:
            break;
    }
    hall.clear();
    if (!keepAside(file, now, record.keptAside, record.why)) return false;
    record.unreadable = why;
    return true;
}

void recordLocked(const HallPlace& place, const HallEntry& entry, long long now,
                  HallRecord& record) {
    std::vector<HallEntry> hall;
    if (!readForUpdate(place.file, now, hall, record)) return;
    // Recorded already (a resumed run passing an end it had recorded):
    // nothing changes, and the file is not written again.
    std::size_t there = 0;
    const bool already = findEntry(hall, entry, there) && record.keptAside.empty();
    addEntry(hall, entry);
    if (!already && !replaceFile(place.file, hallText(hall), record.why)) return;
    record.recorded = true;
    record.hall = std::move(hall);
}

}  // namespace

HallPlace hallPlace() {
    HallPlace place;
    place.file = environmentText(kHallVariable);
    if (!place.file.empty()) return place;
    return defaultPlace();
}

HallRecord recordResult(const HallPlace& place, const HallEntry& entry, long long now) {
    HallRecord record;
    if (place.file.empty()) {
        record.why = place.why;
        return record;
    }
    if (!place.folder.empty() && !makeFolders(place.folder, record.why)) return record;
    // A folder others may swap files in could have the result written
    // anywhere; the default one must be the player's own.
    // (A missing folder is told by the lock's open below.)
    const std::string folder = folderOf(place.file);
    if (nameTaken(folder) && !folderIsSafe(folder, !place.folder.empty(), record.why))
        return record;
    // The lock is a file of its own that is never renamed: a lock on the
    // hall itself would stay with the old file once the new one is put in
    // its place, and a game waiting for it would then read the old one.
    FileLock lock;
    if (!lock.take(place.file + ".lock", record.why)) return record;
    recordLocked(place, entry, now, record);
    return record;
}

HallRead readHall(const HallPlace& place) {
    HallRead read;
    if (place.file.empty()) {
        read.why = place.why;
        return read;
    }
    std::string why;
    switch (readHallFile(place.file, read.hall, why)) {
        case Reading::Missing:
        case Reading::Hall:
            read.ok = true;
            break;
        case Reading::Failed:
            read.why = why;
            break;
        case Reading::Unreadable:
            read.why = place.file + " cannot be read: " + why;
            break;
    }
    return read;
}
