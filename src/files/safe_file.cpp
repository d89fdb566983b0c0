#include "files/safe_file.h"

#include <cstdlib>

#ifdef _WIN32
#include "os/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

FileStep failingStep = FileStep::None;
std::string flushedFolder;
long stepsTaken = 0;
long cutAt = 0;  // 0: no cut

// Whether a test asked this step to fail: once, or from a cut on, every
// step, as for a game killed as it came to it.
bool failsNow(FileStep step) {
    ++stepsTaken;
    if (cutAt > 0 && stepsTaken >= cutAt) return true;
    if (failingStep != step) return false;
    failingStep = FileStep::None;
    return true;
}

std::string newName(const std::string& path) {
    return path + ".new";
}

}  // namespace

void failNextFileStep(FileStep step) {
    failingStep = step;
}

void cutAtFileStep(long step) {
    stepsTaken = 0;
    cutAt = step;
}

long fileStepsTaken() {
    return stepsTaken;
}

const std::string& lastFlushedFolder() {
    return flushedFolder;
}

std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of(kPathSlash == '/' ? "/" : "\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return file.substr(0, 1);
    return file.substr(0, slash);
}

#ifdef _WIN32

// ---- Windows ------------------------------------------------------------------

namespace {

constexpr DWORD kFailedStep = ERROR_WRITE_FAULT;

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

// A link or a junction is a reparse point; the opens below take the point
// itself (FILE_FLAG_OPEN_REPARSE_POINT), never what it names.
bool isPlainDiskFile(HANDLE file, const std::string& path, std::string& why) {
    BY_HANDLE_FILE_INFORMATION about{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &about) ||
        (about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        why = path + " is not a plain file";
        return false;
    }
    return true;
}

bool writeAll(HANDLE file, const std::string& text) {
    if (failsNow(FileStep::Write)) {
        SetLastError(kFailedStep);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        if (!WriteFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote,
                       nullptr))
            return false;
        done += wrote;
    }
    return true;
}

bool flush(HANDLE file) {
    if (failsNow(FileStep::Flush)) {
        SetLastError(kFailedStep);
        return false;
    }
    return FlushFileBuffers(file) != 0;
}

bool closeFile(HANDLE file) {
    bool ok = CloseHandle(file) != 0;
    if (failsNow(FileStep::Close)) {
        SetLastError(kFailedStep);
        return false;
    }
    return ok;
}

}  // namespace

std::string environmentText(const char* name) {
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    return value ? utf8FromWide(value) : std::string();
}

bool makeFolders(const std::string& folder, std::string& why) {
    for (std::size_t at = folder.find(kPathSlash, 1);; at = folder.find(kPathSlash, at + 1)) {
        std::string part = at == std::string::npos ? folder : folder.substr(0, at);
        // A drive ("C:") or a server share is there already.
        if (!part.empty() && part.back() != ':' && !nameTaken(part) &&
            !CreateDirectoryW(wideFromUtf8(part).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            why = "cannot make the folder " + part + ": " + lastError();
            return false;
        }
        if (at == std::string::npos) return true;
    }
}

// The folder's access is its ACL's business: %LOCALAPPDATA% is the
// player's own. It must be a folder, not a link to one elsewhere.
bool folderIsSafe(const std::string& folder, bool, std::string& why) {
    DWORD about = GetFileAttributesW(wideFromUtf8(folder).c_str());
    if (about == INVALID_FILE_ATTRIBUTES) {
        why = "cannot open " + folder + ": " + lastError();
        return false;
    }
    if (!(about & FILE_ATTRIBUTE_DIRECTORY)) {
        why = folder + " is not a folder";
        return false;
    }
    return true;
}

FileLock::~FileLock() {
    drop();
}

bool FileLock::take(const std::string& path, std::string& why) {
    drop();
    HANDLE lock = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        why = "cannot open " + path + ": " + lastError();
        return false;
    }
    if (!isPlainDiskFile(lock, path, why)) {
        CloseHandle(lock);
        return false;
    }
    OVERLAPPED at{};
    if (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        why = "cannot lock " + path + ": " + lastError();
        CloseHandle(lock);
        return false;
    }
    handle_ = lock;
    return true;
}

void FileLock::drop() {
    if (!handle_) return;
    OVERLAPPED at{};
    UnlockFileEx(handle_, 0, 1, 0, &at);
    CloseHandle(handle_);
    handle_ = nullptr;
}

