#include "hall/store.h"

#include <cstdlib>

#ifdef _WIN32
#include "os/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

constexpr const char* kFolderName = "squeezeborough";
constexpr const char* kFileName = "hall-of-fame.txt";
// A hundred results take some 10 KB; a file far larger is no hall of
// fame, and is not read whole.
constexpr std::size_t kMostFileBytes = 1 << 20;

// ---- The system's calls, one set per platform ----------------------------

#ifdef _WIN32

constexpr char kSlash = '\\';

std::string environment(const char* name) {
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    return value ? utf8FromWide(value) : std::string();
}

// The system's own words for the last error.
std::string lastError() {
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? utf8FromWide(std::wstring_view(text, length)) : std::string();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

bool isMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool makeFolder(const std::string& path, std::string& why) {
    if (CreateDirectoryW(wideFromUtf8(path).c_str(), nullptr) ||
        GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    why = "cannot make the folder " + path + ": " + lastError();
    return false;
}

using Lock = HANDLE;

bool takeLock(const std::string& path, Lock& lock, std::string& why) {
    lock = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        why = "cannot open " + path + ": " + lastError();
        return false;
    }
    OVERLAPPED at{};
    if (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        why = "cannot lock " + path + ": " + lastError();
        CloseHandle(lock);
        return false;
    }
    return true;
}

void dropLock(Lock lock) {
    OVERLAPPED at{};
    UnlockFileEx(lock, 0, 1, 0, &at);
    CloseHandle(lock);
}

enum class Found { Missing, Read, Failed };

// The whole file, up to one byte past kMostFileBytes.
Found readFile(const std::string& path, std::string& text, std::string& why) {
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (isMissing(GetLastError())) return Found::Missing;
        why = "cannot read " + path + ": " + lastError();
        return Found::Failed;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        why = path + " is not a plain file";
        return Found::Failed;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            why = "cannot read " + path + ": " + lastError();
            CloseHandle(file);
            return Found::Failed;
        }
        if (got == 0) break;
        text.append(buffer, got);
        if (text.size() > kMostFileBytes) break;
    }
    CloseHandle(file);
    return Found::Read;
}

bool fileExists(const std::string& path) {
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves a file to a name that is free; never replaces one.
bool moveFile(const std::string& from, const std::string& to, std::string& why) {
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    why = lastError();
    return false;
}

// text into temp, flushed to disk, then renamed over path.
bool replaceFile(const std::string& path, const std::string& temp, const std::string& text,
                 std::string& why) {
    HANDLE file = CreateFileW(wideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = "cannot write " + temp + ": " + lastError();
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        DWORD wrote = 0;
        ok = WriteFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote,
                       nullptr) != 0;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok) why = "cannot write " + temp + ": " + lastError();
    CloseHandle(file);
    if (ok && !MoveFileExW(wideFromUtf8(temp).c_str(), wideFromUtf8(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = "cannot put " + temp + " in place of " + path + ": " + lastError();
        ok = false;
    }
    if (!ok) DeleteFileW(wideFromUtf8(temp).c_str());
    return ok;
}

// Nothing more to do on Windows: MOVEFILE_WRITE_THROUGH waited for the
// rename to reach the disk.
void flushFolder(const std::string&) {}

HallPlace defaultPlace() {
    HallPlace place;
    std::string base = environment("LOCALAPPDATA");
    if (base.empty()) {
        place.why = "no folder for it: LOCALAPPDATA is not set";
        return place;
    }
    place.folder = base + kSlash + kFolderName;
    place.file = place.folder + kSlash + kFileName;
    return place;
}

#else  // POSIX

constexpr char kSlash = '/';

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string lastError() {
    return std::strerror(errno);
}

bool makeFolder(const std::string& path, std::string& why) {
    // As the XDG base directory rules ask: private to the user.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    why = "cannot make the folder " + path + ": " + lastError();
    return false;
}

using Lock = int;

bool takeLock(const std::string& path, Lock& lock, std::string& why) {
    lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        why = "cannot open " + path + ": " + lastError();
        return false;
    }
    // Waits for the game that holds it; a signal that wakes the wait (a
    // resize) does not end it.
    int result;
    do {
        result = ::flock(lock, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        why = "cannot lock " + path + ": " + lastError();
        ::close(lock);
        return false;
    }
    return true;
}

void dropLock(Lock lock) {
    ::close(lock);  // the lock goes with the last descriptor
}

enum class Found { Missing, Read, Failed };

Found readFile(const std::string& path, std::string& text, std::string& why) {
    // Not blocking: a FIFO under that name would hold the game up forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Found::Missing;
        why = "cannot read " + path + ": " + lastError();
        return Found::Failed;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        why = path + " is not a plain file";
        return Found::Failed;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = "cannot read " + path + ": " + lastError();
            ::close(fd);
            return Found::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMostFileBytes) break;
    }
    ::close(fd);
    return Found::Read;
}

