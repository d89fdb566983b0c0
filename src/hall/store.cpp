#include "hall/store.h"

#include "files/places.h"
#include "files/safe_file.h"
#include "hall/kept_file.h"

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

// The hall of fame as a kept file, read into hall.
KeptFile hallFile(std::vector<HallEntry>& hall) {
    KeptFile kept;
    kept.most = kMostFileBytes;
    kept.what = "a hall of fame";
    kept.read = [&hall](std::string_view text, std::string& why) {
        return readHallText(text, hall, why);
    };
    kept.fresh = [&hall]() { hall.clear(); };
    return kept;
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
    std::vector<HallEntry> hall;
    KeptFile kept = hallFile(hall);
    kept.change = [&hall, &entry]() -> std::optional<std::string> {
        // Recorded already (a resumed run passing an end it had recorded):
        // nothing changes, and the file is not written again.
        std::size_t there = 0;
        const bool already = findEntry(hall, entry, there);
        addEntry(hall, entry);
        if (already) return std::nullopt;
        return hallText(hall);
    };
    KeptUpdate update = updateKeptFile(place, now, kept);
    record.recorded = update.done;
    record.why = update.why;
    record.keptAside = update.keptAside;
    record.unreadable = update.unreadable;
    if (record.recorded) record.hall = std::move(hall);
    return record;
}

HallRead readHall(const HallPlace& place) {
    HallRead read;
    KeptRead kept = readKeptFile(place, hallFile(read.hall));
    read.ok = kept.ok;
    read.why = kept.why;
    return read;
}