Found readFile(const std::string& path, std::size_t most, std::string& text, std::string& why) {
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (isMissing(GetLastError())) return Found::Missing;
        why = "cannot read " + path + ": " + lastError();
        return Found::Failed;
    }
    if (!isPlainDiskFile(file, path, why)) {
        CloseHandle(file);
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
        if (text.size() > most) break;
    }
    CloseHandle(file);
    return Found::Read;
}

bool nameTaken(const std::string& path) {
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool moveFile(const std::string& from, const std::string& to, std::string& why) {
    // Without MOVEFILE_REPLACE_EXISTING: never onto a name that is taken.
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    why = lastError();
    return false;
}

bool removeFile(const std::string& path) {
    return DeleteFileW(wideFromUtf8(path).c_str()) != 0;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wideFromUtf8(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = utf8FromWide(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
    const std::string temp = newName(path);
    const std::wstring wideTemp = wideFromUtf8(temp);
    // CREATE_NEW never opens what is there, a link least of all.
    HANDLE file = CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        // One a game cut off while writing left: a plain file, removed.
        DWORD about = GetFileAttributesW(wideTemp.c_str());
        if (about != INVALID_FILE_ATTRIBUTES &&
            !(about & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            DeleteFileW(wideTemp.c_str()))
            file = CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        else
            SetLastError(ERROR_FILE_EXISTS);
    }
    if (file == INVALID_HANDLE_VALUE) {
        why = "cannot write " + temp + ": " + lastError();
        return false;
    }
    bool ok = writeAll(file, text) && flush(file);
    if (!ok) why = "cannot write " + temp + ": " + lastError();
    if (!closeFile(file) && ok) {
        why = "cannot write " + temp + ": " + lastError();
        ok = false;
    }
    if (ok && (failsNow(FileStep::Rename)
                   ? (SetLastError(kFailedStep), true)
                   : !MoveFileExW(wideTemp.c_str(), wideFromUtf8(path).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        why = "cannot put " + temp + " in place of " + path + ": " + lastError();
        ok = false;
    }
    if (!ok) DeleteFileW(wideTemp.c_str());
    // MOVEFILE_WRITE_THROUGH waited for the rename to reach the disk.
    if (ok) flushedFolder = folderOf(path);
    return ok;
}

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::create(const std::string& path, std::string& why) {
    close();
    // No sharing for writing: another game that tries to take it up finds
    // it busy while this one runs.
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = "cannot make " + path + ": " + lastError();
        return false;
    }
    handle_ = file;
    return true;
}

bool AppendFile::openExisting(const std::string& path, bool& busy, std::string& why) {
    close();
    busy = false;
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        busy = GetLastError() == ERROR_SHARING_VIOLATION;
        why = "cannot open " + path + ": " + lastError();
        return false;
    }
    if (!isPlainDiskFile(file, path, why)) {
        CloseHandle(file);
        return false;
    }
    handle_ = file;
    return true;
}

bool AppendFile::isOpen() const {
    return handle_ != nullptr;
}

bool AppendFile::append(const std::string& text, std::string& why) {
    if (!handle_) {
        why = "the file is not open";
        return false;
    }
    if (writeAll(handle_, text) && flush(handle_)) return true;
    why = lastError();
    return false;
}

void AppendFile::close() {
    if (!handle_) return;
    CloseHandle(handle_);
    handle_ = nullptr;
}

#else

// ---- POSIX --------------------------------------------------------------------

namespace {

std::string lastError() {
    return std::strerror(errno);
}

#ifdef __EMSCRIPTEN__
// On a web page the files are a copy in memory of what the browser keeps
// for the site (IndexedDB), brought in and sent out whole; every tab of
// the site has its own copy, and a copy sent out replaces the stored one,
// taking away what it lacks. So that no tab undoes another's change, each
// change is made holding the site's lock, on a copy just brought in, and
// is sent out before the lock goes. Where there are no Web Locks (outside
// a secure context) there is no lock. The browser may refuse its storage
// (a private window): the copy in memory then does for this visit.
// clang-format off
EM_ASYNC_JS(void, web_files_take, (), {
    var files = Module.squeezeFiles || (Module.squeezeFiles = {held: {}});
    if (navigator.locks) {
        await new Promise(function (held) {
            navigator.locks.request('squeezeborough-files', function () {
                return new Promise(function (release) { files.release = release; held(); });
            });
        });
    }
    await new Promise(function (done) {
        FS.syncfs(true, function (error) {
            if (error) console.warn('Squeezeborough: the stored files were not read', error);
            done();
        });
    });
});
EM_ASYNC_JS(void, web_files_give, (), {
    var files = Module.squeezeFiles;
    await new Promise(function (done) {
        FS.syncfs(false, function (error) {
            if (error) console.warn('Squeezeborough: the files were not stored', error);
            done();
        });
    });
    if (files.release) files.release();
    files.release = null;
});
// A file held while it is open (the journal of a game in play), so that
// another tab does not take it up: a lock of its own, waited for up to ms
// milliseconds (0: only when free at once). A tab that is closed or
// reloaded lets its locks go a moment after it goes. 1 when held.
EM_ASYNC_JS(int, web_file_hold, (int fd, const char* path, int ms), {
    if (!navigator.locks) return 1;
    var files = Module.squeezeFiles || (Module.squeezeFiles = {held: {}});
    var name = 'squeezeborough-file:' + UTF8ToString(path);
    var options = {ifAvailable: true};
    var timer = null;
    if (ms > 0) {
        var stop = new AbortController();
        timer = setTimeout(function () { stop.abort(); }, ms);
        options = {signal: stop.signal};
    }
    return await new Promise(function (answer) {
        navigator.locks.request(name, options, function (lock) {
            if (timer !== null) clearTimeout(timer);
            if (!lock) return answer(0);
            return new Promise(function (release) { files.held[fd] = release; answer(1); });
        }).catch(function () { answer(0); });
    });
});
EM_JS(void, web_file_let_go, (int fd), {
    var files = Module.squeezeFiles;
    if (!files || !files.held[fd]) return;
    files.held[fd]();
    delete files.held[fd];
});
// clang-format on

int changesUnderway = 0;
void beginStoredChange() {
    if (changesUnderway++ == 0) web_files_take();
}
void endStoredChange() {
    if (--changesUnderway == 0) web_files_give();
}
bool holdFile(int fd, const std::string& path, int waitMs) {
    return web_file_hold(fd, path.c_str(), waitMs) != 0;
}
void letGoOfFile(int fd) {
    web_file_let_go(fd);
}
#else
// Files on a disk are changed in place: nothing to bring in or send out,
// and flock holds a file.
void beginStoredChange() {}
void endStoredChange() {}
bool holdFile(int, const std::string&, int) {
    return true;
}
void letGoOfFile(int) {}
#endif

// How long a journal another tab may be letting go of is waited for.
constexpr int kHoldWaitMs = 1000;

// A change to the kept files, from here to the end of the scope.
struct StoredChange {
    StoredChange() { beginStoredChange(); }
    ~StoredChange() { endStoredChange(); }
    StoredChange(const StoredChange&) = delete;
    StoredChange& operator=(const StoredChange&) = delete;
};

// What stands under a name that should have been a plain file of ours.
std::string whatIsThere(const std::string& path) {
    struct stat about {};
    if (::lstat(path.c_str(), &about) != 0) return "something";
    if (S_ISLNK(about.st_mode)) return "a symbolic link";
    if (S_ISFIFO(about.st_mode)) return "a FIFO";
    if (S_ISDIR(about.st_mode)) return "a folder";
    if (S_ISREG(about.st_mode) && about.st_nlink > 1)
        return "a file with other names (a hard link)";
    if (S_ISREG(about.st_mode) && about.st_uid != ::geteuid()) return "another user's file";
    if (S_ISREG(about.st_mode)) return "a file";
    return "a device or socket";
}

// Opens a name never through a link and never waiting (a FIFO would hold
// the game up forever), then checks that it is a plain file with no
// other name; blocking is back on for what follows. -1 with why else.
int openPlain(const std::string& path, int flags, std::string& why, const char* doing,
              bool* missing = nullptr) {
    int fd = failsNow(FileStep::Open)
                 ? (errno = EIO, -1)
                 : ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        // Opened for writing, a FIFO with no reader and a folder refuse at once.
        if (errno == ELOOP)
            why = path + " is a symbolic link, not a plain file";
        else if (errno == ENXIO || errno == EISDIR)
            why = path + " is not a plain file";
        else
            why = std::string(doing) + " " + path + ": " + lastError();
        return -1;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        why = path + " is not a plain file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeAll(int fd, const std::string& text) {
    if (failsNow(FileStep::Write)) {
        errno = EIO;
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool flush(int fd) {
    if (failsNow(FileStep::Flush)) {
        errno = EIO;
        return false;
    }
    return ::fsync(fd) == 0;
}

// Some file systems report a failed write only when the file is closed.
bool closeFile(int fd) {
    bool ok = ::close(fd) == 0;
    if (failsNow(FileStep::Close)) {
        errno = EIO;
        return false;
    }
    return ok;
}

bool renameFile(const std::string& from, const std::string& to) {
    if (failsNow(FileStep::Rename)) {
        errno = EIO;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A name taken away, by the game itself (what it made and gives up).
bool removeName(const std::string& path) {
    if (failsNow(FileStep::Remove)) {
        errno = EIO;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

// An exclusive lock on an open file; waited for, or only when free at once.
bool lockFile(int fd, bool wait) {
    if (failsNow(FileStep::Lock)) {
        errno = EIO;
        return false;
    }
    if (!wait) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // A signal that wakes the wait (a resize) does not end it.
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// The rename itself reaches the disk once its folder is flushed.
void flushFolder(const std::string& folder) {
    if (failsNow(FileStep::FlushFolder)) return;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) == 0) flushedFolder = folder;
    ::close(fd);
}

// A new file made exclusively: O_EXCL never opens what is there, a link
// or a FIFO least of all. With clearStale, a plain file of the player's
// own with no other name is what a game cut off while writing left, and
// is removed first.
int createNew(const std::string& path, int flags, mode_t mode, bool clearStale, std::string& why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = failsNow(FileStep::Open)
                     ? (errno = EIO, -1)
                     : ::open(path.c_str(),
                              flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != EEXIST) break;
        struct stat about {};
        bool stale = ::lstat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode) &&
                     about.st_uid == ::geteuid() && about.st_nlink == 1;
        if (attempt > 0 || !clearStale || !stale || !removeName(path)) {
            why = "cannot write " + path + ": " + whatIsThere(path) + " has that name";
            return -1;
        }
    }
    why = "cannot write " + path + ": " + lastError();
    return -1;
}

}  // namespace

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool makeFolders(const std::string& folder, std::string& why) {
    if (nameTaken(folder)) return true;
    StoredChange change;
    for (std::size_t at = folder.find(kPathSlash, 1);; at = folder.find(kPathSlash, at + 1)) {
        std::string part = at == std::string::npos ? folder : folder.substr(0, at);
        // Private to the player, as the XDG base directory rules ask.
        if (!part.empty() && !nameTaken(part) &&
            (failsNow(FileStep::MakeFolder) ? (errno = EIO, true)
                                            : ::mkdir(part.c_str(), 0700) != 0) &&
            errno != EEXIST) {
            why = "cannot make the folder " + part + ": " + lastError();
            return false;
        }
        if (at == std::string::npos) return true;
    }
}

bool folderIsSafe(const std::string& folder, bool mine, std::string& why) {
    struct stat about {};
    if (::stat(folder.c_str(), &about) != 0) {
        why = "cannot open " + folder + ": " + lastError();
        return false;
    }
    if (!S_ISDIR(about.st_mode)) {
        why = folder + " is not a folder";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A web page's files are its own, in the browser's storage: there is
    // no other user, and its folders all read as writable by all.
    static_cast<void>(mine);
    return true;
#endif
    // Without the sticky bit anyone may rename or remove anyone's files in
    // a folder all may write to.
    if ((about.st_mode & S_IWOTH) && !(about.st_mode & S_ISVTX)) {
        why = "anyone may change the files in " + folder + " (it is writable by all, without " +
              "the sticky bit)";
        return false;
    }
    if (mine && about.st_uid != ::geteuid()) {
        why = "the folder " + folder + " belongs to another user";
        return false;
    }
    return true;
}

FileLock::~FileLock() {
    drop();
}

bool FileLock::take(const std::string& path, std::string& why) {
    drop();
    // What is read under the lock is changed and written back: on a web
    // page, one change to the stored files, held from here to drop.
    beginStoredChange();
    int fd =
        failsNow(FileStep::Open)
            ? (errno = EIO, -1)
            : ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = errno == ELOOP ? "cannot lock " + path + ": it is a symbolic link"
                             : "cannot open " + path + ": " + lastError();
        endStoredChange();
        return false;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        why = "cannot lock " + path + ": it is not a plain file";
        endStoredChange();
        return false;
    }
    // Waits for the game that holds it.
    if (!lockFile(fd, true)) {
        why = "cannot lock " + path + ": " + lastError();
        ::close(fd);
        endStoredChange();
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::drop() {
    if (fd_ < 0) return;
    ::close(fd_);  // the lock goes with the last descriptor
    fd_ = -1;
    endStoredChange();
}

Found readFile(const std::string& path, std::size_t most, std::string& text, std::string& why) {
    bool missing = false;
    int fd = openPlain(path, O_RDONLY, why, "cannot read", &missing);
    if (fd < 0) return missing ? Found::Missing : Found::Failed;
    text.clear();
    char buffer[8192];
    for (;;) {
        ssize_t got =
            failsNow(FileStep::Read) ? (errno = EIO, -1) : ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = "cannot read " + path + ": " + lastError();
            ::close(fd);
            return Found::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > most) break;
    }
    ::close(fd);
    return Found::Read;
}

bool nameTaken(const std::string& path) {
    struct stat about {};
    return ::lstat(path.c_str(), &about) == 0;
}

bool moveFile(const std::string& from, const std::string& to, std::string& why) {
    StoredChange change;
    if (nameTaken(to)) {
        why = to + " is taken";
        return false;
    }
    if (renameFile(from, to)) return true;
    why = lastError();
    return false;
}

bool removeFile(const std::string& path) {
    StoredChange change;
    return removeName(path);
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
    StoredChange change;
    const std::string temp = newName(path);
    int fd = createNew(temp, O_WRONLY, 0644, true, why);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text) && flush(fd);
    if (!ok) why = "cannot write " + temp + ": " + lastError();
    if (!closeFile(fd) && ok) {
        why = "cannot write " + temp + ": " + lastError();
        ok = false;
    }
    if (ok && !renameFile(temp, path)) {
        why = "cannot put " + temp + " in place of " + path + ": " + lastError();
        ok = false;
    }
    if (!ok) {
        removeName(temp);
        return false;
    }
    flushFolder(folderOf(path));
    return true;
}

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::create(const std::string& path, std::string& why) {
    close();
    StoredChange change;
    int fd = createNew(path, O_WRONLY | O_APPEND, 0600, false, why);
    if (fd < 0) return false;
    if (!lockFile(fd, false) || !holdFile(fd, path, 0)) {
        why = "cannot lock " + path + ": " + lastError();
        ::close(fd);
        removeName(path);
        return false;
    }
    fd_ = fd;
    flushFolder(folderOf(path));  // the new name survives a crash too
    return true;
}

bool AppendFile::openExisting(const std::string& path, bool& busy, std::string& why) {
    close();
    busy = false;
    int fd = openPlain(path, O_WRONLY | O_APPEND, why, "cannot open");
    if (fd < 0) return false;
    struct stat about {};
    if (::fstat(fd, &about) != 0 || about.st_nlink != 1 || about.st_uid != ::geteuid()) {
        ::close(fd);
        why = path + " is " + whatIsThere(path) + ", not one of the game's own";
        return false;
    }
    if (!lockFile(fd, false)) {
        busy = errno == EWOULDBLOCK;
        why = "cannot lock " + path + ": " + lastError();
        ::close(fd);
        return false;
    }
    // The game that held it may have renamed or removed it before it let
    // go: the lock is then on a file no longer of that name.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != about.st_ino ||
        named.st_dev != about.st_dev) {
        busy = true;
        why = path + " was taken by another game";
        ::close(fd);
        return false;
    }
    if (!holdFile(fd, path, kHoldWaitMs)) {
        busy = true;
        why = "cannot lock " + path + ": another tab holds it";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool AppendFile::isOpen() const {
    return fd_ >= 0;
}

bool AppendFile::append(const std::string& text, std::string& why) {
    if (fd_ < 0) {
        why = "the file is not open";
        return false;
    }
    StoredChange change;
    if (writeAll(fd_, text) && flush(fd_)) return true;
    why = lastError();
    return false;
}

void AppendFile::close() {
    if (fd_ < 0) return;
    letGoOfFile(fd_);
    ::close(fd_);
    fd_ = -1;
}

#endif
