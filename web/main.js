// The page: an xterm.js terminal fitted to the window, the game's options
// from the address (?seed=N, ?quick, ?plain, ?screen-reader, ?hall-of-fame,
// ?replay=R, ?version, ?daily, ?keep and the ?no- forms), and the game (squeezeborough.js and its
// WebAssembly) started in it.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var args = [];
  // A value where the option takes one: ?replay=1 watches the best game of
  // the hall of fame again.
  ['seed', 'replay'].forEach(function (option) {
    if (params.has(option)) args.push('--' + option + '=' + params.get(option));
  });
  ['quick', 'plain', 'screen-reader', 'hall-of-fame', 'version', 'daily', 'no-quick', 'no-plain',
   'no-screen-reader'].forEach(function (flag) {
    if (params.has(flag)) args.push('--' + flag);
  });
  // ?keep: the address's ways of showing the game become the settings, kept
  // in the browser's storage for the visits after (?keep alone forgets them).
  var keep = null;
  if (params.has('keep')) {
    keep = ['quick', 'plain', 'screen-reader'].filter(function (flag) {
      return params.has(flag);
    }).map(function (flag) { return '--' + flag + '\n'; }).join('');
  }

  var term = new Terminal({
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    cursorBlink: true,
    scrollback: 1000,
    // ?screen-reader: the game told in sentences, and xterm.js's own
    // accessibility tree for the screen reader to read them from.
    screenReaderMode: params.has('screen-reader'),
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

  // Text for the shell's screen (the hall of fame after a game, --version)
  // comes as lines.
  function toTerminal(line) { term.write(line.replace(/\n/g, '\r\n') + '\r\n'); }
  // Before the game runs, what Emscripten says of loading (a server that
  // sends .wasm with another type) is for the developer's console.
  var running = false;
  window.Module = {
    term: term,
    arguments: args,
    keepSettings: keep,
    print: toTerminal,
    printErr: function (line) {
      if (running) toTerminal(line);
      else console.warn(line);
    },
    onRuntimeInitialized: function () { running = true; },
    onExit: function (status) {
      window.gameExitStatus = status;
      term.write('\r\n\x1b[2mPress any key to start again.\x1b[m');
      term.onData(function () {
        // What shows something and ends is not shown again.
        ['hall-of-fame', 'version', 'replay', 'keep'].forEach(function (option) {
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
