// What the kernel says of a process under test, from /proc: lets a test
// wait for the state it needs (stopped, stuck writing, a signal pending)
// rather than for a time.
#pragma once

#include <sys/types.h>

// Process state letter (R, S, T, Z...), or 0 when the process is gone.
char processState(pid_t pid);
// Whether the process sleeps in a write to its standard output: the
// terminal takes no more of what it sends.
bool blockedWritingOutput(pid_t pid);
// Whether the process waits for a key: asleep in the game's wait on the
// keyboard after a draw (ppoll on one descriptor, standard input), so
// everything it had to show is written.
bool waitingForKeys(pid_t pid);
// Bytes the process has read so far, from anything (-1 when gone): a
// rise by the bytes typed tells they were taken, however late the
// terminal passed them on.
long long bytesRead(pid_t pid);
// Whether sig waits, pending, to be delivered to the process.
bool signalPending(pid_t pid, int sig);

// faketime keeps a semaphore and a shared memory object named after its
// process id in /dev/shm and removes them on its way out; killed, it
// leaves them, and a later faketime given the same id fails to start. To
// be called in a child just before it becomes faketime: whatever bears
// the child's id then was a dead process's.
void clearStaleFaketime();
