/*
 * Opens a pseudo-terminal pair in known modes and compares terminal settings. Modes are set
 * through the slave end, and modesOf gives snapshots for sameModes and inGameModes to judge.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

bool openShellPty(Pty& pty, int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) return false;
    // A child keeps its terminal across exec only through copies made with dup2, which do not
    // inherit this flag.
    fcntl(pty.master, F_SETFD, FD_CLOEXEC);
    fcntl(pty.slave, F_SETFD, FD_CLOEXEC);
    termios modes{};
    tcgetattr(pty.slave, &modes);
    // Flags are added to what the terminal already has, so those not named here keep their values.
    modes.c_iflag |= ICRNL | IXON;
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag |= ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    modes.c_cc[VERASE] = 0x7f;
    modes.c_cc[VEOF] = 0x04;   // Ctrl-D
    modes.c_cc[VINTR] = 0x03;  // Ctrl-C
    modes.c_cc[VSUSP] = 0x1a;  // Ctrl-Z
    tcsetattr(pty.slave, TCSANOW, &modes);
    return true;
}

void closePty(Pty& pty) {
    if (pty.master >= 0) close(pty.master);
    if (pty.slave >= 0) close(pty.slave);
    // With -1 in both, a second closePty does nothing instead of closing a descriptor number
    // reused since.
    pty.master = pty.slave = -1;
}

termios modesOf(int fd) {
    termios m{};
    tcgetattr(fd, &m);
    return m;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool inGameModes(const termios& m) {
    return (m.c_lflag & (ICANON | ECHO)) == 0 && (m.c_lflag & ISIG) != 0 && (m.c_iflag & IXON) == 0;
}
