// Random work for the renderer, to test it against the console buffer:
// a run of buffer operations (text in random colours with wide characters,
// joined marks and control characters, cursor moves, clears, fills,
// writes that scroll the buffer, terminal resizes) read from a string of
// bytes, drawn now and then for one terminal type and fed to libvterm,
// which must then show the buffer's window cell for cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/shared/ansi.h"

// The terminal types a run can draw for: byte 0 of the input picks one.
// "xterm.js" is the web page's terminal, with the capabilities the web
// backend has built in.
constexpr const char* kRendererTerms[] = {"xterm-256color", "xterm", "linux",
                                          "tmux-256color",  "vt100", "xterm-256color+NO_COLOR",
                                          "xterm.js"};

// What a terminal type of kRendererTerms can do; a VtScreen for it takes
// '\n' as its newlineReturns says.
TermCaps rendererTermCaps(const std::string& name);

// Plays the operations the bytes describe; gives the first difference
// between the terminal and the window (with the draw it came at), or ""
// when every draw showed the window whole.
std::string playRendererOps(const std::uint8_t* data, std::size_t size);
