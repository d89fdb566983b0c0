#include "hall/kept_file.h"

#include "files/safe_file.h"
#include "hall/entries.h"

namespace {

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

enum class Reading { Missing, Taken, Unreadable, Failed };

// why says what went wrong: the system's error when it Failed, what is
// not right in it when it is Unreadable.
Reading readKeptText(const std::string& file, const KeptFile& kept, std::string& why) {
    std::string text;
    Found found = readFile(file, kept.most, text, why);
    if (found == Found::Failed) return Reading::Failed;
    if (found == Found::Missing) {
        kept.fresh();
        return Reading::Missing;
    }
    if (text.size() > kept.most) {
        why = std::string("it is far larger than ") + kept.what;
        return Reading::Unreadable;
    }
    return kept.read(text, why) ? Reading::Taken : Reading::Unreadable;
}

// An unreadable file is kept aside and the text starts afresh. A file
// that could not be opened at all is left as it is: it may be a good one
// the player cannot read just now.
bool readForUpdate(const std::string& file, long long now, const KeptFile& kept,
                   KeptUpdate& update) {
    std::string why;
    switch (readKeptText(file, kept, why)) {
        case Reading::Missing:
        case Reading::Taken:
            return true;
        case Reading::Failed:
            update.why = why;
            return false;
        case Reading::Unreadable:
            break;
    }
    if (!keepAside(file, now, update.keptAside, update.why)) return false;
    update.unreadable = why;
    kept.fresh();
    return true;
}

}  // namespace

KeptUpdate updateKeptFile(const KeptPlace& place, long long now, const KeptFile& kept) {
    KeptUpdate update;
    if (place.file.empty()) {
        update.why = place.why;
        return update;
    }
    if (!place.folder.empty() && !makeFolders(place.folder, update.why)) return update;
    // A folder others may swap files in could have the file written
    // anywhere; the default one must be the player's own. (A missing
    // folder is told by the lock's open below.)
    const std::string folder = folderOf(place.file);
    if (nameTaken(folder) && !folderIsSafe(folder, !place.folder.empty(), update.why))
        return update;
    // The lock is a file of its own that is never renamed: a lock on the
    // file itself would stay with the old file once the new one is put in
    // its place, and a game waiting for it would then read the old one.
    FileLock lock;
    if (!lock.take(place.file + ".lock", update.why)) return update;
    if (!readForUpdate(place.file, now, kept, update)) return update;
    const std::optional<std::string> text = kept.change();
    if (text && !replaceFile(place.file, *text, update.why)) return update;
    update.done = true;
    return update;
}

KeptRead readKeptFile(const KeptPlace& place, const KeptFile& kept) {
    KeptRead read;
    if (place.file.empty()) {
        read.why = place.why;
        return read;
    }
    std::string why;
    switch (readKeptText(place.file, kept, why)) {
        case Reading::Missing:
        case Reading::Taken:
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
