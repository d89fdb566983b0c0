// The page: an xterm.js terminal fitted to the window, the game's options
// from the address (?seed=N, ?quick, ?plain, ?screen-reader, ?brief,
// ?hall-of-fame, ?replay=R, ?version), and the game (squeezeborough.js and
// its WebAssembly) started in it.
(function () {
  'use strict';

  // The page's own voice, when the game is told (?screen-reader, ?brief):
  // a live region of the page (a log, read politely) that gets every line
  // the game tells, whole, in order, each a paragraph of its own, so that
  // none is lost however many come at once and the question is the last
  // one heard. What the player types is not in it: the screen reader says
  // the keys as they are typed. xterm.js's own live region, which reads at
  // most 20 rows at a time (then "Too much output to announce") and would
  // say each line a second time, is kept from the screen reader; its rows
  // stay, to be read one by one.
  function pageVoice(term) {
    var kKeptLines = 1000;  // the oldest go first; a screen reader has said them long before
    var region = document.createElement('div');
    region.id = 'told';
    region.setAttribute('role', 'log');
    region.setAttribute('aria-live', 'polite');
    region.setAttribute('aria-relevant', 'additions');
    region.setAttribute('aria-label', 'Squeezeborough, told');
    // Out of sight, not out of the accessibility tree.
    region.style.cssText = 'position:absolute;left:0;top:0;width:1px;height:1px;' +
      'overflow:hidden;clip-path:inset(50%);white-space:nowrap;';
    document.body.appendChild(region);
    var theirs = term.element && term.element.querySelector('.live-region');
    if (theirs) {
      theirs.setAttribute('aria-live', 'off');
      theirs.setAttribute('aria-hidden', 'true');
    }
    return {
      // Lines with '\n' between them; empty ones say nothing.
      say: function (text) {
        text.split('\n').forEach(function (line) {
          if (line.trim() === '') return;
          var sentence = document.createElement('p');
          sentence.textContent = line;
          region.appendChild(sentence);
        });
        while (region.childElementCount > kKeptLines) region.removeChild(region.firstElementChild);
      },
    };
  }

  var params = new URLSearchParams(window.location.search);
  var args = [];
  // A value where the option takes one: ?replay=1 watches the best game of
  // the hall of fame again.
  ['seed', 'replay'].forEach(function (option) {
    if (params.has(option)) args.push('--' + option + '=' + params.get(option));
  });
  ['quick', 'plain', 'screen-reader', 'brief', 'hall-of-fame', 'version'].forEach(function (flag) {
    if (params.has(flag)) args.push('--' + flag);
  });

  var term = new Terminal({
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    cursorBlink: true,
    scrollback: 1000,
    // ?screen-reader: the game told in sentences, and xterm.js's own
    // accessibility tree for the screen reader to read them from.
    screenReaderMode: params.has('screen-reader') || params.has('brief'),
  });
  var fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', function () { fit.fit(); });
  term.focus();
  // For tests, and for anyone who embeds the game.
  window.term = term;

  // When the first screen is up, in milliseconds from the navigation:
  // the first frame drawn with text on it (the benchmark reads it).
  var firstWrite = term.onWriteParsed(function () {
    var buffer = term.buffer.active;
    for (var y = 0; y < term.rows; ++y) {
      var line = buffer.getLine(buffer.viewportY + y);
      if (line && line.translateToString(true).trim() !== '') {
        firstWrite.dispose();
        requestAnimationFrame(function () { window.firstScreenMs = performance.now(); });
        return;
      }
    }
  });

  // Told, the page's own voice says what the game tells (pageVoice).
  var voice = term.options.screenReaderMode ? pageVoice(term) : null;

  // Text for the shell's screen (the hall of fame after a game, --version)
  // comes as lines.
  function toTerminal(line) {
    term.write(line.replace(/\n/g, '\r\n') + '\r\n');
    if (voice) voice.say(line);
  }
  // Before the game runs, what Emscripten says of loading (a server that
  // sends .wasm with another type) is for the developer's console.
  var running = false;
  window.Module = {
    term: term,
    voice: voice,
    arguments: args,
    print: toTerminal,
    printErr: function (line) {
      if (running) toTerminal(line);
      else console.warn(line);
    },
    onRuntimeInitialized: function () { running = true; },
    onExit: function (status) {
      window.gameExitStatus = status;
      term.write('\r\n\x1b[2mPress any key to start again.\x1b[m');
      if (voice) voice.say('Press any key to start again.');
      term.onData(function () {
        // What shows something and ends is not shown again.
        ['hall-of-fame', 'version', 'replay'].forEach(function (option) {
          params.delete(option);
        });
        var query = params.toString();
        window.location.search = query ? '?' + query : '';
        if (!query) window.location.reload();
      });
    },
  };
  var game = document.createElement('script');
  game.src = 'squeezeborough.js';
  document.body.appendChild(game);
})();
