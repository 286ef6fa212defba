// The check of a typed line, before Enter hands it over: what the program
// would make of it comes from the program itself, in a dry run. A new
// instance of it runs its real main over the answers handed over so far and
// the line, its pauses ending at once and its text kept, not shown; the
// reads note where each answer began and ended in the stream
// (src/rehearsal_web.cpp).
import { newDecoder } from "./older.js";
import { encoder } from "./elements.js";
import { commercial, grades, putmeQuestion, questionsAsked } from "./questions.js";

// A dry run over `bytes`, whose input then ends. Its text is kept from the
// moment it has taken the first `quiet` bytes and asks for more (at most
// `keptTextMost` characters), and its reads are noted from stream position
// `from` on. Resolves to the exit status, that text (null if it never came
// so far, or was longer), the reads kept (null past the record's room) and
// the program, to ask it more.
const keptTextMost = 16384;
export function rehearse(bytes, quiet, from) {
  let given = 0;
  let text = null;
  const decoder = newDecoder();
  let program = null;
  const noted = () => {
    const count = program._kept_reads();
    if (count < 0) return null;
    const reads = [];
    for (let index = 0; index < count; ++index) {
      const [start, end, readable, number] = [0, 1, 2, 3].map((part) => program._kept_read(index, part));
      reads.push({ start, end, readable: readable === 1, number });
    }
    return reads;
  };
  return createTallimark({
    takeAnswers: async (room) => {
      if (given === quiet && text === null) text = "";
      const upTo = Math.min(given < quiet ? quiet : bytes.length, given + room);
      const piece = bytes.subarray(given, upTo);
      given = upTo;
      return piece;
    },
    showText: (shown) => {
      if (text !== null && text.length <= keptTextMost) text += decoder.decode(shown, { stream: true });
      return true;
    },
    waitForKey: async () => {},
  }).then((instance) => {
    program = instance;
    program._record_answers_from(from);
    return program.main();
  }).then((status) => ({
    status,
    text: text !== null && text.length <= keptTextMost ? text : null,
    reads: noted(),
    program,
  }));
}

// A typed line longer than this is no answer typed by hand, and goes
// unchecked.
const checkedLineMost = 4096;
const blank = (byte) => byte === 32 || (byte >= 9 && byte <= 13);

