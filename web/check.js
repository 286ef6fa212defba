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
export async function rehearse(bytes, quiet, from) {
  let given = 0;
  let text = null;
  const decoder = newDecoder();
  const program = await createTallimark({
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
  });
  program._record_answers_from(from);
  const status = await program.main();
  const count = program._kept_reads();
  const reads = count < 0 ? null : [];
  for (let index = 0; index < count; ++index) {
    const [start, end, readable, number] = [0, 1, 2, 3].map((part) => program._kept_read(index, part));
    reads.push({ start, end, readable: readable === 1, number });
  }
  return { status, text: text !== null && text.length <= keptTextMost ? text : null, reads, program };
}

// A typed line longer than this is no answer typed by hand, and goes
// unchecked.
const checkedLineMost = 4096;
const blank = (byte) => byte === 32 || (byte >= 9 && byte <= 13);

// What the program makes of `line`, typed at the question that `state` (the
// run) waits at, in a dry run: the pieces of the line, between blanks, and
// the rules that hold a line, to ask of each piece; none where the check
// can say nothing.
async function dryRun(state, line) {
  const typed = encoder.encode(line + "\n");
  if (!state.history || !state.question || typed.length > checkedLineMost) return [];
  const bytes = new Uint8Array(state.handed + typed.length);
  let at = 0;
  for (const chunk of state.history) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  bytes.set(typed, at);
  const from = state.handed;
  let { status, reads, program, text } = await rehearse(bytes, from, from).catch(() => ({}));
  if (!reads || !reads.length || text === null) return [];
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
  if (asked.length !== reads.length - 1) return [];
  const waiting = (read) => read.start === bytes.length;
  const questionOf = (index) => (index === 0 ? onScreen : asked[index - 1].question);
  const name = (index) => {
    const named = questionOf(index).name;
    return named[0].toUpperCase() + named.slice(1);
  };
  const shown = (start, end) => newDecoder().decode(bytes.subarray(start, end));
  const taken = (read) => shown(read.start, read.end);

  // The pieces of the line, each as the read that takes some of it (none:
  // undefined), that read's number (-1), where the piece starts and ends in
  // the stream, and its text.
  const pieces = [];
  for (let start = from; start < bytes.length; ++start) {
    if (blank(bytes[start])) continue;
    let end = start;
    while (end < bytes.length && !blank(bytes[end])) ++end;
    const index = reads.findIndex((read) => !waiting(read) &&
      (read.start < end && (read.end > start || (read.start === read.end && read.start >= start))));
    pieces.push([reads[index], index, start, end, shown(start, end)]);
    start = end;
  }

  // What is left of the line from `start` on, when no read takes it: a
  // lone point or comma there is harmless.
  const leftOver = (start) => {
    const rest = shown(start, bytes.length).trim();
    return rest === "." || rest === "," ? "" : rest;
  };
  const left = (rest) => ` and “${rest}” would be left over after the last question.`;
  // What the question on screen would take, said first; how the words on a
  // piece that a read takes begin.
  const first = `${name(0)} would be ${taken(reads[0])}`;
  const lead = (index, whole) => (index === 0 ? `${name(index)}: ` : `${first}, and “${whole}” would then answer ${questionOf(index).name}: `);
  const readFrom = (read, index, whole) => `${name(index)} would be ${taken(read)}, read from “${whole}”,`;
  const part = (read, whole) => (taken(read) === whole ? "" : ` from “${whole}”`);
  // What the program says after the read `index` that it rejects: the first
  // line of its message.
  const said = (index) => text.slice(index === 0 ? 0 : asked[index - 1].at, asked[index].at).split("\n").find((line) => line.trim() !== "");
  // Where a read begins at the next piece, one after the read `index`, that
  // piece answers the next question: a blank ends an answer.
  const blankEnds = (index, start) => {
    const [, , nextStart, , nextWhole] = pieces.find((piece) => piece[2] > start) || [];
    const nextIndex = reads.findIndex((later) => later.start === nextStart && !waiting(later));
    return nextIndex > index ? ` A blank ends an answer: “${nextWhole}” would answer ${questionOf(nextIndex).name}.` : "";
  };

  // The rules that hold a line, in the order they apply to each piece, from
  // the first piece on. Each is a row asked of a piece (read, index, start,
  // end, whole: as above): its condition, and then the warning it gives.
  // The first that holds gives the warning.
  const rules = [
    // Left over: no read takes the piece, and the run would end well
    // without it.
    (read, index, start, end, whole) => !read && status === 0 && leftOver(start) !== "" &&
      `${first}${reads.length > 1 ? `, ${questionOf(reads.length - 1).name} would be ${taken(reads[reads.length - 1])}` : ""},${left(leftOver(start))}`,
    // Joins what was handed over before it: the read that takes the piece
    // began there.
    (read, index, start, end, whole) => read && read.start < start &&
      `${name(index)}: “${whole}” would join what was handed over before it, and the program would read ${taken(read)}.`,
    // Unreadable: the run would end.
    (read, index, start, end, whole) => read && !read.readable &&
      `${lead(index, whole)}${index === 0 ? `“${whole}”` : "it"} is not a number the program can read, and the run would end.`,
    // Rejected: the program would say why, and ask the same question again.
    (read, index, start, end, whole) => read && index < asked.length && asked[index].question === questionOf(index) &&
      `${lead(index, whole)}the program would ${index === 0 || part(read, whole) ? `read ${taken(read)}${part(read, whole)}, ` : ""}say “${said(index)}” and ask again.`,
    // No grade: a grade question's answer that counts nothing (the
    // program's own points) and is none of the grade codes, but for the 0
    // of a commercial subject left out.
    (read, index, start, end, whole) => read && questionOf(index).read === "grade" &&
      program.gradePoints(bytes.subarray(read.start, read.end)) === 0 && !grades.includes(taken(read).toUpperCase()) &&
      !(questionOf(index).subjects === commercial && taken(read) === "0") &&
      `“${taken(read)}” is not a grade code (${grades.join(", ")}): ${questionOf(index).name} would count 0.${blankEnds(index, start)}`,
    // A post-UTME score outside 0 to 100.
    (read, index, start, end, whole) => read && questionOf(index) === putmeQuestion && (read.number > 100 || read.number < 0) &&
      `${lead(index, whole)}post-UTME scores are from 0 to 100, and the program would take ${index === 0 ? taken(read) : "it"} as it is.`,
    // Read in part, the next read taking the rest.
    (read, index, start, end, whole) => read && read.end < end && reads[index + 1] && !waiting(reads[index + 1]) &&
      `${readFrom(read, index, whole)} and “${shown(read.end, end)}” would then answer the next question, ${questionOf(index + 1).name}.`,
    // Read in part, and the rest left over.
    (read, index, start, end, whole) => read && read.end < end && leftOver(read.end) !== "" &&
      readFrom(read, index, whole) + left(leftOver(read.end)),
  ];
  return [pieces, rules];
}

