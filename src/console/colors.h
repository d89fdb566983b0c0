// Colour and cursor layer: named console colours and the operations that
// set the colours and the cursor of the console buffer.
//
// A colour is a console attribute word: bits 0-3 the foreground (1 blue,
// 2 green, 4 red, 8 bright), bits 4-7 the background in the same order.
#pragma once

#include "buffer/screen.h"

// Foreground and background constants, paired row by row.
constexpr WORD fWHITE = 7, bWHITE = 112;
constexpr WORD fBLACK = 0, bBLACK = 0;
constexpr WORD fBLUE = 1, bBLUE = 16;
constexpr WORD fGREEN = 2, bGREEN = 32;
constexpr WORD fTEAL = 3, bTEAL = 48;
constexpr WORD fRED = 4, bRED = 64;
constexpr WORD fPURPLE = 5, bPURPLE = 80;
constexpr WORD fBROWN = 6, bBROWN = 96;
constexpr WORD fGREY = 7, bGREY = 112;
constexpr WORD fBRIGHT_BLUE = 9, bBRIGHT_BLUE = 144;
constexpr WORD fBRIGHT_GREEN = 10, bBRIGHT_GREEN = 160;
constexpr WORD fBRIGHT_TEAL = 11, bBRIGHT_TEAL = 176;
constexpr WORD fBRIGHT_RED = 12, bBRIGHT_RED = 192;
constexpr WORD fBRIGHT_PURPLE = 13, bBRIGHT_PURPLE = 208;
constexpr WORD fYELLOW = 14, bYELLOW = 224;
constexpr WORD fBRIGHT_WHITE = 15, bBRIGHT_WHITE = 240;

// Blanks the whole screen in fg|bg and makes that pair current; the cursor
// stays where it is.
void initScreen(WORD fg, WORD bg);
// Each replaces one half of the pair (the value is or-ed in whole, unmasked)
// and makes fg|bg the colour of text written from now on.
void setForegroundColor(WORD fg);
void setBackgroundColor(WORD bg);
void setColors(WORD fg, WORD bg);
// Places the cursor at column x, row y, both from 0 at the top-left cell.
void setCoord(int x, int y);

// The attribute in force (foreground or-ed with background).
WORD currentAttribute();
// Back to the state of a fresh process: both colours 0.
void resetColorState();
