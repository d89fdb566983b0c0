// After the day's game (?daily): the line to share, which the game prints
// with the results, offered on a small bar of its own: a button that
// copies it, and the phone's own Share where the browser has one. Only
// the line is shared: it tells the result, not the game.
(function () {
  'use strict';
  if (!window.watchGameLines) return;
  window.watchGameLines(function (text) {
    text.split('\n').forEach(function (line) {
      var found = /^\s*(Squeezeborough daily .*)$/.exec(line);
      if (found) offer(found[1]);
    });
  });

  function button(label, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.style.cssText = 'min-height:44px;min-width:44px;margin-left:8px;font:inherit';
    b.addEventListener('click', action);
    return b;
  }

  function offer(text) {
    var old = document.getElementById('share');
    if (old) old.remove();
    var bar = document.createElement('div');
    bar.id = 'share';
    bar.setAttribute('role', 'region');
    bar.setAttribute('aria-label', 'Share the day\'s result');
    bar.style.cssText = 'position:fixed;right:8px;bottom:8px;z-index:10;padding:6px 8px;' +
      'background:#222;color:#fff;font:14px sans-serif;border:1px solid #888';
    var said = document.createElement('span');
    said.textContent = text;
    bar.appendChild(said);
    var status = document.createElement('span');
    status.setAttribute('aria-live', 'polite');
    status.style.marginLeft = '8px';
    bar.appendChild(button('Copy', function () {
      var done = function () { status.textContent = 'Copied.'; window.shareCopied = text; };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(done, function () {
          status.textContent = 'Copying is not allowed here.';
        });
      }
    }));
    if (navigator.share) {
      bar.appendChild(button('Share', function () {
        navigator.share({ text: text }).catch(function () {});
      }));
    }
    bar.appendChild(status);
    document.body.appendChild(bar);
    window.shareLine = text;  // for tests
  }
})();
