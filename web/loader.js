// Starts the game: checks for WebGL2 before anything is downloaded, fetches the wasm and the
// content package behind one loading bar, then hands the bytes to the module. The staging tool
// fills in the build's file names and sizes (the #build element), so the bar and the check
// for a cut-off download use the real sizes even when the server compresses the files and
// Content-Length counts compressed bytes.
'use strict';

(() => {
  const build = JSON.parse(document.getElementById('build').textContent);
  const element = (id) => document.getElementById(id);

  // A harness (tools/web/play) defines window.orvaneExit and window.orvaneFail to hear how a
  // run ended; a player sees the same ends on the page.
  function show(text, retry) {
    element('loading').hidden = true;
    element('message-text').textContent = text;
    element('retry').hidden = !retry;
    element('message').hidden = false;
    element('screen').hidden = false;
  }

  // A run ends once: an abort also throws, and an exit unwinds through the page's handlers.
  let ended = false;

  function fail(text, retry = false) {
    if (ended) return;
    ended = !retry;
    show(text, retry);
    if (typeof window.orvaneFail === 'function') window.orvaneFail(text);
  }

  function finish(code) {
    if (ended) return;
    ended = true;
    window.orvaneExitCode = code;
    if (typeof window.orvaneExit === 'function') {
      window.orvaneExit(code);
    } else {
      show(code === 0 ? 'Thanks for playing. Reload the page to play again.'
                      : `The game stopped (code ${code}). Reload the page to play again.`);
    }
  }

  function hasWebGL2() {
    const gl = document.createElement('canvas').getContext('webgl2');
    // Give the probe's context back at once: browsers cap how many can be alive.
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
    return gl !== null;
  }

  // An abort from C++ gives no reason; its own line went to printErr just before.
  const crashed = (what) => fail(`The game stopped because of an error${what ? `: ${what}` : ''}. Reload the page to play again.`);

  class DownloadError extends Error {}

  const progress = { received: 0, total: 0 };
  function showProgress() {
    const fraction = progress.total > 0 ? progress.received / progress.total : 0;
    element('bar-fill').style.width = `${(fraction * 100).toFixed(1)}%`;
    const size = (bytes) => (bytes < 1048576 ? `${Math.ceil(bytes / 1024)} KB` : `${(bytes / 1048576).toFixed(1)} MB`);
    element('loading-text').textContent =
      `Loading… ${Math.floor(fraction * 100)}%  (${size(progress.received)} of ${size(progress.total)})`;
  }

  async function download(file) {
    let response;
    try {
      response = await fetch(file.url);
    } catch {
      throw new DownloadError('the network could not be reached');
    }
    if (!response.ok) throw new DownloadError(`${file.url} answered HTTP ${response.status}`);
    const bytes = new Uint8Array(file.size);
    let received = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (received + value.length > file.size) throw new DownloadError(`${file.url} is larger than this build's`);
        bytes.set(value, received);
        received += value.length;
        progress.received += value.length;
        showProgress();
      }
    } catch (error) {
      progress.received -= received;
      throw error instanceof DownloadError ? error : new DownloadError(`${file.url} was cut off`);
    }
    if (received !== file.size) {
      progress.received -= received;
      throw new DownloadError(`${file.url} was cut off after ${received} of ${file.size} bytes`);
    }
    return bytes;
  }

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => { script.remove(); reject(new DownloadError(`${url} could not be loaded`)); };
      document.body.appendChild(script);
    });
  }

  // Each download is kept once it succeeds, so Retry fetches only what failed.
  const downloads = {};
  function once(name, start) {
    downloads[name] ??= start().catch((error) => { delete downloads[name]; throw error; });
    return downloads[name];
  }

  // Registered once the page has the files: the worker's copies then come from the browser's
  // HTTP cache instead of a second download. Browsers offer workers only to https and localhost.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`offline play is off: ${error}`));
  }

  async function start() {
    const files = build.files;
    element('message').hidden = true;
    element('loading').hidden = false;
    progress.total = files['orvane-runner.wasm'].size + files['orvane-runner.data'].size;
    showProgress();
    let wasm, data;
    try {
      [wasm, data] = await Promise.all([
        once('wasm', () => download(files['orvane-runner.wasm'])),
        once('data', () => download(files['orvane-runner.data'])),
        once('js', () => loadScript(files['orvane-runner.js'].url)),
      ]);
    } catch (error) {
      if (!(error instanceof DownloadError)) throw error;
      fail(`The game could not be downloaded: ${error.message}. Check the connection and try again.`, true);
      return;
    }
    keepForOffline();
    window.OrvaneRunner({
      canvas: element('canvas'),
      arguments: new URLSearchParams(location.search).getAll('arg'),
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
      locateFile: (name) => files[name]?.url ?? name,
      wasmBinary: wasm,
      getPreloadedPackage: () => data.buffer,
      onExit: finish,
      quit: (code, toThrow) => { finish(code); throw toThrow; },
      // Called just before main: the game draws its first frame from here on.
      onRuntimeInitialized: () => { element('screen').hidden = true; },
      onAbort: crashed,
    }).catch(crashed);
  }

  window.addEventListener('error', (event) => crashed(event.message));
  window.addEventListener('unhandledrejection', (event) => crashed(event.reason));

  if (!hasWebGL2()) {
    fail('This game needs WebGL2, which this browser does not offer. ' +
         'Try another browser, or turn on hardware acceleration in its settings.');
    return;
  }
  element('retry').addEventListener('click', start);
  start();
})();
