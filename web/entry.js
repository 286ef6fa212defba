// The answer field, the buttons, the keys and the pauses: what is typed or
// tapped, and when it goes to the program.
import {
  choices, entry, field, label, pausedLabel, proceed,
} from "./elements.js";
import { commercial, grades, jambQuestion, putmeQuestion, streamQuestion } from "./questions.js";
import { atPause, run } from "./run.js";
import { noteButtons, secondTap, tapAnswers, tapRefused } from "./taps.js";
import { send } from "./lines.js";
import { timeOf, typedAt } from "./when.js";

// The field asks for what the question wants: digits for the scores, a
// point too for the JAMB score; buttons for the answers of the stream and
// grade questions, each handing its answer over with a line end, and only
// while the program waits for an answer to the question they were shown
// for: a tap while it works, or at a pause, answers nothing. Whether a tap
// counts is told to the model (web/taps.js), which says so where it does not.
function answerButtons(answers) {
  return answers.map((answer) => {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = answer;
    button.addEventListener("click", (event) => {
      if (!atPause()) send({ type: "tap", answer, refused: tapRefused(event), now: timeOf(event) });
    });
    return button;
  });
}
// A tap or click on them, or on Continue, leaves the focus where it was (in
// the field, the keyboard stays up); a button hidden with the focus gives
// it to the field.
choices.addEventListener("mousedown", (event) => event.preventDefault());
proceed.addEventListener("mousedown", (event) => event.preventDefault());
const streamButtons = answerButtons(["S", "C"]);
const gradeButtons = answerButtons(grades);
const commercialButtons = answerButtons([...grades, "0"]);
let choicesShown = null;

let answerLabel = "Your answer";
export function ask(question) {
  noteButtons();
  answerLabel = question ? `Your answer: ${question === streamQuestion ? "S or C" : question.name}` : "Your answer";
  if (!atPause()) label.textContent = answerLabel;
  field.inputMode = question === jambQuestion ? "decimal" : question === putmeQuestion ? "numeric" : "text";
  const shown = !question ? null : question === streamQuestion ? streamButtons : question.read !== "grade" ? null
    : question.subjects === commercial ? commercialButtons : gradeButtons;
  if (shown === choicesShown) return;
  choicesShown = shown;
  if (choices.contains(document.activeElement)) field.focus();
  choices.replaceChildren(...(shown || []));
  choices.hidden = !shown;
}

// A pause says so at the field, where the eye is, and offers a large
// button to go on.
export function showPaused(paused) {
  noteButtons();
  if (paused) selectTypedAtPause();
  entry.classList.toggle("paused", paused);
  label.textContent = paused ? pausedLabel : answerLabel;
  field.placeholder = paused ? "Paused" : "";
  proceed.hidden = !paused;
}

// Types text into the field where its caret is, as a key would.
function typeIntoField(text) {
  field.focus();
  field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
}