// What the program would make of `line`, typed at the question that `state`
// (the run) waits at, when that is not what it looks like: a sentence to
// show before the line is handed over, or "" when each piece of it answers
// the question it lands on as it surely means to (or when the check can
// say nothing).
export async function check(state, line) {
  const [pieces = [], rules] = await dryRun(state, line);
  for (const piece of pieces) {
    for (const rule of rules) {
      const words = rule(...piece);
      if (words) return words;
    }
  }
  return "";
}

// Once, when the page first waits for an answer and is idle: the check of a
// line nobody typed, never shown, so that what the first check does for the
// first time (the first compile of the program's code and of this script on
// its way, the first exit thrown through the program's frames) is done
// before the person's first Enter; and the faces that the first answer
// brings, laid out unseen (tallimark.css). (Without requestIdleCallback, a
// little later: the question is drawn first.) newUnseenRehearsal() makes
// the page's `rehearseUnseen(state)`, which does it at its first call.
export function newUnseenRehearsal() {
  let rehearsed = false;
  return (state) => {
    if (rehearsed) return;
    rehearsed = true;
    (window.requestIdleCallback || ((then) => setTimeout(then, 100)))(() => {
      document.documentElement.classList.add("faces");
      check(state, "240 S").catch(() => {});
    });
  };
}
