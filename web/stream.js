// A run's answer stream and the text it shows, without an element or a
// timer: the answers handed over, cut into what each read of the program
// takes, and the end of its text, with the questions asked and the
// result's figures. web/loop.js runs the program on it, in the page and in the
// model test (tests/web/typing.test.mjs) in Node.
import { newDecoder } from "./older.js";
import { resultLines } from "./questions.js";
import { noteQuestions } from "./answers.js";

// A read takes at most `handOverMost` bytes, so that no slice of a flood of
// answers runs long (web/start.js).
const handOverMost = 16384;
// The answers of a run are kept up to this many bytes for the check of a
// typed line (web/check.js); past it, typed lines go unchecked.
const historyMost = 256 * 1024;

// A run's state as far as its answers and text go, and its waits: the
// program's read (wake) and its pause (endPause), set by web/loop.js.
export function newStream() {
  return {
    chunks: [],    // answers handed over and not yet taken, as UTF-8
    ended: false,  // Ctrl+D in an empty field
    wake: null,    // the program's read, waiting for answers
    endPause: null,
    finished: false,
    decoder: newDecoder(),
    shownText: "",   // the end of the program's text, for the question it asks
    asked: [],       // the questions asked, by name, for the answers by question (web/answers.js); null past its room
    question: null,  // the question the program waits for an answer to
    results: {},     // the result lines' values, as the program wrote them
    handed: 0,       // how many bytes of answers are handed over
    history: [],     // all of them, as handed over, for the check of a typed line; null past historyMost
    program: null,   // the program's instance, once it runs
  };
}

// Answers handed over, as UTF-8.
export function give(state, bytes) {
  if (bytes.length > 0) state.chunks.push(bytes);
  state.handed += bytes.length;
  if (state.history && state.handed <= historyMost) state.history.push(bytes);
  else state.history = null;
  // The program no longer waits from this moment: nothing else is to be
  // handed over as the answer to the question it waited at.
  const wake = state.wake;
  state.wake = null;
  if (wake) wake();
}

// What the program's read of at most `room` bytes takes of them: none
// where nothing waits.
export function nextRead(state, room) {
  const first = state.chunks[0];
  if (!first) return new Uint8Array(0);
  room = Math.min(room, handOverMost);
  if (first.length <= room) return state.chunks.shift();
  state.chunks[0] = first.subarray(room);
  return first.subarray(0, room);
}

// The program's text, noted: returned as text.
export function noteText(state, bytes) {
  const text = state.decoder.decode(bytes, { stream: true });
  noteQuestions(state, state.shownText, text);
  state.shownText = (state.shownText + text).slice(-512);
  for (const [name, form] of resultLines) {
    const found = state.shownText.match(form);
    if (found) state.results[name] = found[1];
  }
  return text;
}