// What the program would make of `line`, typed at the question that `state`
// (the run) waits at, when that is not what it looks like: a sentence to
// show before the line is handed over, or "" when each piece of it answers
// the question it lands on as it surely means to (or when the check can
// say nothing).
export async function check(state, line) {
  const typed = encoder.encode(line + "\n");
  if (!state.history || !state.question || typed.length > checkedLineMost) return "";
  const bytes = new Uint8Array(state.handed + typed.length);
  let at = 0;
  for (const chunk of state.history) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  bytes.set(typed, at);
  const from = state.handed;
  let dry;
  try {
    dry = await rehearse(bytes, from, from);
  } catch (error) {
    return "";
  }
  const { status, reads, program } = dry;
  let { text } = dry;
  if (text === null || reads === null || reads.length === 0) return "";
  let asked = questionsAsked(state.shownText, text);
  let onScreen = state.question;
  // After a part handed over without its line end (Ctrl+D), the question
  // on screen may have taken all it reads of it: the line lands on the next.
  if (asked.length === reads.length && bytes[from - 1] !== 10) {
    const [{ question, at: cut }] = asked;
    onScreen = question;
    text = text.slice(cut);
    asked = asked.slice(1).map(({ question: later, at }) => ({ question: later, at: at - cut }));
  }
  // Each read after the first follows the prompt of its question. A last
  // read at the very end of the input is the wait for the next answer.
  if (asked.length !== reads.length - 1) return "";
  const waiting = (read) => read.start === bytes.length;
  const questionOfRead = (index) => (index === 0 ? onScreen : asked[index - 1].question);
  const name = (index) => {
    const named = questionOfRead(index).name;
    return named[0].toUpperCase() + named.slice(1);
  };
  const shown = (start, end) => newDecoder().decode(bytes.subarray(start, end));
  const taken = (read) => shown(read.start, read.end);
  // What the program writes after a read, up to the next question's prompt.
  const after = (index) => text.slice(index === 0 ? 0 : asked[index - 1].at, index < asked.length ? asked[index].at : undefined);
  const rejected = (index) => index < asked.length && asked[index].question === questionOfRead(index);
  const points = (read) => program.gradePoints(bytes.subarray(read.start, read.end));

  // The pieces of the line, between blanks, as stream positions.
  const pieces = [];
  for (let start = from; start < bytes.length; ++start) {
    if (blank(bytes[start])) continue;
    let end = start;
    while (end < bytes.length && !blank(bytes[end])) ++end;
    pieces.push({ start, end });
    start = end;
  }
  // What is left of the line from `start` on, when no read takes it: a
  // lone point or comma there is harmless.
  const leftOver = (start) => {
    const rest = shown(start, bytes.length).trim();
    return rest === "." || rest === "," ? "" : rest;
  };
  const left = (rest) => ` and “${rest}” would be left over after the last question.`;
  // What the question on screen would take, said first.
  const first = `${name(0)} would be ${taken(reads[0])}`;

  for (const [number, piece] of pieces.entries()) {
    const index = reads.findIndex((read) => !waiting(read) &&
      (read.start < piece.end && (read.end > piece.start || (read.start === read.end && read.start >= piece.start))));
    if (index < 0) {
      const rest = leftOver(piece.start);
      const last = reads[reads.length - 1];
      if (status !== 0 || rest === "") continue;
      const lastTaken = reads.length > 1 ? `, ${questionOfRead(reads.length - 1).name} would be ${taken(last)}` : "";
      return `${first}${lastTaken},${left(rest)}`;
    }
    const read = reads[index];
    const question = questionOfRead(index);
    const whole = shown(piece.start, piece.end);
    const lead = index === 0 ? `${name(index)}: ` : `${first}, and “${whole}” would then answer ${question.name}: `;
    if (read.start < piece.start) {
      return `${name(index)}: “${whole}” would join what was handed over before it, and the program would read ${taken(read)}.`;
    }
    if (!read.readable) {
      return `${lead}${index === 0 ? `“${whole}”` : "it"} is not a number the program can read, and the run would end.`;
    }
    if (rejected(index)) {
      const message = after(index).split("\n").find((said) => said.trim() !== "");
      const part = taken(read) === whole ? "" : ` from “${whole}”`;
      return `${lead}the program would ${index === 0 || part ? `read ${taken(read)}${part}, ` : ""}say “${message}” and ask again.`;
    }
    if (question.read === "grade" && points(read) === 0 && !grades.includes(taken(read).toUpperCase()) &&
        !(question.subjects === commercial && taken(read) === "0")) {
      const next = pieces[number + 1];
      const nextIndex = next ? reads.findIndex((later) => later.start === next.start && !waiting(later)) : -1;
      return `“${taken(read)}” is not a grade code (${grades.join(", ")}): ${question.name} would count 0.` +
        (nextIndex > index ? ` A blank ends an answer: “${shown(next.start, next.end)}” would answer ${questionOfRead(nextIndex).name}.` : "");
    }
    if (question === putmeQuestion && (read.number > 100 || read.number < 0)) {
      return `${lead}post-UTME scores are from 0 to 100, and the program would take ${index === 0 ? taken(read) : "it"} as it is.`;
    }
    if (read.end < piece.end) {
      const only = `${name(index)} would be ${taken(read)}, read from “${whole}”,`;
      const following = reads[index + 1];
      if (following && !waiting(following)) {
        return `${only} and “${shown(read.end, piece.end)}” would then answer the next question, ${questionOfRead(index + 1).name}.`;
      }
      const rest = leftOver(read.end);
      if (rest !== "") return only + left(rest);
    }
  }
  return "";
}

// Once, when the page first waits for an answer and is idle: the check of a
// line nobody typed, never shown, so that what the first check does for the
// first time (the first compile of the program's code and of this script on
// its way, the first exit thrown through the program's frames) is done
// before the person's first Enter. (Without requestIdleCallback, a little
// later: the question is drawn first.)
let rehearsed = false;
export function rehearseUnseen(state) {
  if (rehearsed) return;
  rehearsed = true;
  (window.requestIdleCallback || ((then) => setTimeout(then, 100)))(() => check(state, "240 S").catch(() => {}));
}
