// The page's side of the web backends (engine/web/BrowserGlue.h), linked
// with --js-library.
mergeInto(LibraryManager.library, {
  // The documents folder: writes under it mark it changed; a change is
  // stored in IndexedDB a little later, and at once when the page is hidden
  // or left, when the browser may end it without notice.
  $engineWebDocuments: {
    folder: '',
    loading: true,
    changed: false,
    saving: false,
    timer: 0,
    delayMs: 500,
    contains: function(path) {
      if (!path || engineWebDocuments.loading) return false;
      var dir = engineWebDocuments.folder;
      return path === dir || path.indexOf(dir + '/') === 0;
    },
    touch: function(path) {
      if (!engineWebDocuments.contains(path)) return;
      engineWebDocuments.changed = true;
      if (!engineWebDocuments.timer) {
        engineWebDocuments.timer = setTimeout(engineWebDocuments.save, engineWebDocuments.delayMs);
      }
    },
    save: function() {
      if (engineWebDocuments.timer) clearTimeout(engineWebDocuments.timer);
      engineWebDocuments.timer = 0;
      // One store at a time; a change during it is stored after it.
      if (!engineWebDocuments.changed || engineWebDocuments.saving) return;
      engineWebDocuments.changed = false;
      engineWebDocuments.saving = true;
      FS.syncfs(false, function(err) {
        engineWebDocuments.saving = false;
        if (err) {
          console.warn('documents: cannot store in IndexedDB: ' + err);
          engineWebDocuments.changed = true;
        }
        if (engineWebDocuments.changed) engineWebDocuments.touch(engineWebDocuments.folder);
      });
    },
    // Each file system call that changes a path runs through this.
    watch: function() {
      function resolved(path) {
        try {
          return PATH_FS.resolve(path);
        } catch (e) {
          return '';
        }
      }
      function wrap(name, pathOf) {
        var original = FS[name];
        FS[name] = function() {
          var result = original.apply(FS, arguments);
          engineWebDocuments.touch(pathOf(arguments));
          return result;
        };
      }
      // Paths, or nodes where FS calls itself (open's truncation).
      var byPath = function(args) {
        var target = args[0];
        if (typeof target === 'string') return resolved(target);
        return target && target.name !== undefined ? FS.getPath(target) : '';
      };
      var byStream = function(args) { return args[0] && args[0].path; };
      ['mkdir', 'mknod', 'rmdir', 'unlink', 'truncate', 'symlink', 'chmod', 'utime'].forEach(function(name) {
        wrap(name, byPath);
      });
      wrap('write', byStream);
      wrap('ftruncate', function(args) {
        var stream = FS.getStream(args[0]);
        return stream && stream.path;
      });
      // A rename changes both places.
      var rename = FS.rename;
      FS.rename = function(from, to) {
        var result = rename.apply(FS, arguments);
        engineWebDocuments.touch(resolved(from));
        engineWebDocuments.touch(resolved(to));
        return result;
      };
      var flush = function() {
        engineWebDocuments.save();
      };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') flush();
      });
      window.addEventListener('pagehide', flush);
    }
  },

  engine_web_mount_documents__deps: ['$engineWebDocuments', '$FS', '$IDBFS', '$PATH_FS'],
  engine_web_mount_documents: function(folderPtr) {
    var folder = UTF8ToString(folderPtr);
    engineWebDocuments.folder = folder;
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    engineWebDocuments.watch();
    FS.syncfs(true, function(err) {
      if (err) console.warn('documents: cannot read IndexedDB: ' + err);
      engineWebDocuments.loading = false;
      Module['_engine_web_documents_ready']();
    });
  },

  // Videos: one <video> element at a time, over the canvas, with a button
  // that closes it.
  $engineWebVideos: {
    next: 1,
    playing: {},
    place: function(box) {
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      box.style.left = rect.left + 'px';
      box.style.top = rect.top + 'px';
      box.style.width = rect.width + 'px';
      box.style.height = rect.height + 'px';
    }
  },

  engine_web_video_play__deps: ['$engineWebVideos'],
  engine_web_video_play: function(bytes, size) {
    var data = HEAPU8.slice(bytes, bytes + size);
    var url = URL.createObjectURL(new Blob([data], {type: 'video/mp4'}));
    var box = document.createElement('div');
    box.className = 'engine-video';
    box.style.cssText = 'position:fixed;z-index:10;background:#000;display:flex;align-items:center;justify-content:center';
    var video = document.createElement('video');
    video.src = url;
    video.autoplay = true;
    video.controls = true;
    video.playsInline = true;
    video.style.cssText = 'width:100%;height:100%;object-fit:contain';
    var close = document.createElement('button');
    close.textContent = '\u2715';
    close.setAttribute('aria-label', 'Close');
    close.style.cssText = 'position:absolute;top:8px;right:8px;z-index:11;font-size:24px;width:44px;height:44px;' +
        'border:0;border-radius:22px;background:rgba(0,0,0,0.6);color:#fff';
    box.appendChild(video);
    box.appendChild(close);
    engineWebVideos.place(box);
    document.body.appendChild(box);
    var handle = engineWebVideos.next++;
    var entry = {box: box, url: url, ended: false};
    var end = function() { entry.ended = true; };
    video.addEventListener('ended', end);
    video.addEventListener('error', end);
    close.addEventListener('click', end);
    entry.resize = function() { engineWebVideos.place(box); };
    window.addEventListener('resize', entry.resize);
    var started = video.play();
    if (started && started.catch) started.catch(function() { video.muted = true; video.play().catch(end); });
    engineWebVideos.playing[handle] = entry;
    return handle;
  },

  engine_web_video_ended__deps: ['$engineWebVideos'],
  engine_web_video_ended: function(handle) {
    var entry = engineWebVideos.playing[handle];
    return !entry || entry.ended ? 1 : 0;
  },

  engine_web_video_close__deps: ['$engineWebVideos'],
  engine_web_video_close: function(handle) {
    var entry = engineWebVideos.playing[handle];
    if (!entry) return;
    delete engineWebVideos.playing[handle];
    window.removeEventListener('resize', entry.resize);
    entry.box.remove();
    URL.revokeObjectURL(entry.url);
  },

  // Browsers let sound start only in a gesture, and a touch is one only when
  // it ends: SDL resumes its audio context once, at the first touchstart,
  // which on a phone is too early. Each gesture after that tries again while
  // the context does not run.
  engine_web_resume_audio_on_gesture: function() {
    var resume = function() {
      var context = Module['SDL2'] && Module['SDL2'].audioContext;
      if (context && context.state !== 'running' && context.state !== 'closed') context.resume();
    };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(name) {
      document.addEventListener(name, resume, true);
    });
  },

  // The page's script driver, under the program's name on the window:
  // run(text) answers with a promise of {status, output}. A script given
  // before the app has started waits for it.
  $engineWebScripts: {
    next: 1,
    pending: {},
    run: function(text) {
      return new Promise(function(resolve) {
        var id = engineWebScripts.next++;
        engineWebScripts.pending[id] = resolve;
        engineWebScripts.send(id, String(text));
      });
    },
    send: function(id, text) {
      var taken = Module['calledRun'] && Module['ccall']('engine_web_run_script', 'number', ['number', 'string'], [id, text]);
      if (!taken) setTimeout(function() { engineWebScripts.send(id, text); }, 50);
    }
  },
  engine_web_expose_scripts__deps: ['$engineWebScripts'],
  engine_web_expose_scripts: function(namePtr) {
    window[UTF8ToString(namePtr)] = { run: engineWebScripts.run };
  },
  engine_web_script_finished__deps: ['$engineWebScripts'],
  engine_web_script_finished: function(id, status, outputPtr) {
    var resolve = engineWebScripts.pending[id];
    delete engineWebScripts.pending[id];
    if (resolve) resolve({ status: status, output: UTF8ToString(outputPtr) });
  }
});
