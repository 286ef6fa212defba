// A run of the program: its answers, its text, its pauses and its end, one
// instance of the program for each run. What the page around it does at a
// question, a pause and the end is the page's (`page`, filled in by
// web/start.js): this module knows nothing of the field or the result.
import { encoder, end, log } from "./elements.js";
import { echo, endPausePrompt, newView, scrollbackLeast, setBusy, show, showProgramText } from "./console.js";
import { questionOf } from "./questions.js";
import { give, newStream, nextRead, noteText } from "./stream.js";

// The page's part: ask(question) at a question (null: none), paused(true or
// false) as a pause begins and ends, finished(state, status) at the end,
// cannotRun() where the program cannot start, handedOver() when answers go.
// ask may hand answers over, and paused(true) end the pause, at once: a run
// given the answers of an earlier one (web/change.js).
export const page = {};

const endings = {
  0: "The run is complete.",
  1: "No readable answer: the run has ended.",
  2: "The program's text could not be shown: the run has ended.",
};

export let run = null;  // the run going on: its answers, its pause

// A flood of answers runs in slices of about `sliceMilliseconds`: between
// two, the browser has a task of its own, to draw and to take keys (a read
// takes a bounded part of it: web/stream.js).
const sliceMilliseconds = 15;
let sliceStart = 0;
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

// Leaving the page (reload, Back, closing it) while a run is under way,
// once an answer is given, asks first: nothing of it is stored.
function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = "";
}

// Starts a new run below the last one, in a new instance of the program.
export function startRun() {
  newView();
  log.removeAttribute("data-exit-status");
  end.textContent = "";
  setBusy(true);
  const state = newStream();
  run = state;

  // A run left for a new one (Start again, Change) goes no further.
  const left = () => run !== state;

  const takeAnswers = async (room) => {
    if (left()) await new Promise(() => {});
    if (state.chunks.length === 0 && !state.ended) {
      state.question = questionOf(state.shownText);
      // Not busy, unless the page checks a line at once.
      setBusy(false);
      page.ask(state.question, true);
      if (state.chunks.length === 0 && !state.ended) {
        await new Promise((resolve) => { state.wake = resolve; });
        state.wake = null;
      }
      state.question = null;
      sliceStart = performance.now();
      setBusy(true);
    } else if (performance.now() - sliceStart > sliceMilliseconds) {
      await nextTask();
      sliceStart = performance.now();
    }
    return nextRead(state, room);
  };

  const showText = (bytes) => {
    if (!left()) showProgramText(noteText(state, bytes));
    return true;
  };

  const waitForKey = () => {
    if (left()) return new Promise(() => {});
    const prompt = document.createElement("span");
    prompt.className = "pause";
    prompt.textContent = "Press any key to continue . . . ";
    show(prompt);
    page.ask(null);
    return new Promise((resolve) => {
      state.endPause = () => {
        state.endPause = null;
        page.paused(false);
        endPausePrompt(prompt);
        setBusy(true);
        resolve();
      };
      page.paused(true);
      if (state.endPause) setBusy(false);
    });
  };

  const finish = (status) => {
    if (state.finished || left()) return;
    state.finished = true;
    showProgramText(state.decoder.decode());
    removeEventListener("beforeunload", askBeforeLeaving);
    if (status in endings) log.setAttribute("data-exit-status", String(status));
    setBusy(false);
    page.ask(null);
    end.textContent = endings[status] || "The program stopped: " + status;
    page.finished(state, status);
  };

  createTallimark({ takeAnswers, showText, waitForKey }).catch(page.cannotRun)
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

// Hands text from the field to the answer stream and echoes it. A block
// larger than the scrollback shows only its end, as it would scroll by.
export function handOver(text) {
  if (!run || run.finished || run.ended || text === "") return;
  page.handedOver();
  give(run, encoder.encode(text));
  addEventListener("beforeunload", askBeforeLeaving);
  let tail = text;
  if (tail.length > scrollbackLeast) {
    // From the first whole line in that end, unless its only line end is
    // the last character: then the end of that one long line.
    tail = tail.slice(tail.length - scrollbackLeast);
    const lineStart = tail.indexOf("\n") + 1;
    if (lineStart < tail.length) tail = tail.slice(lineStart);
  }
  for (const line of tail.match(/[^\n]*\n|[^\n]+$/g) || []) echo(line);
}

export function endInput() {
  if (!run || run.finished || run.ended) return;
  run.ended = true;
  if (run.wake) run.wake();
}

export function atPause() {
  return run !== null && run.endPause !== null;
}