// A pause ends at a key that types a character, Enter, Space or Escape,
// or at a tap or click anywhere. Enter, Space and Escape add nothing. Keys
// that edit or move in the field (Backspace, Delete, the arrows) do so, and
// end no pause: at a pause the field may hold a half-typed answer, or a
// character typed at an earlier one, to correct. A held key ends the one
// pause it went down at. Keys with Ctrl, Meta or Alt are the browser's
// (copy, zoom, find) and end no pause.
document.addEventListener("keydown", (event) => {
  unrest(timeOf(event));
  if (!atPause() || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  const character = [...event.key].length === 1 && event.key !== " ";
  if (!character && !["Enter", " ", "Escape"].includes(event.key)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (event.repeat) return;
  run.endPause();
  if (character) typeAtPause(event.key, timeOf(event));
}, true);

// A character typed at a pause ends it and stays in the field, where it is
// seen: it never answers a question unseen. Typed on at once, it begins
// the answer (6 at the last pause, then 0 at once: 60). But once the hand
// rests, or when another pause comes, what was typed at the pauses is
// selected, so that the answer typed next replaces it: a 1 pressed only to
// go on does not make the 60 typed later into 160. Keys typed at later
// pauses are added after it, in order, never in its place (6 at one pause,
// 0 at the next: 60, not 0), and a line that still holds them is held at
// Enter with a word that they were typed at pauses. Typing that goes on
// after the pause, or a change to the field, leaves the text as it is, and
// makes it the person's own. The rest counts from the key's own time to
// the next key's: a key that went down before the hand had rested, handled
// only after the rest's selection on a busy page, finds the field as the
// hand left it.
const restMilliseconds = 1000;
// The field's text around what was typed, when the last key of it went
// down, the rest's timer, and the browser's own insertion of it under way
// (a word being composed), which is one key press, and ends one pause.
let typedAtPause = null;
function keepTypedAtPause(at) {
  if (typedAtPause === null) {
    const text = field.value;
    typedAtPause = {
      before: text.slice(0, field.selectionStart), after: text.slice(field.selectionEnd), timer: 0, inserting: false, endedPause: false,
    };
  }
  typedAtPause.at = at;
  typedAtPause.selected = false;
  clearTimeout(typedAtPause.timer);
  typedAtPause.timer = setTimeout(selectTypedAtPause, restMilliseconds, true);
}
export function forgetTypedAtPause() {
  if (typedAtPause !== null) clearTimeout(typedAtPause.timer);
  typedAtPause = null;
}
// Where what was typed at the pauses is in the field; null once it is gone.
function typedAtPauseSpan() {
  if (typedAtPause === null) return null;
  const { before, after } = typedAtPause;
  const text = field.value;
  const end = text.length - after.length;
  return end > before.length && text.startsWith(before) && text.endsWith(after) ? { start: before.length, end } : null;
}
// Selected (`selected`) at a rest, 2 (`rested`), or as another pause
// comes, 1.
function selectTypedAtPause(rested) {
  if (typedAtPause === null || typedAtPause.inserting) return;
  clearTimeout(typedAtPause.timer);
  const span = typedAtPauseSpan();
  if (span === null) {
    forgetTypedAtPause();
    return;
  }
  field.setSelectionRange(span.start, span.end);
  typedAtPause.selected = rested ? 2 : 1;
}
// The caret after what earlier pauses left selected.
function afterTypedAtPause() {
  const span = typedAtPause !== null && typedAtPause.selected ? typedAtPauseSpan() : null;
  if (span !== null && field.selectionStart === span.start && field.selectionEnd === span.end) {
    field.setSelectionRange(span.end, span.end);
  }
}
// A key at a pause goes there.
function typeAtPause(text, at) {
  afterTypedAtPause();
  keepTypedAtPause(at);
  typeIntoField(text);
}
// A key that went down (`at`) before the hand had rested undoes the rest.
function unrest(at) {
  if (typedAtPause === null || typedAtPause.selected !== 2 || at - typedAtPause.at >= restMilliseconds) return;
  afterTypedAtPause();
  keepTypedAtPause(typedAtPause.at);
}
// The browser's own insertion of what was typed at a pause (a word that an
// on-screen keyboard composes goes in over several inputs, up to the end
// of its composition) ends that pause once it is in, and no other.
field.addEventListener("input", (event) => {
  if (typedAtPause === null) return;
  if (typedAtPause.inserting) {
    typedAtPause.inserting = event.isComposing;
    if (atPause() && !typedAtPause.endedPause) run.endPause();
    typedAtPause.endedPause = true;
    keepTypedAtPause(typedAt(event));
    if (!typedAtPause.inserting && atPause()) selectTypedAtPause();
  } else {
    forgetTypedAtPause();
  }
});
field.addEventListener("compositionend", () => {
  if (typedAtPause === null || !typedAtPause.inserting) return;
  typedAtPause.inserting = false;
  if (atPause()) selectTypedAtPause();
});

// A tap ends a pause: a press and a release with the pointer in place,
// anywhere. A swipe or a scroll of the console, to read back, is no tap;
// nor is a drag that selects text, nor the second tap of a double tap. A
// tap that ended a pause leaves the answer field ready for typing; a
// finger's tap leaves it the focus, so that the keyboard stays up. The
// Continue button ends a pause also when it is pressed without a pointer.
const tapTravel = 12;
let pointerDown = null;
document.addEventListener("pointerdown", (event) => {
  pointerDown = { x: event.clientX, y: event.clientY, touch: event.pointerType === "touch" };
}, true);
// Nor does the second tap of a double tap take the focus.
document.addEventListener("mousedown", (event) => {
  const fingerAtPause = atPause() && pointerDown !== null && pointerDown.touch && document.activeElement === field;
  if (secondTap(event) || fingerAtPause) event.preventDefault();
}, true);
document.addEventListener("click", (event) => {
  if (!atPause()) return;
  const moved = event.detail > 0 && pointerDown !== null &&
    Math.abs(event.clientX - pointerDown.x) + Math.abs(event.clientY - pointerDown.y) > tapTravel;
  if (moved || !tapAnswers(event)) return;
  run.endPause();
  if (!event.target.closest("button") || event.target === proceed) field.focus();
}, true);

// On-screen keyboards may name no key (keydown "Unidentified", keyCode
// 229): what they insert tells. A line end alone, inserted as text or as a
// line break, is their Enter and goes as the Enter key does (warnings
// included); at a pause it only ends it, as does a blank. Other text
// inserted at a pause ends it and is kept as a key's would be; the same
// insertion again within `heldMilliseconds` of the one that ended a pause
// (a key held down, sending it over and over) ends no further pause. The
// time counts from that one, not from the last repeat: keys pressed again
// and again, however fast, still end a pause every `heldMilliseconds`; and
// it is the keys' own (web/when.js), however late a busy page takes them. Text with a line end after other
// text, or with several, pasted or inserted at once, is answers typed
// ahead: each whole line goes to the stream at once, and an unfinished
// last line stays in the field (a field that took a huge block first
// would take long to lay it out).
const heldMilliseconds = 500;
let insertedAtPause = { what: "", at: -Infinity };
// Whether what a key inserts replaces the whole field, selected (a held
// line typed over, web/typing.js).
let over = false;
field.addEventListener("beforeinput", (event) => {
  over = event.inputType.startsWith("insert") && field.value !== "" && field.selectionStart === 0 && field.selectionEnd === field.value.length;
  const inserted = typeof event.data === "string" ? event.data
    : event.dataTransfer ? event.dataTransfer.getData("text/plain") : null;
  const lineEnd = event.inputType === "insertLineBreak" || event.inputType === "insertParagraph" ||
    (typeof inserted === "string" && /^(\r\n?|\n)$/.test(inserted));
  if (atPause() && event.inputType.startsWith("insert")) {
    // The rest of a word begun at an earlier pause.
    if (typedAtPause !== null && typedAtPause.inserting && event.isComposing) return;
    const what = lineEnd ? "\n" : event.inputType + ":" + inserted;
    const now = typedAt(event);
    const held = what === insertedAtPause.what && now - insertedAtPause.at < heldMilliseconds;
    if (!held) insertedAtPause = { what, at: now };
    if (held || lineEnd || inserted === " ") {
      if (event.cancelable) event.preventDefault();
      if (!held) run.endPause();
      return;
    }
    if (typeof inserted !== "string" || !/[\r\n]/.test(inserted)) {
      if (event.inputType === "insertText" && event.cancelable && typeof inserted === "string") {
        // Put in by the page: the browser may drop its own insertion once
        // the page changes under it (the pause's end).
        event.preventDefault();
        run.endPause();
        typeAtPause(inserted, now);
      } else {
        keepTypedAtPause(now);
        typedAtPause.inserting = true;
        typedAtPause.endedPause = false;
      }
      return;
    }
    run.endPause();
  }
  if (lineEnd) {
    event.preventDefault();
    enter(typedAt(event));
    return;
  }
  if (typeof inserted !== "string" || !/[\r\n]/.test(inserted)) return;
  event.preventDefault();
  const value = field.value;
  const text = (value.slice(0, field.selectionStart) + inserted + value.slice(field.selectionEnd))
    .replace(/\r\n?/g, "\n");
  const lastLineEnd = text.lastIndexOf("\n");
  field.value = text.slice(lastLineEnd + 1);
  send({ type: "paste", text: text.slice(0, lastLineEnd + 1) });
});

// A typed line that the program would read otherwise than it looks is held
// at the first Enter, with a word of what the program would do with it
// (web/check.js, through web/lines.js); Enter again, once the word can
// have been read, hands it over as it is. Pasted lines and Ctrl+D go as
// they are: they are answers meant as they stand. `now`: when the key or
// tap was.
function enter(now) {
  const span = typedAtPauseSpan();
  const marked = span === null ? "" : field.value.slice(span.start, span.end);
  forgetTypedAtPause();
  send({
    type: "enter", line: field.value, now,
    marked: marked && `“${marked}” was typed at ${[...marked].length > 1 ? "the pauses, each key ending one" : "a pause, to end it"}.`,
  });
}

field.addEventListener("keydown", (event) => {
  if (event.isComposing) return;
  if (event.key === "Enter") {
    event.preventDefault();
    if (!event.repeat) enter(timeOf(event));
  } else if (event.ctrlKey && !event.altKey && (event.key === "d" || event.key === "D")) {
    event.preventDefault();
    forgetTypedAtPause();
    send({ type: "ctrlD", now: timeOf(event) });
  }
});

// A line end that reached the field all the same (an on-screen keyboard's
// Enter may insert one) ends a line.
field.addEventListener("input", (event) => {
  const text = field.value;
  const lastLineEnd = text.lastIndexOf("\n");
  if (lastLineEnd < 0) {
    send({ type: "edit", now: typedAt(event), over });
    return;
  }
  field.value = text.slice(lastLineEnd + 1);
  send({ type: "paste", text: text.slice(0, lastLineEnd + 1) });
});

// OK hands the field over as Enter does: an iPhone's number pads have no
// Return key. A tap or click on it leaves the focus in the field, and the
// keyboard up; the second tap of a double tap on it does nothing (it would
// hand over, unchecked, a line that the first has just held back).
const handOverButton = document.getElementById("ok");
handOverButton.addEventListener("mousedown", (event) => event.preventDefault());
handOverButton.addEventListener("click", (event) => {
  if (tapAnswers(event)) enter(timeOf(event));
});
