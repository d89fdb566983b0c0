/*
 * Sends UTF-8 text to standard output or error by one of two routes: a console gets it converted
 * to UTF-16, anything else gets the same bytes with CR LF line ends.
 */
#include "console/shell_text.h"

#include <string>

#include "os/windows_api.h"

bool writeToShell(std::string_view text, bool toError) {
    if (text.empty()) return true;
    HANDLE out = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) return false;
    DWORD mode = 0;
    // This call succeeds only on a console, so a pipe or a redirected file falls through to the
    // byte route.
    if (GetConsoleMode(out, &mode)) {
        std::wstring wide = wideFromUtf8(text);
        if (wide.empty()) return false;  // the conversion failed
        DWORD wrote = 0;
        // The console's processed output takes '\n' to column 0 of the next line.
        return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &wrote, nullptr) &&
               wrote == wide.size();
    }
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    std::size_t done = 0;
    // One WriteFile may take only part of the bytes, so the rest is offered again from done.
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote,
                       nullptr) ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}
