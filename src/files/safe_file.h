// The files the game keeps (the hall of fame, the journal of a game in
// progress, recordings), written so that nobody else can turn them
// against the player: nothing is created, truncated or written through a
// symbolic link or a hard link someone planted, no open waits on a FIFO,
// and a folder that others may change files in is refused. Every call
// says why it failed in words for the player; none of them ever ends the
// game. The only code of ours that opens a file; on a web page, also the
// only one that reads and writes the browser's storage, which holds the
// files between visits. Each system's calls are beneath the seam
// safe_file_calls.h, the browser's storage beneath stored_files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What separates a folder from a name in a path: '/', or '\\' on Windows.
extern const char kPathSlash;

// An open file as the system knows it (a descriptor, a Windows handle),
// kept by FileLock and AppendFile; kNoHandle while none is open.
constexpr std::intptr_t kNoHandle = -1;

// An environment variable as UTF-8; empty when it is not set.
std::string environmentText(const char* name);

// The folder that holds file ("." for a bare name).
std::string folderOf(const std::string& file);

// The folder and each missing parent, as mkdir -p does, private to the
// player (mode 0700) as the XDG rules ask.
bool makeFolders(const std::string& folder, std::string& why);

// Whether files may be kept in folder: it must be a folder, and one that
// nobody else can swap files in. Refused: a folder anyone may write to
// without the sticky bit (/tmp's protection), and, when mine is true, a
// folder owned by anyone but the player. A shared sticky folder is
// accepted: the opens below never follow what others plant there.
bool folderIsSafe(const std::string& folder, bool mine, std::string& why);

// An exclusive lock on a file of its own (created when missing, never
// through a link), waited for. valid() is false when it could not be had.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool take(const std::string& path, std::string& why);
    void drop();

  private:
    std::intptr_t handle_ = kNoHandle;
};

enum class Found { Missing, Read, Failed };
// The whole of a plain file, up to one byte past most. A link, a FIFO, a
// device or a folder under that name Failed, and nothing waits on it.
Found readFile(const std::string& path, std::size_t most, std::string& text, std::string& why);

// Whether anything (a file, a link, a folder) has that name.
bool nameTaken(const std::string& path);

// Renames from to to, a name that must be free.
bool moveFile(const std::string& from, const std::string& to, std::string& why);

// Removes a name (a link itself, never what it points to).
bool removeFile(const std::string& path);

// The names in a folder (no "." or ".."), unsorted; empty when it cannot
// be read.
std::vector<std::string> folderNames(const std::string& folder);

// Replaces path's text whole: written to path + ".new" (made afresh,
// never opened through a link; a stale one the player's own game left
// behind is removed first), flushed to disk, renamed over path, and the
// folder flushed, so that a crash at any instant leaves the old file or
// the new one. On failure nothing new is left behind. Call it under a
// FileLock: two writers would share the new file's name.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);

// A file that only grows, each piece flushed to disk before the call
// returns, held under a lock while it is open so that another game sees
// it is in use. For the journal of a game in progress.
class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    // A new file, which must not exist yet.
    bool create(const std::string& path, std::string& why);
    // A plain file that exists, when no other game holds it; busy tells
    // that one does.
    bool openExisting(const std::string& path, bool& busy, std::string& why);
    bool isOpen() const;
    // text at the end, flushed to disk; false (and why) when it did not
    // all reach the disk.
    bool append(const std::string& text, std::string& why);
    void close();

  private:
    std::intptr_t handle_ = kNoHandle;
};

// ---- For tests ---------------------------------------------------------------

// A step of writing a file that a test can make fail once, as a full or
// failing disk would (the system's error is EIO).
enum class FileStep {
    None,
    Write,
    Flush,
    Close,
    Rename,
    Open,
    Lock,
    Remove,
    MakeFolder,
    Read,
    FlushFolder
};
void failNextFileStep(FileStep step);
// Counts the steps (each open, read, write, flush, close, lock, rename,
// removal and new folder) from here; from the step-th on every step fails
// and changes nothing, as if the game had been killed as it came to it.
// 0: no cut.
void cutAtFileStep(long step);
long fileStepsTaken();
// The folder replaceFile last flushed after its rename.
const std::string& lastFlushedFolder();
