// The answers by question, as the program took them: which question each of
// its reads answered, and the bytes it took. The program notes its reads
// (src/answers.hpp: where each began and ended in the answer stream); the
// page notes the questions as their prompts appear, the i-th read answering
// the i-th question asked, as the check of a typed line maps them
// (web/check.js). Nothing here reads an answer a way of its own.
import { newDecoder } from "./older.js";
import { questionsAsked, streamQuestion } from "./questions.js";

// The questions asked in `text`, the next piece of the run's text, after
// `before` (the last of what it showed). A prompt may come split between two
// pieces: the last character before is looked at again. They are noted as
// far as the program's record of its reads goes, and one beyond, the
// question waited at: past its room (src/answers.hpp) the record says only
// that more came, and they are no longer noted.
export function noteQuestions(state, before, text) {
  if (!state.asked) return;
  const carried = before.slice(-1);
  for (const { question } of questionsAsked(before.slice(0, -1), carried + text)) {
    state.asked.push(question.name);
  }
  if (state.program._kept_reads() < 0) state.asked = null;
}

const blank = (byte) => byte === 32 || (byte >= 9 && byte <= 13);

// How a question is named on the page: as the program prints it, but for the
// stream question, whose prompt is a sentence.
export const shownName = (name) => (name === streamQuestion.name ? "Stream" : name);
export const changeName = (name) => (name === streamQuestion.name ? "the stream" : name);

// The answers of the run `state`, one for each question answered, in the
// order first asked: { name, text, readable }, the text being what the
// question's last read took. A read that the program rejected, asking the
// same question again, is no answer; an unreadable one (the run ended at
// it) is shown as it was, not taken. Null where the program's record or the
// page's copy of the answers is cut short (a flood of pasted answers), or
// where reads and questions do not match up: the page does not guess.
export function answersOf(state) {
  const program = state.program;
  if (!program || !state.asked || !state.history) return null;
  const count = program._kept_reads();
  const asked = state.asked;
  if (count < 0 || asked.length < count || asked.length > count + 1) return null;
  let size = 0;
  for (const chunk of state.history) size += chunk.length;
  const bytes = new Uint8Array(size);
  size = 0;
  for (const chunk of state.history) {
    bytes.set(chunk, size);
    size += chunk.length;
  }
  const byName = {};
  const answers = [];
  for (let index = 0; index < count; ++index) {
    const [start, end, readable] = [0, 1, 2].map((part) => program._kept_read(index, part));
    const name = asked[index];
    if (end > bytes.length || (readable === 1 && asked[index + 1] === name)) continue;
    // An unreadable answer may end where it began (the read took nothing
    // of "sixty"): it is shown to the next blank, as it was typed.
    let upTo = end;
    while (readable !== 1 && upTo < bytes.length && !blank(bytes[upTo])) ++upTo;
    const answer = { name, text: newDecoder().decode(bytes.subarray(start, upTo)), readable: readable === 1 };
    if (!(name in byName)) answers.push(answer);
    else answers[answers.indexOf(byName[name])] = answer;
    byName[name] = answer;
  }
  return answers;
}

// The answers one a line, as in the copied text: "PHYSICS: B3".
export function answerLines(answers) {
  return answers.map(({ name, text, readable }) =>
    `${shownName(name)}: ${text}${readable ? "" : text === "" ? "(none: the input ended)" : " (not readable: the run ended)"}`);
}
