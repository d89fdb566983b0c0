// The steps of drawing one frame of the console buffer's window, the same
// for every backend: the notice when the window is too small for the game,
// a fresh start when nothing is known of what is shown, each row that
// changed (or every row after the window moved), then the cursor. How a
// step is done (escape sequences, console calls) is the backend's.
#pragma once

#include <algorithm>

#include "buffer/notice.h"
#include "buffer/screen.h"

// view: what the backend knows it shows, with at least cols, rows, valid,
// windowLeft and windowTop. steps: the backend's own way of doing each step,
// with these members:
//   notice()                      the window is too small: show the notice
//   startAfresh()                 nothing is known of the window: view.valid
//                                 is set afterwards
//   windowMoved()                 the buffer's window moved since the last
//                                 frame (a chance to scroll); every row
//                                 is then drawn whole
//   drawRow(r, from, to)          columns [from, to) of window row r
//   placeCursor(x, y)             the cursor, relative to the window
//   changeMargin                  columns drawn on each side of a change
template <typename View, typename Steps>
void drawFrame(Screen& s, View& view, Steps& steps) {
    if (tooSmallForTheGame(view.cols, view.rows)) {
        steps.notice();
        return;
    }
    // After the window moved every row is looked at whole.
    const bool everything =
        !view.valid || view.windowLeft != s.windowLeft || view.windowTop != s.windowTop;
    if (!view.valid) {
        steps.startAfresh();
        view.valid = true;
        view.notice = false;
    } else if (everything) {
        steps.windowMoved();
    }
    view.windowLeft = s.windowLeft;
    view.windowTop = s.windowTop;

    const int visible = std::min(view.cols, s.windowCols);
    const RowSpan span = rowsToDraw(s, view.rows, everything);
    for (int r = span.first; r <= span.last; ++r) {
        const int y = s.windowTop + r;
        if (everything) {
            steps.drawRow(r, 0, view.cols);
        } else if (r < s.windowRows && y < Screen::kHeight && rowChanged(s, y)) {
            const auto row = static_cast<std::size_t>(y);
            const int margin = steps.changeMargin;
            steps.drawRow(r, std::clamp(s.changedFrom[row] - s.windowLeft - margin, 0, visible),
                          std::clamp(s.changedTo[row] - s.windowLeft + margin, 0, visible));
        }
    }
    screenDrawn(s);
    steps.placeCursor(s.cursorX - s.windowLeft, s.cursorY - s.windowTop);
}
