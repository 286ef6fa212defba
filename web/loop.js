// A run of the program: its answers, its text, its pauses and its end, one
// instance of the program for each run, on a stream's state (web/stream.js),
// without an element or a timer. What is done around it at a read, a
// question, a pause and the end is the caller's, `carry`: the page's
// (web/start.js) or the model test's world (tests/web/typing.test.mjs).
//
// carry.left(state): whether a newer run has taken its place (it then goes
// no further); step(): awaited as the program reads or waits for a key, and
// once a read's answers have come; ask(question, reading): at a question
// (null: none), `reading` where the program waits for its answer;
// read(asked): awaited before a read takes its answers, `asked` where it
// waited at a question; text(text): the program's text; pause(): the pause
// begins, returning what to do as it ends; paused(true or false) as it
// begins and ends; busy(on); finished(status); cannotRun(error), where the
// program cannot start. ask may hand answers over, and paused(true) end the
// pause, at once: a run given the answers of an earlier one (web/change.js).
import { questionOf } from "./questions.js";
import { nextRead, noteText } from "./stream.js";

const never = new Promise(() => {});

export function runProgram(state, carry) {
  const left = () => carry.left(state);

  const takeAnswers = async (room) => {
    await carry.step();
    if (left()) await never;
    const asked = state.chunks.length === 0 && !state.ended;
    if (asked) {
      state.question = questionOf(state.shownText);
      // Not busy, unless the page checks a line at once.
      carry.busy(false);
      carry.ask(state.question, true);
      if (state.chunks.length === 0 && !state.ended) {
        await new Promise((resolve) => { state.wake = resolve; });
        state.wake = null;
        await carry.step();
        if (left()) await never;
      }
      state.question = null;
      carry.busy(true);
    }
    await carry.read(asked);
    return nextRead(state, room);
  };

  const showText = (bytes) => {
    if (!left()) carry.text(noteText(state, bytes));
    return true;
  };

  const waitForKey = async () => {
    await carry.step();
    if (left()) await never;
    const over = carry.pause();
    await new Promise((resolve) => {
      state.endPause = () => {
        state.endPause = null;
        carry.paused(false);
        over();
        resolve();
      };
      carry.paused(true);
      if (state.endPause) carry.busy(false);
    });
  };

  const finish = (status) => {
    if (state.finished || left()) return;
    state.finished = true;
    carry.finished(status);
  };

  createTallimark({ takeAnswers, showText, waitForKey }).catch(carry.cannotRun)
    .then((program) => {
      // The reads are noted, so that the run's last one, the post-UTME score,
      // can be asked for at its end (web/result.js).
      state.program = program;
      program._record_answers_from(0);
      return program.main();
    })
    .then(finish, (error) => finish(String(error)));
  return state;
}

// Ctrl+D in an empty field: the run's input ends.
export function endInput(state) {
  if (!state || state.finished || state.ended) return;
  state.ended = true;
  if (state.wake) state.wake();
}

export const isPaused = (state) => state !== null && state.endPause !== null;
