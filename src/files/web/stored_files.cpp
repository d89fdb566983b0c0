// The browser's storage beneath the files of a web page.
#include "files/stored_files.h"

#include <emscripten.h>

// On a web page the files are a copy in memory of what the browser keeps
// for the site (IndexedDB), brought in and sent out whole; every tab of
// the site has its own copy, and a copy sent out replaces the stored one,
// taking away what it lacks. So that no tab undoes another's change, each
// change is made holding the site's lock, on a copy just brought in, and
// is sent out before the lock goes. Where there are no Web Locks (outside
// a secure context) there is no lock. The browser may refuse its storage
// (a private window): the copy in memory then does for this visit.
// clang-format off
EM_ASYNC_JS(void, web_files_take, (), {
    var files = Module.squeezeFiles || (Module.squeezeFiles = {held: {}});
    if (navigator.locks) {
        await new Promise(function (held) {
            navigator.locks.request('squeezeborough-files', function () {
                return new Promise(function (release) { files.release = release; held(); });
            });
        });
    }
    await new Promise(function (done) {
        FS.syncfs(true, function (error) {
            if (error) console.warn('Squeezeborough: the stored files were not read', error);
            done();
        });
    });
});
EM_ASYNC_JS(void, web_files_give, (), {
    var files = Module.squeezeFiles;
    await new Promise(function (done) {
        FS.syncfs(false, function (error) {
            if (error) console.warn('Squeezeborough: the files were not stored', error);
            done();
        });
    });
    if (files.release) files.release();
    files.release = null;
});
// A file held while it is open (the journal of a game in play), so that
// another tab does not take it up: a lock of its own, waited for up to ms
// milliseconds (0: only when free at once). A tab that is closed or
// reloaded lets its locks go a moment after it goes. 1 when held.
EM_ASYNC_JS(int, web_file_hold, (int fd, const char* path, int ms), {
    if (!navigator.locks) return 1;
    var files = Module.squeezeFiles || (Module.squeezeFiles = {held: {}});
    var name = 'squeezeborough-file:' + UTF8ToString(path);
    var options = {ifAvailable: true};
    var timer = null;
    if (ms > 0) {
        var stop = new AbortController();
        timer = setTimeout(function () { stop.abort(); }, ms);
        options = {signal: stop.signal};
    }
    return await new Promise(function (answer) {
        navigator.locks.request(name, options, function (lock) {
            if (timer !== null) clearTimeout(timer);
            if (!lock) return answer(0);
            return new Promise(function (release) { files.held[fd] = release; answer(1); });
        }).catch(function () { answer(0); });
    });
});
EM_JS(void, web_file_let_go, (int fd), {
    var files = Module.squeezeFiles;
    if (!files || !files.held[fd]) return;
    files.held[fd]();
    delete files.held[fd];
});
// clang-format on

namespace {
int changesUnderway = 0;
}  // namespace

void beginStoredChange() {
    if (changesUnderway++ == 0) web_files_take();
}
void endStoredChange() {
    if (--changesUnderway == 0) web_files_give();
}
bool holdFile(int fd, const std::string& path, int waitMs) {
    return web_file_hold(fd, path.c_str(), waitMs) != 0;
}
void letGoOfFile(int fd) {
    web_file_let_go(fd);
}

bool foldersHaveOwners() {
    return false;
}
