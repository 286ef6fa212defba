// Which taps count. A tap answers once, and only on what the finger was
// aimed at: a button takes a tap once it has been still in sight at its
// place for `settledMilliseconds`, whatever moved it there (the layout, a
// scroll of the page, the person's own included); a tap
// on a button that has just appeared or moved under the finger (C where OK
// was, a grade where S was, a button pushed down by a warning) answers
// nothing, and a deliberate tap afterwards does, also a second after a
// scroll. A button that leaves the run (Start again, Change; class
// "leaves") that comes to a place tapped in the last `leavingMilliseconds`
// takes no tap until it has been still there that long: a finger tapping
// OK again where Start again has come does not end the run. The second tap
// of a double tap (at the same place, less than `doubleTapMilliseconds`
// after a tap that answered) answers nothing either, whatever is under the
// finger by then. Clicks from the keyboard (Enter or Space on a focused
// button) always count: the focus shows what they press. A tap is timed
// by its events' own times (web/when.js), a tap while a check runs too.
import { timeOf } from "./when.js";

const settledMilliseconds = 500;
const leavingMilliseconds = 1500;
const doubleTapMilliseconds = 300;
const doubleTapReach = 32;  // CSS px; answer buttons' middles are farther apart

// The taps' state: what was seen and tapped.
export function newTaps() {
  let answeringTap = { at: -Infinity, x: 0, y: 0 };

  // Where each button was last seen on the screen, as a string (nothing
  // while it is not shown), and the moment from which it counts as there:
  // when it came, or for one that leaves the run, come where a tap has just
  // landed, later.
  const seen = new WeakMap();
  // The pointer's taps of the last moments, anywhere: where and when.
  let taps = [];
  function note(button, now) {
    const box = button.getBoundingClientRect();
    const place = box.width === 0 && box.height === 0 ? ""
      : `${Math.round(box.left)},${Math.round(box.top)},${Math.round(box.width)},${Math.round(box.height)}`;
    const last = seen.get(button);
    if (last && last.place === place) return;
    const tapped = button.classList.contains("leaves") && taps.some((tap) => now - tap.at < leavingMilliseconds &&
      tap.x >= box.left && tap.x <= box.right && tap.y >= box.top && tap.y <= box.bottom);
    seen.set(button, { place, since: tapped ? now + leavingMilliseconds - settledMilliseconds : now });
  }

  // Looks at every button once the page has been drawn: called whenever the
  // page changes what it shows, when the window or the keyboard changes its
  // size, and when the page scrolls: a button scrolled counts as still from
  // where the scroll left it. (No button is inside the console, so its own
  // scroll moves none; one that reaches the page is the page's. Its scrolls
  // as the program writes are not looked at: a flood of output would lay
  // the page out at every frame.)
  let noting = false;
  function noteButtons() {
    if (noting) return;
    noting = true;
    requestAnimationFrame(() => {
      noting = false;
      const now = performance.now();
      for (const button of document.querySelectorAll("button")) note(button, now);
    });
  }

  function settled(button, at) {
    const last = seen.get(button);
    return last !== undefined && last.place !== "" && at - last.since >= settledMilliseconds;
  }

  function secondTap(event) {
    return event.timeStamp - answeringTap.at < doubleTapMilliseconds &&
      Math.abs(event.clientX - answeringTap.x) <= doubleTapReach &&
      Math.abs(event.clientY - answeringTap.y) <= doubleTapReach;
  }


  // Why a click answers nothing: "" where it answers (the keyboard's); for a
  // pointer's, "double" for the second tap of a double tap, "new" on a button
  // that has just come there.
  function tapRefused(event) {
    if (event.detail === 0) return "";
    if (secondTap(event)) return "double";
    const button = event.target.closest && event.target.closest("button");
    if (button && !settled(button, timeOf(event))) return "new";
    answeringTap = { at: event.timeStamp, x: event.clientX, y: event.clientY };
    return "";
  }
  const tapAnswers = (event) => !tapRefused(event);

  // `entry`, the answer field's part of the page, whose changes of size move
  // the buttons around it. Its listeners go before any other of the page's
  // that asks about a tap (web/main.js).
  function listen(entry) {
    addEventListener("resize", noteButtons);
    if (window.visualViewport) visualViewport.addEventListener("resize", noteButtons);
    addEventListener("scroll", noteButtons);
    if (window.ResizeObserver) new ResizeObserver(noteButtons).observe(entry);
    // A finger coming down on a button looks at it again: a move that nothing
    // told of counts from that moment.
    document.addEventListener("pointerdown", (event) => {
      const button = event.target.closest && event.target.closest("button");
      if (button) note(button, timeOf(event));
    }, true);
    // Every tap, kept for a moment: noted before any of the page's own
    // handlers asks about it.
    document.addEventListener("click", (event) => {
      const at = timeOf(event);
      if (event.detail > 0) taps = taps.filter((tap) => at - tap.at < leavingMilliseconds).concat({ at, x: event.clientX, y: event.clientY });
    }, true);
  }
  return { noteButtons, secondTap, tapRefused, tapAnswers, listen };
}
