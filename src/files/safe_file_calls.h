// The seam beneath safe_file.h: the calls that open, read, write, lock,
// flush and rename are each system's own, one file per system beneath it
// (posix/safe_file_calls.cpp, windows/safe_file_calls.cpp), which the
// build picks; the web page takes posix/. What they share is here, from
// safe_file.cpp: every step passes failsNow first, so that a test can fail
// it or cut the game there, whatever the system.
#pragma once

#include <string>

enum class FileStep;  // safe_file.h

// Whether a test asked this step to fail: once, or from a cut on, every
// step, as for a game killed as it came to it. Counts the step.
bool failsNow(FileStep step);

// The name a file's new text is written under before it is renamed over
// the file.
std::string newName(const std::string& path);

// The folder replaceFile flushed after its rename (lastFlushedFolder).
void noteFlushedFolder(const std::string& folder);
