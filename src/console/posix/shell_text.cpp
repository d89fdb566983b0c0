/*
 * Sends text straight to a descriptor, looping until all is written.
 */
#include "console/shell_text.h"

#include <unistd.h>

#include <cerrno>

bool writeToShell(std::string_view text, bool toError) {
    const int fd = toError ? STDERR_FILENO : STDOUT_FILENO;
    while (!text.empty()) {
        ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        // After 10 of 25 bytes, the next pass sends 15.
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}
