#!/usr/bin/env python3
"""Writes the fuzz target's seeds, tests/fuzz/corpus/: whole games, from a
one-day game to long ones with every prompt's wrong answers, replays and
resizes. Run it by hand from anywhere after changing a seed:

    python3 tests/fuzz/make_seeds.py

An input is laid out as tests/fuzz/fuzz_input.h says:

    byte 0      flags: 1 standard input is a terminal, 2 standard output is one,
                4 the game is told for a screen reader (--screen-reader)
    bytes 1-4   the clock in whole seconds, little-endian: the game's seed
    bytes 5, 6  the terminal's columns and rows; 0 stands for 200 and 60
    then        the keys; 0xFF, columns, rows is a resize; 0xFF 0xFF the key 0xFF

On a terminal Enter is "\\r" and every pause after the day's sales takes
one key press; piped answers end in "\\n" (or "\\r\\n") and the pauses take
none. Each long game's start time is one at which its days bring neither
a meteor nor a burglary that the cash cannot pay for these purchases: it
was found by playing the seed at one start time after another. The unit
test FuzzCorpus.EverySeedIsAWholeGame plays every seed and checks that it
ends as the whole game it is named after.
"""

import os
import struct

ENTER = b"\r"
CRLF = b"\r\n"


def header(flags, clock, cols=0, rows=0):
    return bytes([flags]) + struct.pack("<I", clock) + bytes([cols, rows])


def resize(cols, rows):
    """The terminal takes a new size at the game's next wait or read."""
    assert 0 <= cols < 0xFF and 0 <= rows <= 0xFF
    return bytes([0xFF, cols, rows])


def answers(*lines, end=ENTER):
    return b"".join(line.encode() + end for line in lines)


# Wrong answers at each prompt, before the right one: a letter, a negative
# amount and one no cash can pay at the purchases; a letter and prices
# out of range at the price.
def purchase(amount, letter, end=ENTER):
    return answers(letter, "-1", "99999", str(amount), end=end)


def price(cents, end=ENTER):
    return answers("abc", "0", "101", str(cents), end=end)


# One key press at each pause, in turn: letters, arrows, function keys,
# a UTF-8 letter.
PAUSE_KEYS = [b"k", b"\x1b[A", "\u00e9".encode(), b" ", b"\x1bOP", b"7", b"\x1b[15~"]


def long_game_80x24():
    """Seven days at 80 x 24 with every prompt's wrong answers each day,
    a name longer than the window is wide, resizes (below the smallest
    size, the notice, and larger than the buffer), and a two-day replay."""
    keys = resize(60, 20) + resize(80, 24) + resize(132, 43) + resize(80, 24)
    name = ("Sir Reginald\tLemonwhistle the Third of Greater Squeezeborough, Esquire, "
            "Purveyor of Fine Citrus Beveragezz\x7f\x7fs")
    keys += answers(name, "abc", "0", "-2", "99999999999", "7", "$50", "0", "-5", "1e3")
    for day in range(1, 8):
        if day == 3:
            keys += resize(200, 60)
        if day == 4:
            keys += resize(40, 10) + resize(80, 24)
        if day == 6:
            keys += resize(100, 30)
        sugar, lemons, water = (1, 4, 2) if day == 1 else (0, 2, 1)
        keys += purchase(sugar, "x") + purchase(lemons, "q") + purchase(water, "?")
        keys += price(50) + PAUSE_KEYS[day % len(PAUSE_KEYS)]
    keys += answers("yes", "2", "5")
    for _ in range(2):
        keys += answers("0", "0", "0", "10") + b"k"
    keys += answers("n") + b"k"
    return header(3, 1700000000, 80, 24) + keys


def long_piped_game():
    """Twenty days of answers from a file with CR LF line ends, every
    prompt's wrong answers every fifth day, and a three-day replay."""
    keys = answers("Pipe Piper", "x", "-1", "20", "abc", "100", end=CRLF)
    for day in range(1, 21):
        sugar, lemons, water = (1, 6, 3) if day % 7 == 1 else (0, 4, 2)
        if day % 5 == 0:
            keys += purchase(sugar, "s", CRLF) + purchase(lemons, "l", CRLF)
            keys += purchase(water, "w", CRLF) + price(40, CRLF)
        else:
            keys += answers(str(sugar), str(lemons), str(water), "40", end=CRLF)
    keys += answers("y", "3", "10", end=CRLF)
    for _ in range(3):
        keys += answers("0", "0", "0", "25", end=CRLF)
    keys += answers("no", end=CRLF)
    return header(0, 1700000004) + keys


def thirty_day_game():
    """Thirty days on the usual 200 x 60 terminal with a name in UTF-8
    (a four-byte character in it), a resize on the way, a different key
    at each pause, and the replay declined."""
    name = "Zo\u00eb \u00dcnal \U0001F600"
    keys = answers(name, "30", "200")
    for day in range(1, 31):
        if day == 10:
            keys += resize(120, 40)
        if day == 20:
            keys += resize(0, 0)
        sugar, lemons, water = (1, 6, 3) if day % 7 == 1 else (0, 4, 2)
        keys += answers(str(sugar), str(lemons), str(water), "40")
        keys += PAUSE_KEYS[day % len(PAUSE_KEYS)]
    keys += answers("n") + b"k"
    return header(3, 1700000007) + keys


SEEDS = {
    "one_day_game": header(3, 1700000001) + answers("Tester", "1", "50", "1", "6", "3", "30")
    + b"k" + answers("n") + b"k",
    "piped_one_day_game": header(0, 1700000001)
    + answers("Tester", "1", "50", "1", "6", "3", "30", "n", end=b"\n"),
    # A meteor on the first day, at the standard input's terminal, the
    # output piped.
    "bankruptcy": header(1, 1700000010) + answers("Tester", "5", "50") + b"k",
    "two_days_bad_entries_replay": header(3, 1700000001)
    + answers("Tester", "abc", "0", "2", "x", "-5", "50", "q", "-1", "99999", "1", "6", "3", "0",
              "101", "30")
    + b"k" + answers("0", "12\x7f\x7f0", "0", "1\x1b[A0") + b"k"
    + answers("yes", "1", "1", "0", "0", "0", "10") + b"k" + answers("n") + b"k",
    # Empty lines at the days prompt, each echoed as a line break: more of
    # them than the buffer has rows, so that it scrolls; then one day.
    "buffer_scrolls": header(3, 1700000001, 80, 24) + answers("Tester") + ENTER * 310
    + answers("1", "50", "1", "6", "3", "30") + b"k" + answers("n") + b"k",
    # The game told for a screen reader: '?' at every number question, and
    # the wrong answers of two_days_bad_entries_replay, a Backspace among them.
    "told_two_days": header(7, 1700000001)
    + answers("Tester", "?", "abc", "2", "?", "x", "50", "?", "q", "-1", "99999", "1", "6", "3",
              "?", "0", "101", "30")
    + b"k" + answers("0", "12\x7f\x7f0", "0", "1\x1b[A0") + b"k" + answers("n") + b"k",
    "long_game_80x24": long_game_80x24(),
    "long_piped_game": long_piped_game(),
    "thirty_day_game": thirty_day_game(),
}


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(corpus, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(corpus, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
