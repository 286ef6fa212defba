// When the person did what an event tells: its own time, which comes
// before the page could handle it when the page was busy, on the clock of
// performance.now(). A key, a tap or an input is timed so, never by when
// it was handled: a page made late must not take quick keys for
// deliberate ones. Where the event has no such time (0, or older browsers
// counting from 1970, later than now), the time it is handled.
export function timeOf(event) {
  const now = performance.now();
  return event.timeStamp > 0 && event.timeStamp <= now ? event.timeStamp : now;
}

// Text that a key inserts is stamped when it goes in, after the key went
// down, a moment later or, on a busy page, long after: its time is that of
// the key down as it goes in (an on-screen keyboard's too, keyCode 229),
// or its own where no key is down (a paste from a menu). newWhen() keeps
// the key down; its listen(), before any other listener of the page, notes
// it.
export function newWhen() {
  let keyDown = 0;
  const keyUp = () => {
    keyDown = 0;
  };
  const listen = () => {
    addEventListener("keydown", (event) => {
      keyDown = timeOf(event);
    }, true);
    addEventListener("keyup", keyUp, true);
    addEventListener("blur", keyUp);
  };
  return { typedAt: (event) => keyDown || timeOf(event), listen };
}
