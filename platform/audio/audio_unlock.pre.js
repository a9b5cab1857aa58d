// Browsers start a page's audio suspended until the player touches it. The audio library resumes
// it on a key, a mouse button or the start of a touch, but a phone's browser counts only the end
// of a touch (or a click) as the player's gesture, and the game's canvas takes the touches
// before any click is made of them: every audio context the page makes is resumed then too.
(() => {
  const Browser = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (!Browser) return;
  const contexts = [];
  globalThis.AudioContext = class extends Browser {
    constructor(...options) {
      super(...options);
      contexts.push(this);
    }
  };
  const resume = () => contexts.forEach((context) => context.state === "suspended" && context.resume());
  for (const gesture of ["touchend", "pointerup", "click", "keydown"]) document.addEventListener(gesture, resume, true);
})();
