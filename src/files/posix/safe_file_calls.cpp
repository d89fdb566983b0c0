// The file calls on POSIX systems: open with O_NOFOLLOW and O_NONBLOCK,
// O_EXCL for a new file, flock, fsync of the file and of its folder. On a
// web page (a POSIX system in a browser) each change to the files is also
// one change to the browser's storage (stored_files.h).
#include "files/safe_file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/safe_file.h"
#include "files/stored_files.h"

const char kPathSlash = '/';

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// The descriptor kept in FileLock or AppendFile.
int fdOf(std::intptr_t kept) {
    return static_cast<int>(kept);
}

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
    if (::fsync(fd) == 0) noteFlushedFolder(folder);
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
    if (!foldersHaveOwners()) return true;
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
    handle_ = fd;
    return true;
}

void FileLock::drop() {
    if (handle_ == kNoHandle) return;
    ::close(fdOf(handle_));  // the lock goes with the last descriptor
    handle_ = kNoHandle;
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
    handle_ = fd;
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
    handle_ = fd;
    return true;
}

bool AppendFile::append(const std::string& text, std::string& why) {
    if (handle_ == kNoHandle) {
        why = "the file is not open";
        return false;
    }
    StoredChange change;
    if (writeAll(fdOf(handle_), text) && flush(fdOf(handle_))) return true;
    why = lastError();
    return false;
}

void AppendFile::close() {
    if (handle_ == kNoHandle) return;
    letGoOfFile(fdOf(handle_));
    ::close(fdOf(handle_));
    handle_ = kNoHandle;
}
