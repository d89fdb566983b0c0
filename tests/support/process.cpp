/*
 * Answers questions about another process by reading its files under /proc afresh on each call.
 * The two blocking checks first ask processState for a sleeping process, then match the system
 * call it sleeps in and one argument. clearStaleFaketime stands apart: it acts on the calling
 * process's own id.
 */
#include "support/process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string procFile(pid_t pid, const char* name) {
    return "/proc/" + std::to_string(pid) + "/" + name;
}

}  // namespace

char processState(pid_t pid) {
    std::ifstream in(procFile(pid, "stat"));
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The command name may hold blanks and brackets: the fields after it
    // start behind the last ')'.
    std::size_t close = line.rfind(')');
    // In "42 (a) b) S 1" the last bracket is followed by a blank and then the state, hence the
    // offset of 2.
    if (close == std::string::npos || close + 2 >= line.size()) return 0;
    return line[close + 2];
}

bool blockedWritingOutput(pid_t pid) {
    if (processState(pid) != 'S') return false;
    // "number arg1 ..." while in a system call, "running" otherwise.
    std::ifstream in(procFile(pid, "syscall"));
    // When the file says "running", the extraction fails and fd stays empty, so the comparison
    // below is false.
    long number = -1;
    std::string fd;
    in >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

bool waitingForKeys(pid_t pid) {
    if (processState(pid) != 'S') return false;
    std::ifstream in(procFile(pid, "syscall"));
    long number = -1;
    std::string fds, count;
    in >> number >> fds >> count;
    // ppoll's second argument is the number of descriptors, and the kernel prints arguments in
    // hexadecimal.
    return number == SYS_ppoll && count == "0x1";
}

long long bytesRead(pid_t pid) {
    std::ifstream in(procFile(pid, "io"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

bool signalPending(pid_t pid, int sig) {
    std::ifstream in(procFile(pid, "status"));
    // Signal n has bit n - 1 in the kernel's masks: signal 15 is 0x4000.
    const unsigned long long bit = 1ULL << (sig - 1);
    for (std::string line; std::getline(in, line);) {
        // Pending for the thread (SigPnd) or the whole process (ShdPnd).
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
        unsigned long long mask = 0;
        // Both labels are seven characters long, so one substr serves either.
        std::istringstream(line.substr(7)) >> std::hex >> mask;
        if (mask & bit) return true;
    }
    return false;
}

void clearStaleFaketime() {
    const std::string id = std::to_string(getpid());
    unlink(("/dev/shm/sem.faketime_sem_" + id).c_str());
    unlink(("/dev/shm/faketime_shm_" + id).c_str());
}
