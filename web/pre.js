// Joined to the game's JavaScript (emcc --pre-js), inside the factory each
// game is made by (createSqueezeborough): the bridge between the game and
// the page's terminal, Module.term (an xterm.js Terminal), and
// the game's folder kept in the browser's storage (IndexedDB): the hall
// of fame, and the journals and recordings of games.

// Where the game's files live inside its file system; the page's storage
// is mounted there.
var squeezeFolder = '/squeezeborough';

Module.squeeze = (function () {
  var term = Module.term;
  var encoder = new TextEncoder();
  var keys = [];  // bytes typed and not yet taken by the game
  var resized = false;
  var waiter = null;  // the game's wait in progress: {keys, done}

  var bridge = {
    interrupted: false,
    // The page may set the told game's text for its width (Module.toldOut).
    write: function (bytes) { (Module.toldOut || term.write.bind(term))(bytes); },
    cols: function () { return term.cols; },
    rows: function () { return term.rows; },
    takeResize: function () {
      var was = resized;
      resized = false;
      return was;
    },
    takeKey: function () { return keys.length ? keys.shift() : -1; },
    // Resolves with 1 for a key (when wantKeys), 2 for a resize, 3 for
    // Ctrl-C, 0 once ms milliseconds have passed (ms < 0: no limit).
    wait: function (ms, wantKeys) {
      return new Promise(function (resolve) {
        if (bridge.interrupted) return resolve(3);
        if (resized) return resolve(2);
        if (wantKeys && keys.length) return resolve(1);
        var timer = null;
        waiter = {
          keys: wantKeys,
          done: function (why) {
            if (timer !== null) clearTimeout(timer);
            waiter = null;
            resolve(why);
          },
        };
        if (ms >= 0) timer = setTimeout(function () { waiter.done(0); }, ms);
      });
    },
  };

  // Keys come as xterm.js sends them to a program: UTF-8, Enter as CR,
  // Backspace as DEL, arrows as escape sequences.
  var listening = [];
  // The game has ended: the terminal's keys are the page's again.
  bridge.dispose = function () {
    listening.forEach(function (listener) { listener.dispose(); });
    listening = [];
  };
  listening.push(term.onData(function (data) {
    if (data.indexOf('\x03') >= 0) {
      bridge.interrupted = true;  // Ctrl-C quits at once, as on a terminal
      if (waiter) waiter.done(3);
      return;
    }
    var bytes = encoder.encode(data);
    for (var i = 0; i < bytes.length; ++i) keys.push(bytes[i]);
    if (waiter && waiter.keys) waiter.done(1);
  }));
  listening.push(term.onResize(function () {
    resized = true;
    if (waiter) waiter.done(2);
  }));
  return bridge;
})();

Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir(squeezeFolder);
  ENV.SQUEEZEBOROUGH_HALL_OF_FAME = squeezeFolder + '/hall-of-fame.txt';
  ENV.SQUEEZEBOROUGH_STATE_DIR = squeezeFolder + '/state';
  // The statistics go beside the hall of fame; the settings are kept here.
  ENV.SQUEEZEBOROUGH_SETTINGS = squeezeFolder + '/settings.txt';
  try {
    FS.mount(IDBFS, {}, squeezeFolder);
  } catch (error) {
    console.warn('Squeezeborough: no storage for the game\'s files', error);
    return;
  }
  // The game starts once the stored files are in: a cut-off game is
  // offered at once. Each later change brings them in again and sends
  // them out, holding the site's lock (the game's file layer does it).
  addRunDependency('squeeze-files');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Squeezeborough: the stored files were not read', error);
    if (typeof Module.keepSettings !== 'string') return removeRunDependency('squeeze-files');
    keepSettings(Module.keepSettings, function () { removeRunDependency('squeeze-files'); });
  });
});

// ?keep: the settings file written whole, as the game's own changes are:
// holding the site's lock, on a copy just brought in, sent out before the
// lock goes.
function keepSettings(text, done) {
  var write = function (release) {
    FS.syncfs(true, function () {
      FS.writeFile(ENV.SQUEEZEBOROUGH_SETTINGS, '# kept by the page (?keep)\n' + text);
      FS.syncfs(false, function (error) {
        if (error) console.warn('Squeezeborough: the settings were not stored', error);
        release();
        done();
      });
    });
  };
  if (!navigator.locks) return write(function () {});
  navigator.locks.request('squeezeborough-files', function () { return new Promise(write); });
}
