// The page: an xterm.js terminal in the console's colours, its font sized
// so that the game's 80 x 24 fills the window; the game's options from the
// address (?seed=N, ?quick, ?plain, ?screen-reader, ?brief,
// ?hall-of-fame, ?replay=R, ?version, ?daily, ?keep and the ?no- forms);
// when told, a live region of the page's own that says each sentence; on
// a touch screen a bar of the keys the game needs; and the game (squeezeborough.js and its WebAssembly) started in
// the terminal, again for each new game without reloading the page. A
// service worker (sw.js) keeps the page's files for playing offline.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);

  // ---------------------------------------------------------------------
  // The console's sixteen colours, in xterm's order (red is 1 there, blue
  // 4): the Windows console's classic palette, its black black. Its bright
  // blue (#0000ff) is 2.4:1 on black, too dark to read; today's Windows
  // console lifted it to #3b78ff (5.3:1), which is taken here.
  var kTheme = {
    background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0', cursorAccent: '#000000',
    selectionBackground: '#808080',
    black: '#000000', red: '#800000', green: '#008000', yellow: '#808000',
    blue: '#000080', magenta: '#800080', cyan: '#008080', white: '#c0c0c0',
    brightBlack: '#808080', brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00',
    brightBlue: '#3b78ff', brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
  };

  // ---------------------------------------------------------------------
  // Sizes. The drawn game gets exactly its 80 x 24 at the largest font
  // that fits, down to the least that stays readable (a phone is held
  // closer than a monitor); or, where the window gives it at the old
  // font or larger, the 80 x 56 in which every screen shows whole (the
  // opening's title is 35 rows tall). Told or plain lines fill the window
  // at a font to read.
  var kGameCols = 80;
  var kGameRows = 24;
  var kWholeRows = 56;
  var kWholeFont = 15;
  var kLeastFont = { screen: 12, touch: 10 };
  var kMostFont = 72;
  var kLinesFont = { screen: 15, touch: 16 };

  var touch = window.matchMedia('(pointer: coarse)').matches;
  var stage = document.getElementById('stage');
  var notice = document.getElementById('notice');
  var keyBar = document.getElementById('keys');
  if (touch) document.body.classList.add('touch');

  var term = new Terminal({
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    fontSize: kLinesFont.screen,
    cursorBlink: true,
    scrollback: 1000,
    theme: kTheme,
    linkHandler: { activate: function (event, uri) { followLink(uri); } },
  });
  term.open(document.getElementById('terminal'));
  // For tests, and for anyone who embeds the game.
  window.term = term;

  // How the game in play is shown: 'drawn' (its screens), or 'lines' (the
  // told game's sentences or the plain lines, which fit any width).
  var shown = 'drawn';

  var upright = function () { return window.innerHeight > window.innerWidth; };

  function cellAt(size) {
    if (term.options.fontSize !== size) term.options.fontSize = size;
    var cell = term._core._renderService.dimensions.css.cell;
    return { width: cell.width, height: cell.height };
  }

  // The largest font, in half pixels, at which cols x rows fit width x
  // height; 0 when not even the least does. A cell grows with the font
  // (its height rounded to whole pixels), so the size is worked out from
  // the cell at the font in force and then tried, a half pixel less at a
  // time: each try measures and draws the terminal again.
  function largestFont(cols, rows, width, height, least) {
    var now = term.options.fontSize;
    var cell = cellAt(now);
    var scale = Math.min(width / (cols * cell.width), height / (rows * cell.height));
    var size = Math.min(kMostFont, Math.floor(now * scale * 2) / 2 + 0.5);
    for (; size >= least; size -= 0.5) {
      cell = cellAt(size);
      if (cell.width * cols <= width && cell.height * rows <= height) return size;
    }
    return 0;
  }

  // What a too small window is told: what to do on this device.
  function tooSmall(least) {
    var cell = cellAt(least);
    var width = Math.ceil(cell.width * kGameCols);
    var height = Math.ceil(cell.height * kGameRows);
    if (touch && upright())
      return 'Turn your phone sideways to go on with the game.';
    if (touch)
      return 'This screen is too small for the game\'s ' + kGameCols + ' x ' + kGameRows +
             ' screens: they need ' + width + ' x ' + height + ' pixels beside the keys.';
    return 'Squeezeborough needs a window of at least ' + width + ' x ' + height +
           ' pixels (its ' + kGameCols + ' x ' + kGameRows + ' screen at ' + least +
           ' px); this one leaves ' + stage.clientWidth + ' x ' + stage.clientHeight +
           '. Make the window larger, or press F11 for full screen, to go on.';
  }

  // Chooses the font and the terminal's size for the window as it is.
  // Too small for the drawn game, the terminal keeps its size, hidden
  // under the notice, and the game waits there as it was; typing still
  // reaches it.
  function layOut() {
    document.body.classList.toggle('upright', touch && upright());
    document.body.classList.toggle('told', shown === 'lines');
    stage.classList.toggle('lines', shown === 'lines');
    var width = stage.clientWidth;
    var height = stage.clientHeight;
    if (shown === 'lines') {
      stage.classList.remove('noticed');
      var cell = cellAt(touch ? kLinesFont.touch : kLinesFont.screen);
      // xterm.js keeps a strip at the right for its scroll bar.
      var cols = Math.max(20, Math.floor((width - 14) / cell.width));
      var rows = Math.max(5, Math.floor(height / cell.height));
      if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
      return;
    }
    var least = touch ? kLeastFont.touch : kLeastFont.screen;
    var rows = kWholeRows;
    var size = largestFont(kGameCols, rows, width, height, kWholeFont);
    if (!size) {
      rows = kGameRows;
      size = largestFont(kGameCols, rows, width, height, least);
    }
    if (!size) {
      notice.textContent = tooSmall(least);
      stage.classList.add('noticed');
      return;
    }
    cellAt(size);
    stage.classList.remove('noticed');
    if (term.cols !== kGameCols || term.rows !== rows) term.resize(kGameCols, rows);
  }
  window.addEventListener('resize', layOut);

  // ---------------------------------------------------------------------
  // The keys of a touch screen: what the game asks for, each sent as the
  // keyboard sends it, without raising the phone's own keyboard (the
  // terminal's input takes no virtual keyboard; "abc" raises it for a
  // name). A hardware keyboard types into the terminal as ever.
  var kKeys = [
    ['7'], ['8'], ['9'], ['4'], ['5'], ['6'], ['1'], ['2'], ['3'],
    ['\u232b', '\x7f', 'Backspace'], ['0'], ['Enter', '\r', 'Enter'],
    ['y'], ['n'], ['?', '?', 'What stands? (told)', 'told-only'],
    ['abc', null, 'Letters: the phone\'s keyboard'], ['Go on', ' ', 'A key, for "Press any key"', 'wide'],
  ];
  var uprightOrder = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '\u232b', 'Enter',
                      'y', 'n', '?', 'abc', 'Go on'];

  function setUpKeys() {
    if (!touch) return;
    var buttons = {};
    kKeys.forEach(function (key) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = key[0];
      button.dataset.key = key[0];
      if (key[2]) button.setAttribute('aria-label', key[2]);
      if (key[3]) button.className = key[3];
      // The terminal keeps the focus, so a hardware keyboard goes on
      // typing into it.
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function () {
        if (key[1] === null) return letters();
        term.input(key[1] === undefined ? key[0] : key[1], true);
      });
      buttons[key[0]] = button;
    });
    var place = function () {
      var order = upright() ? uprightOrder : kKeys.map(function (key) { return key[0]; });
      order.forEach(function (name) { keyBar.appendChild(buttons[name]); });
    };
    place();
    window.addEventListener('resize', place);
    quietKeyboard(true);
  }

  // The terminal's input takes keys without raising the phone's keyboard,
  // until "abc" asks for it; Enter puts it away again.
  function quietKeyboard(quiet) {
    if (term.textarea) term.textarea.setAttribute('inputmode', quiet ? 'none' : 'text');
  }
  function letters() {
    quietKeyboard(false);
    term.textarea.blur();
    term.focus();
  }
  term.onData(function (data) {
    if (touch && data.indexOf('\r') >= 0) quietKeyboard(true);
  });

  // ---------------------------------------------------------------------
  // The told game's lines broken at blanks to the terminal's width, as a
  // page sets text, where the terminal would cut a word at its edge. Told
  // text is plain (no escape sequences); the typing comes a key at a time.
  function wordWrapper() {
    var decoder = new TextDecoder();
    var column = 0;
    return function (bytes) {
      var text = decoder.decode(bytes, { stream: true });
      var out = '';
      text.split(/([ \r\n\b\x7f])/).forEach(function (piece) {
        if (piece === '\r' || piece === '\n') {
          column = 0;
        } else if (piece === '\b') {
          column = Math.max(0, column - 1);
        } else if (piece === ' ' && column >= term.cols) {
          // A blank where a line is full is its break.
          out += '\r\n';
          column = 0;
          return;
        } else if (piece.length) {
          var length = Array.from(piece).length;
          if (piece !== ' ' && column > 0 && column + length > term.cols) {
            out += '\r\n';
            column = 0;
          }
          column += length;
          if (column > term.cols) column %= term.cols;  // a word wider than the terminal
        }
        out += piece;
      });
      term.write(out);
    };
  }

  // ---------------------------------------------------------------------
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
    return {
      // xterm.js makes its live region when its screen reader mode is
      // turned on: hidden each time a told game starts.
      quietTheirs: function () {
        var theirs = term.element && term.element.querySelector('.live-region');
        if (theirs) {
          theirs.setAttribute('aria-live', 'off');
          theirs.setAttribute('aria-hidden', 'true');
        }
      },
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
  var pageVoiceMade = null;  // made at the first told game
  var voice = null;          // the voice of the game in play, when it is told

  // ---------------------------------------------------------------------
  // Page words for the game's text meant for a shell: where it tells a
  // command to type, the page tells its address or its own keys.
  var kTryHelp = "Try 'squeezeborough --help'.";
  var kPlayAgain = /^Dates are UTC\. To play a game again: squeezeborough --seed SEED, and the$/;
  var kHallRow = /^([ >] *\d+ .* )(\d+)\/(\d+)$/;

  function seedAddress(seed) {
    return window.location.origin + window.location.pathname + '?seed=' + seed +
           (params.has('quick') ? '&quick' : '');
  }

  function pageLine(line) {
    if (line === kTryHelp)
      return 'The page takes its options in the address: ?seed=N, ?quick, ?plain, ?screen-reader, ' +
             '?brief, ?hall-of-fame, ?replay=R, ?version.';
    if (kPlayAgain.test(line))
      return 'Dates are UTC. To play a game again: its Seed/game link (?seed=SEED), and the';
    var row = kHallRow.exec(line);
    if (row) {
      // An OSC 8 link: the seed opens a game with it.
      return row[1] + '\x1b]8;;' + seedAddress(row[2]) + '\x07' + row[2] + '/' + row[3] +
             '\x1b]8;;\x07';
    }
    return line.replace(/^squeezeborough: /, '');
  }

  // A seed's link starts its game here, without reloading the page.
  function followLink(uri) {
    var url = new URL(uri, window.location.href);
    if (url.origin !== window.location.origin || url.pathname !== window.location.pathname) {
      window.open(url.href, '_blank', 'noopener');
      return;
    }
    window.history.pushState(null, '', url.href);
    params = new URLSearchParams(url.search);
    if (running) return;
    if (waitingForNewGame) waitingForNewGame.dispose();
    waitingForNewGame = null;
    startGame();
  }

  // ---------------------------------------------------------------------
  // The game. Its WebAssembly is fetched and compiled once, at once (while
  // squeezeborough.js loads), and each game is a fresh instance of it.
  var compiled = null;
  function compileGame() {
    if (compiled) return compiled;
    var fetched = fetch('squeezeborough.wasm', { credentials: 'same-origin' });
    compiled = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetched)
                                             : Promise.reject(new Error('no streaming')))
      .catch(function () {
        // A host that sends .wasm with another type: compiled from its bytes.
        return fetched.then(function (response) {
          if (!response.ok) throw new Error('squeezeborough.wasm: ' + response.status);
          return response.clone().arrayBuffer();
        }).then(function (bytes) { return WebAssembly.compile(bytes); });
      });
    return compiled;
  }

  function loadScript(src) {
    return new Promise(function (loaded, failed) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = loaded;
      script.onerror = function () { failed(new Error(src + ' did not load')); };
      document.body.appendChild(script);
    });
  }

  // Text for the shell's screen (the hall of fame after a game, --version)
  // comes as lines.
  // Told, it is set at blanks to the width as the told lines are.
  var toldOut = null;
  var lineWatchers = [];
  // For the page's other parts (share.js): each line the game prints.
  window.watchGameLines = function (watch) { lineWatchers.push(watch); };
  function toTerminal(line) {
    lineWatchers.forEach(function (watch) { watch(line); });
    var lines = line.split('\n').map(pageLine).join('\r\n') + '\r\n';
    if (voice) voice.say(line.split('\n').map(pageLine).join('\n'));
    if (toldOut) toldOut(new TextEncoder().encode(lines));
    else term.write(lines);
  }

  // What a page that cannot load the game says.
  function cannotLoad(error) {
    console.warn('Squeezeborough did not load', error);
    var words = window.location.protocol === 'file:'
      ? 'Squeezeborough cannot start from a file: a browser does not let a page opened from a ' +
        'file load the game\'s WebAssembly. Serve this folder and open its address instead: ' +
        'in a shell in it, python3 -m http.server, then http://localhost:8000/ in the browser.'
      : 'Squeezeborough could not load its game (' + error.message + '). Once the network is ' +
        'back, reload the page; after one whole visit it plays offline too.';
    term.write('\x1b[m\x1b[2J\x1b[H' + words.replace(/\n/g, '\r\n') + '\r\n');
  }

  // The options of the address as the game's arguments; shown as lines
  // (told, plain) or drawn.
  function gameArguments() {
    var args = [];
    // A value where the option takes one: ?replay=1 watches the best game of
    // the hall of fame again.
    ['seed', 'replay'].forEach(function (option) {
      if (params.has(option)) args.push('--' + option + '=' + params.get(option));
    });
    ['quick', 'plain', 'screen-reader', 'brief', 'hall-of-fame', 'version', 'daily', 'no-quick',
     'no-plain', 'no-screen-reader'].forEach(function (flag) {
      if (params.has(flag)) args.push('--' + flag);
    });
    // Upright, a phone tells the game in sentences, which fit its width;
    // the drawn screens need it sideways.
    if (touch && upright() && !params.has('plain') && !params.has('screen-reader') &&
        !params.has('brief'))
      args.push('--screen-reader');
    return args;
  }

  var running = false;
  var waitingForNewGame = null;  // the key handler that starts the next game
  var newVersion = false;        // a newer page took over: the next game reloads

  function startGame() {
    var args = gameArguments();
    var isTold = args.indexOf('--screen-reader') >= 0 || args.indexOf('--brief') >= 0;
    var lines = isTold || args.indexOf('--plain') >= 0;
    shown = lines ? 'lines' : 'drawn';
    // Told: xterm.js's own accessibility tree, to read the rows from, and
    // the page's voice (pageVoice) to say the sentences.
    term.options.screenReaderMode = isTold;
    if (isTold && !pageVoiceMade) pageVoiceMade = pageVoice(term);
    voice = isTold ? pageVoiceMade : null;
    if (voice) voice.quietTheirs();
    term.reset();
    layOut();
    var told = isTold ? wordWrapper() : null;
    toldOut = told;
    if (told && !params.has('screen-reader') && !params.has('brief')) {
      var uprightNote = 'Upright, the game is told in words; turn the phone ' +
                        'sideways before a game for its pictures.';
      told(new TextEncoder().encode(uprightNote + '\r\n\r\n'));
      voice.say(uprightNote);
    }
    running = false;
    // ?keep: the address's ways of showing the game become the settings,
    // kept in the browser's storage for the visits after (?keep alone
    // forgets them).
    var keep = null;
    if (params.has('keep')) {
      keep = ['quick', 'plain', 'screen-reader'].filter(function (flag) {
        return params.has(flag);
      }).map(function (flag) { return '--' + flag + '\n'; }).join('');
    }
    var shareBar = document.getElementById('share');  // the last day's game's
    if (shareBar) shareBar.remove();
    var game = {
      keepSettings: keep,
      term: term,
      toldOut: told,
      voice: voice,
      arguments: args,
      print: toTerminal,
      // Before the game runs, what Emscripten says of loading is for the
      // developer's console.
      printErr: function (line) {
        if (running) toTerminal(line);
        else console.warn(line);
      },
      instantiateWasm: function (imports, receive) {
        compileGame().then(function (module) {
          return WebAssembly.instantiate(module, imports);
        }).then(function (instance) { receive(instance); }, cannotLoad);
        return {};
      },
      onRuntimeInitialized: function () { running = true; },
      onExit: function (status) {
        window.gameExitStatus = status;
        running = false;
        if (game.squeeze) game.squeeze.dispose();
        offerNewGame(status);
      },
    };
    window.gameExitStatus = undefined;
    (window.createSqueezeborough ? Promise.resolve() : loadScript('squeezeborough.js'))
      .then(function () { return window.createSqueezeborough(game); })
      .catch(cannotLoad);
  }

  // After the game: what shows something and ends is not shown again, nor
  // an option the game refused (its error is told once), and any key (the
  // "Go on" key on a touch screen) starts a new game in place.
  function offerNewGame(status) {
    ['hall-of-fame', 'version', 'replay', 'keep'].forEach(function (option) {
      params.delete(option);
    });
    if (status === 2) params.delete('seed');
    var query = params.toString().replace(/=(?=&|$)/g, '');
    window.history.replaceState(null, '', window.location.pathname + (query ? '?' + query : ''));
    term.write('\r\n\x1b[mPress any key for a new game.');
    if (voice) voice.say('Press any key for a new game.');
    waitingForNewGame = term.onData(function () {
      waitingForNewGame.dispose();
      waitingForNewGame = null;
      if (newVersion) window.location.reload();
      else startGame();
    });
  }

  // The game ends with exit(), which unwinds the WebAssembly stack by
  // throwing ExitStatus; once a wait has resumed the game from the page's
  // event loop nothing above catches it (it surfaces as an error or a
  // rejected promise), and it is no error.
  var isExit = function (error) { return !!error && error.name === 'ExitStatus'; };
  window.addEventListener('error', function (event) {
    if (isExit(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (isExit(event.reason)) event.preventDefault();
  });

  // ---------------------------------------------------------------------
  // When the first screen is up, in milliseconds from the navigation:
  // the first frame drawn with text on it (the benchmark reads it).
  var firstWrite = term.onWriteParsed(function () {
    var buffer = term.buffer.active;
    for (var y = 0; y < term.rows; ++y) {
      var line = buffer.getLine(buffer.viewportY + y);
      if (line && line.translateToString(true).trim() !== '') {
        firstWrite.dispose();
        requestAnimationFrame(function () {
          window.firstScreenMs = performance.now();
          keepForOffline();
        });
        return;
      }
    }
  });

  // ---------------------------------------------------------------------
  // Offline: once the first screen is up, the service worker keeps the
  // page's files (sw.js). A newer version found on a later visit takes
  // over in the background; this page goes on with its own, and the next
  // new game loads the newer one.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    var hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (hadWorker) newVersion = true;
      hadWorker = true;
    });
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      window.offlineReady = true;  // for tests: the page's files are kept
    }, function (error) {
      console.warn('Squeezeborough: the page cannot be kept for offline play', error);
    });
  }

  term.focus();
  setUpKeys();
  compileGame().catch(function () {});  // a failure is told when the game asks for it
  startGame();
})();
