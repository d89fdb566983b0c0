// The file calls on Windows: CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT
// (a link is opened as itself, never followed), CREATE_NEW for a new
// file, LockFileEx, MoveFileExW written through.
#include "files/safe_file_calls.h"

#include <cstdint>
#include <cstdlib>

#include "files/safe_file.h"
#include "os/windows_api.h"

// folderOf in safe_file.cpp reads this constant to choose its separators: with a backslash here, a
// path is split at either kind of slash.
const char kPathSlash = '\\';

namespace {

// A handle kept in FileLock or AppendFile, and back.
HANDLE handleOf(std::intptr_t kept) {
    // The holders keep an integer, so safe_file.h needs no Windows header. INVALID_HANDLE_VALUE is
    // -1 as an integer, the same as kNoHandle, so the two ways of saying "none open" agree.
    return reinterpret_cast<HANDLE>(kept);
}
std::intptr_t kept(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// What a step failed by a test leaves as the last error, so that lastError words it as it would a
// real disk error.
constexpr DWORD kFailedStep = ERROR_WRITE_FAULT;

// The system's own words for the last error.
std::string lastError() {
    // Read before anything else, since the calls below may set another code. For the same reason
    // callers ask for the message before they close a handle or delete a file.
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
    // cast of a pointer to a pointer; LocalFree gives it back. IGNORE_INSERTS leaves marks such as
    // %1 alone, as no arguments are passed for them.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? utf8FromWide(std::wstring_view(text, length)) : std::string();
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break, which would spoil a longer sentence:
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

// A missing folder on the way counts like a missing file, so readFile answers Missing, not Failed,
// before the game's folder has been made.
bool isMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// A link or a junction is a reparse point; the opens below take the point
// itself (FILE_FLAG_OPEN_REPARSE_POINT), never what it names.
bool isPlainDiskFile(HANDLE file, const std::string& path, std::string& why) {
    // The open handle is asked, not the name, so what is checked is what will be used, even if the
    // name is given to another file meanwhile. Pipes and consoles fail the first test. The handle
    // stays open on refusal: the caller closes it.
    BY_HANDLE_FILE_INFORMATION about{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &about) ||
        (about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        why = path + " is not a plain file";
        return false;
    }
    return true;
}

// The whole text counts as one Write step, however many calls it takes. Empty text makes no call
// and succeeds.
bool writeAll(HANDLE file, const std::string& text) {
    if (failsNow(FileStep::Write)) {
        SetLastError(kFailedStep);
        return false;
    }
    std::size_t done = 0;
    // WriteFile may take fewer bytes than it was offered, so the loop goes on from the first byte
    // not yet written.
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
    // Closed before the test's failure is considered, so the handle is gone either way.
    // replaceFile opens its file unshared, and could not delete it afterwards if a failed Close
    // step left it open.
    bool ok = CloseHandle(file) != 0;
    if (failsNow(FileStep::Close)) {
        SetLastError(kFailedStep);
        return false;
    }
    return ok;
}

}  // namespace

std::string environmentText(const char* name) {
    // The wide call gives the value as UTF-16, whatever the code page, so folders with any letters
    // in their names survive the change to UTF-8.
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    return value ? utf8FromWide(value) : std::string();
}

bool makeFolders(const std::string& folder, std::string& why) {
    // Goes through the path from the top, so each parent is there before its child: "C:\a\b" gives
    // "C:", "C:\a" and then the whole. The search begins at 1 so that a leading backslash does not
    // give an empty part.
    for (std::size_t at = folder.find(kPathSlash, 1);; at = folder.find(kPathSlash, at + 1)) {
        std::string part = at == std::string::npos ? folder : folder.substr(0, at);
        // A drive ("C:") or a server share is there already.
        if (!part.empty() && part.back() != ':' && !nameTaken(part) &&
            !CreateDirectoryW(wideFromUtf8(part).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            // Reached only when the folder is still not there: ERROR_ALREADY_EXISTS, as when
            // another game made it just after nameTaken looked, is no failure.
            why = "cannot make the folder " + part + ": " + lastError();
            return false;
        }
        // No separator was left, so the part just handled was the whole path. Leaving here also
        // keeps at + 1 from being worked out from npos.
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

bool FileLock::take(const std::string& path, std::string& why) {
    // A lock already held is let go of first, so a failed take leaves the holder with none.
    drop();
    // Full sharing lets several games open the lock's file at once: they must get past the open to
    // wait at LockFileEx.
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
    // Locks one byte at offset 0, which Windows allows even in an empty file. Without
    // LOCKFILE_FAIL_IMMEDIATELY the call waits until the other holder lets go. drop must unlock
    // this same range.
    if (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        why = "cannot lock " + path + ": " + lastError();
        CloseHandle(lock);
        return false;
    }
    handle_ = kept(lock);
    return true;
}

void FileLock::drop() {
    // Makes a second drop harmless, as when the destructor follows a call by hand.
    if (handle_ == kNoHandle) return;
    OVERLAPPED at{};
    UnlockFileEx(handleOf(handle_), 0, 1, 0, &at);
    CloseHandle(handleOf(handle_));
    handle_ = kNoHandle;
}

Found readFile(const std::string& path, std::size_t most, std::string& text, std::string& why) {
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Missing leaves both text and why as they were.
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
        // A text longer than most is how the caller learns that the file is over the limit; the
        // rest of it is not read.
        if (text.size() > most) break;
    }
    CloseHandle(file);
    return Found::Read;
}

bool nameTaken(const std::string& path) {
    // The attributes are those of the name itself, so a link whose target is gone still counts as
    // taken.
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool moveFile(const std::string& from, const std::string& to, std::string& why) {
    // Without MOVEFILE_REPLACE_EXISTING: never onto a name that is taken.
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    // Only the system's words, without either path: the caller adds what was being moved.
    why = lastError();
    return false;
}

bool removeFile(const std::string& path) {
    return DeleteFileW(wideFromUtf8(path).c_str()) != 0;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    // The search hands over its first name at once, so the loop below uses found before it asks
    // for the next.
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
    // The new text lies beside the old file, so the rename stays within one folder.
    const std::string temp = newName(path);
    const std::wstring wideTemp = wideFromUtf8(temp);
    // CREATE_NEW never opens what is there, a link least of all.
    HANDLE file = CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        // One a game cut off while writing left: a plain file, removed.
        DWORD about = GetFileAttributesW(wideTemp.c_str());
        // A folder or a link under that name is left alone. Whenever the old file is not removed,
        // ERROR_FILE_EXISTS is set again, as the calls in between may have changed the error
        // reported below.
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
    // The flush comes before the rename: otherwise path could name a file whose text had not
    // reached the disk when the power went.
    bool ok = writeAll(file, text) && flush(file);
    if (!ok) why = "cannot write " + temp + ": " + lastError();
    // closeFile stands first so that it runs even after a failed write. Its message is taken only
    // when all went well before, which keeps the first reason in why.
    if (!closeFile(file) && ok) {
        why = "cannot write " + temp + ": " + lastError();
        ok = false;
    }
    // The file must be closed by now, since it was opened without sharing. In a test's failure the
    // comma expression sets the error and yields true, meaning failed, without trying the rename.
    if (ok && (failsNow(FileStep::Rename)
                   ? (SetLastError(kFailedStep), true)
                   : !MoveFileExW(wideTemp.c_str(), wideFromUtf8(path).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        why = "cannot put " + temp + " in place of " + path + ": " + lastError();
        ok = false;
    }
    // path still holds its old text here; only the unfinished new file goes. why was worded before
    // this call could change the last error.
    if (!ok) DeleteFileW(wideTemp.c_str());
    // MOVEFILE_WRITE_THROUGH waited for the rename to reach the disk.
    if (ok) noteFlushedFolder(folderOf(path));
    return ok;
}

bool AppendFile::create(const std::string& path, std::string& why) {
    // An object holds one file at a time, so an earlier one is closed first.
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
    // The handle has FILE_APPEND_DATA without the general right to write, so the system puts each
    // write at the end of the file.
    handle_ = kept(file);
    return true;
}

bool AppendFile::openExisting(const std::string& path, bool& busy, std::string& why) {
    close();
    busy = false;
    HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A sharing violation means that somebody has the file open in a way that does not allow a
        // second writer. It is read before the message is built, and why is set in this case too.
        busy = GetLastError() == ERROR_SHARING_VIOLATION;
        why = "cannot open " + path + ": " + lastError();
        return false;
    }
    if (!isPlainDiskFile(file, path, why)) {
        CloseHandle(file);
        return false;
    }
    handle_ = kept(file);
    return true;
}

bool AppendFile::append(const std::string& text, std::string& why) {
    if (handle_ == kNoHandle) {
        why = "the file is not open";
        return false;
    }
    // The flush runs only after every byte was written, so true means the whole text was flushed.
    if (writeAll(handleOf(handle_), text) && flush(handleOf(handle_))) return true;
    why = lastError();
    return false;
}

void AppendFile::close() {
    if (handle_ == kNoHandle) return;
    CloseHandle(handleOf(handle_));
    handle_ = kNoHandle;
}
