// The page's side of a run: a new run below the last, each in a new
// instance of the program (web/loop.js), its text in the console, the field
// and the result at its questions, pauses and end; the run kept at each wait
// (web/kept.js).
import { setBusy } from "./console.js";
import { ended, send } from "./lines.js";
import { runProgram } from "./loop.js";
import { newStream } from "./stream.js";
import { answersOf } from "./answers.js";
import { forget, keep } from "./kept.js";

const endings = {
  0: "The run is complete.",
  1: "No readable answer: the run has ended.",
  2: "The program's text could not be shown: the run has ended.",
};

// A flood of answers runs in slices of about `sliceMilliseconds`: between
// two, the browser has a task of its own, to draw and to take keys (a read
// takes a bounded part of it: web/stream.js).
const sliceMilliseconds = 15;
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

// Where the program cannot start (its WebAssembly refused by the browser's
// settings or a policy, or short of memory), the page says so, as where
// there is no WebAssembly (support.js), with the composite worked out by
// hand; the run goes no further.
function cannotRun(page) {
  page.lacking.textContent =
    "It has WebAssembly, but could not start the program with it: a setting or a policy of the browser may forbid it here, or memory may be short.";
  document.documentElement.classList.remove("runs");
  document.documentElement.classList.add("lacks");
  setBusy(page.console, false);
  page.unable.focus();
  return new Promise(() => {});
}

// Each time the program waits, once it has taken an answer, the answers it
// has taken are kept for this tab, with the question it waits at
// (web/kept.js).
function keepRun(page, at) {
  const answers = answersOf(page.run);
  if (!answers) forget();
  else if (answers.length) keep(answers, at);
}

// The program's side of typed input (web/typing.js): a read waiting for
// an answer, a pause, the end. A run kept when the tab was last loaded
// (page.back) is given again, as Answer again gives it, up to the first
// question that it had not answered, where the line under the field says so
// (before what the replay says there).
function asked(page, question, reading) {
  page.input.ask(question);
  page.answerList.showAnswers();
  if (!reading) return;
  const name = question && question.name;
  keepRun(page, name);
  send(page, { type: "ask", question: name });
  page.rehearseUnseen(page.run);
  const back = page.back;
  if (back && question && !back.answers.some((answer) => answer.readable && answer.name === name)) {
    page.end.textContent = `Your answers so far are back, kept in this tab alone until the run ends. ${page.end.textContent}`;
    page.back = null;
  }
}

function paused(page, pause) {
  page.input.showPaused(pause);
  if (pause) {
    page.answerList.showAnswers();
    keepRun(page, null);
  }
  send(page, { type: pause ? "pause" : "resume" });
}

// Starts a new run below the last one, in a new instance of the program.
function startRun(page) {
  const { console: log, end } = page;
  const shown = page.screen;
  const busy = (on) => setBusy(log, on);
  shown.newView();
  log.removeAttribute("data-exit-status");
  end.textContent = "";
  busy(true);
  const state = newStream();
  page.run = state;
  runProgram(state, {
    left: (run) => page.run !== run,
    step: () => {},
    ask: (question, reading) => asked(page, question, reading),
    read: (waited) => {
      if (waited) page.sliceStart = performance.now();
      else if (performance.now() - page.sliceStart > sliceMilliseconds) {
        return nextTask().then(() => {
          page.sliceStart = performance.now();
        });
      }
    },
    text: shown.showProgramText,
    pause: () => {
      const prompt = document.createElement("span");
      prompt.className = "pause";
      prompt.textContent = "Press any key to continue . . . ";
      shown.show(prompt);
      asked(page, null);
      return () => {
        shown.endPausePrompt(prompt);
        busy(true);
      };
    },
    paused: (pause) => paused(page, pause),
    busy,
    finished: (status) => {
      shown.showProgramText(state.decoder.decode());
      ended();
      if (status in endings) log.setAttribute("data-exit-status", String(status));
      busy(false);
      asked(page, null);
      end.textContent = endings[status] || "The program stopped: " + status;
      forget();
      page.outcome.showResult(state, status);
      page.answerList.showAnswers();
      send(page, { type: "finish" });
    },
    cannotRun: () => cannotRun(page),
  });
}

// A new run, below the last one, with an empty field: nothing typed at the
// last one's pauses or after its end answers it. The answers of the last
// run, ended or left, are offered again, by question, unless the new run is
// given them already (a change); one that ended the run, unreadable, is
// put in the field to be corrected.
export function start(page, offering = true) {
  const { redo } = page;
  const before = page.run;
  page.result.hidden = true;
  page.asking.hidden = false;
  const answers = before && offering && answersOf(before);
  const offer = (answers || []).filter(({ readable, text }) => readable || text !== "");
  redo.hidden = offer.length === 0;
  if (!redo.hidden) {
    redo.textContent = `Answer again as before: ${offer.map(({ text, readable }) => (readable ? text : `${text} to correct`)).join(" · ")}`;
    redo.onclick = (event) => {
      if (!page.taps.tapAnswers(event)) return;
      redo.hidden = true;
      keep(offer, null);
      send(page, { type: "again", answers: offer, toEnd: before.finished });
      page.answer.focus();
    };
  }
  if (offering) {
    forget();
    page.back = null;
    send(page, { type: "start" });
  }
  page.input.showPaused(false);
  startRun(page);
  page.answerList.closeAnswers();
}

// The first run, given `left`, the run kept in this tab, if there is one.
export function startFirst(page, left) {
  start(page);
  if (left) {
    page.back = left;
    keep(left.answers, left.at);
    send(page, { type: "again", answers: left.answers, toEnd: false });
  }
  page.answer.focus();
}
