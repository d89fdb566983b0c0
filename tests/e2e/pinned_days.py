#!/usr/bin/env python3
"""Works out what the e2e runs must show for their pinned start times.

A model of the game's rules written apart from its code, so that the
figures in tests/e2e/play_e2e.cpp do not come from the functions they
test. Run it by hand: python3 tests/e2e/pinned_days.py
"""
from fractions import Fraction
import math


class Generator:
    """The C runtime's generator: seeded with the start time in seconds."""

    def __init__(self, seed):
        self.state = seed % 2**32

    def draw(self):
        self.state = (self.state * 214013 + 2531011) % 2**32
        return (self.state >> 16) & 0x7FFF


def glasses_allowed(lemons, water, sugar):
    # 2 glasses a lemon, 4 a liter, 20 a bag; exact multiples, truncated.
    return min(math.floor(2 * Fraction(lemons)), math.floor(4 * Fraction(water)),
               math.floor(20 * Fraction(sugar)))


def sales_before_weather(price, max_glasses, rand_num):
    base = 100 - (price - 1) // 3
    difference = rand_num - base
    third = int(difference / 3)  # truncated toward zero
    percent = rand_num - third if rand_num > base else base - third
    percent = min(percent, 100)
    # The extended-precision product falls one short only at these.
    assert not (percent in (78, 84) and percent * max_glasses % 100 == 0)
    return percent * max_glasses // 100, percent


def weather_factor(weather, n):
    if weather <= 50:  # sun
        return 0 if n == 0 else (6 * n - 1) // 5
    if weather <= 70:  # clouds
        return n
    if weather <= 80:  # heatwave
        return n + n // 2
    if weather <= 90:  # rain
        return n // 2
    if weather <= 95:  # snow
        return n // 5
    return n  # meteor


def amount(cents):
    return "%4.2f" % (cents / 100)


def general(cents):
    return "%g" % (cents / 100)


def play(seed, plans):
    """plans: (sugar, lemons, water, price) per day."""
    gen = Generator(seed)
    cash = gen.draw() % 501 + 500
    print("seed %d: starting cash $%s" % (seed, amount(cash)))
    lemons = water = sugar = 0.0
    for day, (buy_sugar, buy_lemons, buy_water, price) in enumerate(plans, 1):
        event = gen.draw() % 10
        weather = gen.draw() % 100
        print("day %d: event roll %d, weather %d" % (day, event, weather))
        if weather >= 96:
            if cash <= 2000:
                print("  meteor: bankrupt")
                return
            cash -= 2000
        if event == 0:
            if cash <= 500:
                print("  burglary: bankrupt")
                return
            cash -= 500
        else:
            cash += 1000 if event == 1 else 100
        print("  report: cash $%s, lemons %s, water %s, sugar %s, glasses %d" %
              (amount(cash), "%4.2f" % lemons, "%4.2f" % water, "%4.2f" % sugar,
               glasses_allowed(lemons, water, sugar)))
        if cash > 999:
            cost_lemons, cost_water, cost_sugar = (gen.draw() % 80 + 10, gen.draw() % 55 + 5,
                                                   gen.draw() % 300 + 100)
        else:
            cost_lemons, cost_water, cost_sugar = (gen.draw() % 30 + 10, gen.draw() % 25 + 5,
                                                   gen.draw() % 100 + 100)
        print("  prices: sugar $%s, lemons $%s, water $%s" %
              (amount(cost_sugar), amount(cost_lemons), amount(cost_water)))
        for n, cost in ((buy_sugar, cost_sugar), (buy_lemons, cost_lemons),
                        (buy_water, cost_water)):
            assert n * cost <= cash
            cash -= n * cost
        sugar += buy_sugar
        lemons += buy_lemons
        water += buy_water
        max_glasses = glasses_allowed(lemons, water, sugar)
        print("  after shopping: cash $%s, lemons %4.2f, water %4.2f, sugar %4.2f, glasses %d" %
              (amount(cash), lemons, water, sugar, max_glasses))
        rand_num = gen.draw() % 100 + 1
        n, percent = sales_before_weather(price, max_glasses, rand_num)
        sold = min(weather_factor(weather, n), max_glasses)
        income = price * sold
        cash += income
        print("  sales at %d cents: draw %d, %d %%, %d before the weather, %d sold, income $%s,"
              " cash $%s" % (price, rand_num, percent, n, sold, general(income), general(cash)))
        # Stock rounded to the nearest double once each day's use is taken.
        lemons = float(Fraction(lemons) - Fraction(sold, 2))
        water = float(Fraction(water) - Fraction(sold, 4))
        sugar = float(Fraction(sugar) - Fraction(sold, 20))


# The worked examples of the sales rules, as a check on the model.
for price, glasses, rand_num, result in [(25, 40, 80, 38), (25, 40, 100, 39), (25, 40, 1, 40),
                                         (60, 40, 90, 34), (99, 10, 50, 7), (100, 40, 50, 28),
                                         (3, 10, 99, 10), (100, 1, 67, 0)]:
    assert sales_before_weather(price, glasses, rand_num)[0] == result
assert [weather_factor(10, n) for n in (5, 10, 25, 7)] == [5, 11, 29, 8]

play(1704067200, [(1, 1, 1, 10), (0, 2, 1, 10)])  # kCalmStart
play(1704067200 + 55, [(0, 0, 0, 10)])  # kMeteorStart
