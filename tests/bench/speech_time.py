#!/usr/bin/env python3
"""Seconds of speech of a fixed game, told (--screen-reader) and as plain lines.

Plays seed 1 (answers Ann, 2 days, $50, then 1 bag of sugar, 4 lemons,
2 liters of water and 25 cents each day) with --quick on an 80 x 24
pseudo-terminal, once with --screen-reader, once with --brief and once
with --plain, cuts each transcript into the opening (up to the goal),
day 1 (up to its "Press any key"), day 2 and the ending (from the verdict's
line, "You lose ...", to the last line: the hall of fame and the season
printed once the game is over), and has espeak-ng speak each part at its
default rate. Prints the seconds of each, the ratio of the told game to
the plain one, the brief day beside the full one, and the lines and
words.

Usage: speech_time.py BINARY [OUT_DIR]   (OUT_DIR keeps the texts and WAVs)
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import wave

ANSWERS = ["Ann", "2", "50"] + ["1", "4", "2", "25", " "] * 2 + ["n", " "]
QUIET_S = 0.4  # output this quiet: the game waits for the next answer
PATIENCE_S = 30.0


def play(binary, option, scratch):
    """The bytes the game writes on the terminal, the answers typed in turn."""
    env = dict(os.environ, TERM="xterm-256color",
               SQUEEZEBOROUGH_HALL_OF_FAME=os.path.join(scratch, option + ".txt"),
               SQUEEZEBOROUGH_STATE_DIR=os.path.join(scratch, option + "-state"))
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(binary, [binary, "--quick", "--seed", "1", option], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    out = bytearray()
    answers = list(ANSWERS)
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], QUIET_S)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        elif answers and out and not termios.tcgetattr(fd)[3] & termios.ECHO:
            # Quiet, and the game has the keyboard (its own echo): it waits.
            answer = answers.pop(0)
            os.write(fd, (answer if answer == " " else answer + "\r").encode())
    os.close(fd)
    os.waitpid(pid, 0)
    return out.decode("utf-8", "replace")


def spoken(text):
    """What a reader is given: the text, its control bytes dropped."""
    return re.sub(r"[\x00-\x09\x0b-\x1f\x7f]", "", text)


def parts(text, option):
    lines = spoken(text).split("\n")
    if option != "--plain":
        day = next(i for i, l in enumerate(lines) if l.startswith("Day 1 of"))
    else:
        day = next(i for i, l in enumerate(lines) if "How much dough" in l) + 1
    end = next(i for i, l in enumerate(lines) if i >= day and "Press any key" in l) + 1
    day2 = next(i for i, l in enumerate(lines) if i >= end and "Press any key" in l) + 1
    # The verdict's own line, past the picture the plain lines draw first.
    verdict = next(i for i, l in enumerate(lines) if i >= day2 and re.search("You (win|lose)", l))
    return {"opening": "\n".join(lines[:day]), "day 1": "\n".join(lines[day:end]),
            "day 2": "\n".join(lines[end:day2]), "ending": "\n".join(lines[verdict:])}


def seconds(text, wav):
    subprocess.run(["espeak-ng", "-w", wav, text], check=True)
    with wave.open(wav) as w:
        return w.getnframes() / w.getframerate()


def main():
    binary = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory() as scratch:
        where = keep or scratch
        os.makedirs(where, exist_ok=True)
        figures = {}
        for option in ("--plain", "--screen-reader", "--brief"):
            transcript = play(binary, option, scratch)
            if option != "--plain" and "\x1b" in transcript:
                sys.exit("speech_time: the told game wrote an escape sequence")
            for part, text in parts(transcript, option).items():
                name = os.path.join(where, option.strip("-") + "-" + part.replace(" ", ""))
                with open(name + ".txt", "w") as f:
                    f.write(text)
                lines = sum(1 for l in text.split("\n") if l.strip())
                figures[(option, part)] = (seconds(text, name + ".wav"), lines,
                                           len(text.split()))
    for part, aim in (("opening", 0.25), ("day 1", 0.6), ("ending", 0.8)):
        plain = figures[("--plain", part)]
        told = figures[("--screen-reader", part)]
        print(f"{part:8} --plain {plain[0]:6.1f} s ({plain[1]} lines, {plain[2]} words); "
              f"--screen-reader {told[0]:5.1f} s ({told[1]} lines, {told[2]} words); "
              f"ratio {told[0] / plain[0]:.2f} (aim {aim})")
    # Brief saves most once the jokes have been heard: day 2 shows it.
    for part in ("day 1", "day 2"):
        full = figures[("--screen-reader", part)]
        brief = figures[("--brief", part)]
        print(f"{part:8} --brief {brief[0]:5.1f} s ({brief[1]} lines, {brief[2]} words) beside "
              f"--screen-reader's {full[0]:.1f} s ({full[1]} lines): {brief[0] / full[0]:.2f}")


if __name__ == "__main__":
    main()
