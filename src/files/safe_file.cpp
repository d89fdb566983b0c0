// What the file calls of every system share: the steps a test fails or
// cuts, the name of a file's new text, a file's folder, and letting go of
// a lock or a file with its holder. The calls themselves are beneath
// safe_file_calls.h.
#include "files/safe_file.h"

#include "files/safe_file_calls.h"

namespace {

FileStep failingStep = FileStep::None;
std::string flushedFolder;
long stepsTaken = 0;
long cutAt = 0;  // 0: no cut

}  // namespace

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

void noteFlushedFolder(const std::string& folder) {
    flushedFolder = folder;
}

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

// An open lock or file is let go of with its holder, on every system.
FileLock::~FileLock() {
    drop();
}

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::isOpen() const {
    return handle_ != kNoHandle;
}

std::string folderOf(const std::string& file) {
    std::size_t slash = file.find_last_of(kPathSlash == '/' ? "/" : "\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return file.substr(0, 1);
    return file.substr(0, slash);
}