bool fileExists(const std::string& path) {
    struct stat about {};
    return ::lstat(path.c_str(), &about) == 0;
}

bool moveFile(const std::string& from, const std::string& to, std::string& why) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    why = lastError();
    return false;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool replaceFile(const std::string& path, const std::string& temp, const std::string& text,
                 std::string& why) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot write " + temp + ": " + lastError();
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) why = "cannot write " + temp + ": " + lastError();
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && ok) {
        why = "cannot write " + temp + ": " + lastError();
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        why = "cannot put " + temp + " in place of " + path + ": " + lastError();
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The rename itself reaches the disk once its folder is flushed.
void flushFolder(const std::string& file) {
    std::size_t slash = file.rfind(kSlash);
    std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

HallPlace defaultPlace() {
    HallPlace place;
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty()) {
            place.why = "no home folder: neither HOME nor XDG_DATA_HOME is set";
            return place;
        }
        base = home + "/.local/share";
    }
    place.folder = base + kSlash + kFolderName;
    place.file = place.folder + kSlash + kFileName;
    return place;
}

#endif

// ---- The same on every platform -------------------------------------------

// The folder and each missing parent, as mkdir -p does.
bool makeFolders(const std::string& folder, std::string& why) {
    for (std::size_t at = folder.find(kSlash, 1); at != std::string::npos;
         at = folder.find(kSlash, at + 1)) {
        std::string parent = folder.substr(0, at);
        // A drive ("C:") or a server share is there already.
        if (parent.empty() || parent.back() == ':' || fileExists(parent)) continue;
        if (!makeFolder(parent, why)) return false;
    }
    return makeFolder(folder, why);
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
    for (int n = 2; fileExists(aside); ++n) {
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
    Found found = readFile(file, text, why);
    if (found == Found::Failed) return Reading::Failed;
    if (found == Found::Missing) return Reading::Missing;
    if (text.size() > kMostFileBytes) {
        why = "it is far larger than a hall of fame";
        return Reading::Unreadable;
    }
    return readHallText(text, hall, why) ? Reading::Hall : Reading::Unreadable;
}

// Reads the hall in the file; an unreadable one is kept aside and the
// hall starts afresh.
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
    addEntry(hall, entry);
    if (!replaceFile(place.file, place.file + ".new", hallText(hall), record.why)) return;
    flushFolder(place.file);
    record.recorded = true;
    record.hall = std::move(hall);
}

}  // namespace

HallPlace hallPlace() {
    HallPlace place;
    place.file = environment(kHallVariable);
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
    // The lock is a file of its own that is never renamed: a lock on the
    // hall itself would stay with the old file once the new one is put in
    // its place, and a game waiting for it would then read the old one.
    Lock lock{};
    if (!takeLock(place.file + ".lock", lock, record.why)) return record;
    recordLocked(place, entry, now, record);
    dropLock(lock);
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
