// The owner of typed input between the field and the program. A line is
// captured when Enter or OK takes it, and leaves the field then; lines
// captured while an earlier one is checked wait their turn behind it, in
// order, each with its line end, as do pasted lines and Ctrl+D. A check's
// verdict applies to the line it was made for, at the question it was made
// at: if anything else reached the program meanwhile, the line is checked
// again where it now lands. A line the check holds comes back into the
// field, selected, with a warning that must have been in sight for
// `readMilliseconds` before Enter or OK hands the line over as it is.
import { field } from "./elements.js";
import { showWarning } from "./warning.js";
import { setBusy } from "./console.js";
import { atPause, endInput, handOver, run } from "./run.js";
import { check } from "./check.js";

const readMilliseconds = 1000;

// What waits: { line } a typed line, checked first; { text } answers that
// go as they are (pasted lines, Ctrl+D's text); { end: true } the end of
// the input; { line, asIs: true } a held line that Enter hands over.
let waiting = [];
let checking = null;  // the item whose check runs
let held = null;      // { line, state, handed, shownAt, edited }: the line held, and where
let meanwhile = "";   // typed into the field while a check ran and the line was then held

// The warning above the field; "" takes it away.
function warn(message) {
  showWarning(message);
}

export function forgetLines() {
  waiting = [];
  checking = null;
  held = null;
  meanwhile = "";
  warn("");
}

function busy() {
  return checking !== null || waiting.length > 0;
}

function waitingWords() {
  const lines = waiting.filter((item) => item.line !== undefined).map((item) => `“${item.line}”`);
  return lines.length === 0 ? "" : ` Typed after it, waiting their turn: ${lines.join(", ")}.`;
}

// Enter or OK with `line` in the field; `marked` is a word on the line that
// the page knows and the program cannot (keys typed at pauses), or "".
export function enterLine(line, marked = "") {
  if (held !== null && !held.edited && line === held.line) {
    // Enter again on the held line: only once its warning can have been read.
    if (performance.now() - held.shownAt < readMilliseconds) return;
    held = null;
    field.value = "";
    warn("");
    waiting.unshift({ line, asIs: true });
    takeWaiting();
    return;
  }
  // A line typed in place of the held one goes first, before those behind it.
  const replacing = held !== null;
  held = null;
  if (line === "" && (busy() || replacing)) return;  // no second Enter while a line is checked
  field.value = "";
  warn("");
  const item = marked ? { line, marked } : { line };
  if (replacing) waiting.unshift(item);
  else waiting.push(item);
  takeWaiting();
}

// Answers that go as they are, after whatever waits before them.
export function passAsIs(text) {
  if (text === "") return;
  waiting.push({ text });
  takeWaiting();
}

// Ctrl+D in an empty field: the input ends once what waits has gone.
export function endLines() {
  waiting.push({ end: true });
  takeWaiting();
}

// A tap on an answer button, made for the question on screen: it answers
// only that question, and only when nothing typed is still on its way to
// the program. A held line that it answers instead goes from the field.
export function tapAnswer(answer) {
  if (!run || !run.wake || atPause() || checking !== null || (held === null && waiting.length > 0)) return;
  if (held !== null) {
    if (field.value === held.line) field.value = "";
    held = null;
  }
  warn("");
  handOver(answer + "\n");
  takeWaiting();
}

// Hands over, in order, what waits, as far as the program has come: called
// whenever something is added and whenever the program asks a question.
function takeWaiting() {
  const state = run;
  while (checking === null && held === null && waiting.length > 0) {
    const item = waiting[0];
    if (!state || state.finished) {
      waiting = [];
      break;
    }
    if (item.end) {
      waiting.shift();
      endInput();
      continue;
    }
    if (item.text !== undefined || item.asIs) {
      waiting.shift();
      handOver(item.text !== undefined ? item.text : item.line + "\n");
      continue;
    }
    // A typed line waits for the program to ask for it.
    if (!state.wake || atPause()) break;
    checkLine(state, item);
  }
  if (held === null && !busy() && meanwhile !== "") {
    // Put back what was typed while the held line's turn was being settled.
    field.value = meanwhile + field.value;
    meanwhile = "";
  }
}

function checkLine(state, item) {
  checking = item;
  setBusy(true);
  const handed = state.handed;
  const question = state.question;
  check(state, item.line).catch(() => "").then((told) => {
    if (checking !== item) return;  // forgotten: a new run
    checking = null;
    const still = run === state && state.handed === handed && state.wake !== null && state.question === question;
    if (still) setBusy(false);
    if (!still) {
      // The program has moved on: the verdict was not made for where the
      // line now lands.
      takeWaiting();
      return;
    }
    const word = [item.marked, told].filter((said) => said).join(" ");
    if (word === "") {
      waiting.shift();
      handOver(item.line + "\n");
      takeWaiting();
      return;
    }
    waiting.shift();
    hold(state, item.line, word);
  });
}

function hold(state, line, word) {
  meanwhile = field.value;
  field.value = line;
  field.setSelectionRange(0, line.length);
  held = { line, state, handed: state.handed, shownAt: performance.now(), edited: false };
  const kept = meanwhile === "" ? "" : ` “${meanwhile}”, typed meanwhile, comes back once it has gone.`;
  warn(`${word} Enter again hands it over as it is.${waitingWords()}${kept}`);
}

// The held line edited: its warning goes, and the next Enter checks it
// again. Lines that wait behind it go on waiting until then.
export function fieldChanged() {
  if (held === null || field.value === held.line) return;
  warn("");
  if (waiting.length === 0) held = null;
  else held.edited = true;
}

// A new question: a held line belongs to the one it was held at. What
// waits goes once the program has begun to wait (just after it asks).
export function questionAsked() {
  if (held !== null && (run !== held.state || run.handed !== held.handed)) {
    held = null;
    warn("");
  }
  Promise.resolve().then(takeWaiting);
}
