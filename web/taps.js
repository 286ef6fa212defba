// Which taps count. A tap answers once, and only on what the finger was
// aimed at: a button takes a tap once it has been in sight at its place for
// `settledMilliseconds`; a tap on a button that has just appeared or moved
// under the finger (C where OK was, a grade where S was, a button pushed
// down by a warning) answers nothing, and a deliberate tap afterwards does.
// The second tap of a double tap (at the same place, less than
// `doubleTapMilliseconds` after a tap that answered) answers nothing either,
// whatever is under the finger by then. Clicks from the keyboard (Enter or
// Space on a focused button) always count: the focus shows what they press.
const settledMilliseconds = 700;
const doubleTapMilliseconds = 400;
const doubleTapReach = 32;  // CSS px; answer buttons' middles are farther apart
let answeringTap = { at: -Infinity, x: 0, y: 0 };

// Where each button was last seen, and since when: its place as a string
// (nothing while it is not shown).
const seen = new WeakMap();
function placeOf(button) {
  const box = button.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return "";
  return `${Math.round(box.left)},${Math.round(box.top)},${Math.round(box.width)},${Math.round(box.height)}`;
}
function note(button, now) {
  const place = placeOf(button);
  const last = seen.get(button);
  if (!last || last.place !== place) seen.set(button, { place, since: now });
}

// Looks at every button once the page has been drawn: called whenever the
// page changes what it shows, and when the window or the keyboard changes
// its size.
let noting = false;
export function noteButtons() {
  if (noting) return;
  noting = true;
  requestAnimationFrame(() => {
    noting = false;
    const now = performance.now();
    for (const button of document.querySelectorAll("button")) note(button, now);
  });
}
addEventListener("resize", noteButtons);
if (window.visualViewport) visualViewport.addEventListener("resize", noteButtons);
if (window.ResizeObserver) new ResizeObserver(noteButtons).observe(document.getElementById("entry"));
// When an event happened: its own time, which comes before the page could
// handle it when the page was busy (a tap while a check runs), on the
// clock of performance.now() (older browsers count events from 1970).
function timeOf(event) {
  const now = performance.now();
  return event.timeStamp > 0 && event.timeStamp <= now ? event.timeStamp : now;
}

// A finger coming down on a button looks at it again: a move that nothing
// told of counts from that moment.
document.addEventListener("pointerdown", (event) => {
  const button = event.target.closest && event.target.closest("button");
  if (button) note(button, timeOf(event));
}, true);

function settled(button, at) {
  const last = seen.get(button);
  return last !== undefined && last.place !== "" && at - last.since >= settledMilliseconds;
}

export function secondTap(event) {
  return event.timeStamp - answeringTap.at < doubleTapMilliseconds &&
    Math.abs(event.clientX - answeringTap.x) <= doubleTapReach &&
    Math.abs(event.clientY - answeringTap.y) <= doubleTapReach;
}

// Whether a click answers: true for the keyboard's; for a pointer's, when
// it is no second tap and lands on no button that has just come there.
export function tapAnswers(event) {
  if (event.detail === 0) return true;
  if (secondTap(event)) return false;
  const button = event.target.closest && event.target.closest("button");
  if (button && !settled(button, timeOf(event))) return false;
  answeringTap = { at: event.timeStamp, x: event.clientX, y: event.clientY };
  return true;
}
