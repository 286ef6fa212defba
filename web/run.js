// A run of the program in the page: its answers, its text, its pauses and
// its end, one instance of the program for each run (web/loop.js), shown in
// the console. What the page around it does at a question, a pause and the
// end is the page's (`page`, filled in by web/start.js): this module knows
// nothing of the field or the result.
import { encoder, end, log } from "./elements.js";
import { echo, endPausePrompt, newView, scrollbackLeast, setBusy, show, showProgramText } from "./console.js";
import { runProgram } from "./loop.js";
import { give, newStream } from "./stream.js";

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

  runProgram(state, {
    // A run left for a new one (Start again, Change) goes no further.
    left: (one) => run !== one,
    step: () => {},
    ask: (question, reading) => page.ask(question, reading),
    read: (asked) => {
      if (asked) sliceStart = performance.now();
      else if (performance.now() - sliceStart > sliceMilliseconds) {
        return nextTask().then(() => {
          sliceStart = performance.now();
        });
      }
    },
    text: showProgramText,
    pause: () => {
      const prompt = document.createElement("span");
      prompt.className = "pause";
      prompt.textContent = "Press any key to continue . . . ";
      show(prompt);
      page.ask(null);
      return () => {
        endPausePrompt(prompt);
        setBusy(true);
      };
    },
    paused: (paused) => page.paused(paused),
    busy: setBusy,
    finished: (status) => {
      showProgramText(state.decoder.decode());
      removeEventListener("beforeunload", askBeforeLeaving);
      if (status in endings) log.setAttribute("data-exit-status", String(status));
      setBusy(false);
      page.ask(null);
      end.textContent = endings[status] || "The program stopped: " + status;
      page.finished(state, status);
    },
    cannotRun: (error) => page.cannotRun(error),
  });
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

export function atPause() {
  return run !== null && run.endPause !== null;
}
