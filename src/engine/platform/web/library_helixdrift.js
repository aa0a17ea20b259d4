// What the browser build's C++ asks of the page (src/engine/platform/web/WebPage.h); the page's
// own part is src/app/web/shell.html.
mergeInto(LibraryManager.library, {
  // Resumes the game at the page's next frame; fast runs go on at once, but still let the page
  // take its events (a macrotask, not a microtask).
  hd_web_wait_frame__deps: ['$Asyncify'],
  hd_web_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Module['hdFast']) {
        if (!Module['hdChannel']) {
          Module['hdChannel'] = new MessageChannel();
          Module['hdChannel'].port1.onmessage = function() { var w = Module['hdWake']; Module['hdWake'] = null; if (w) w(); };
        }
        Module['hdWake'] = wakeUp;
        Module['hdChannel'].port2.postMessage(0);
      } else {
        requestAnimationFrame(function() { wakeUp(); });
      }
    });
  },
  hd_web_page_size: function(w, h, ratio) {
    var c = Module['canvas'];
    var r = c && c.parentElement ? c.parentElement.getBoundingClientRect() : null;
    HEAP32[w >> 2] = r ? Math.round(r.width) : window.innerWidth;
    HEAP32[h >> 2] = r ? Math.round(r.height) : window.innerHeight;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
  },
  hd_web_persist: function() {
    if (Module['hdPersist']) Module['hdPersist']();
  },
  // An fsync would copy the whole save directory on to IndexedDB in the middle of the store's
  // commit (emscripten's own fsync waits for that asynchronously); the runner copies it once
  // after each commit instead, when the files are whole.
  fd_sync: function(fd) {
    return 0;
  },
  hd_web_exited: function(status) {
    if (Module['hdExited']) Module['hdExited'](status);
  },
  hd_web_fast_run: function() {
    return Module['hdFast'] ? 1 : 0;
  },
  hd_web_touch_screen: function() {
    return navigator.maxTouchPoints > 0 ? 1 : 0;
  },
});
