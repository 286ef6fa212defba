// The page around the program: the console shows what the program writes
// and echoes each answer after its prompt, as a terminal does; the answer
// field feeds one stream of bytes that the program reads from; a pause
// waits for a key or a tap. Nothing is fetched, and nothing is stored but
// the unfinished run's answers, for this tab alone (web/kept.js).
// This module puts the page's parts together and starts the first run.
import "./older.js";
import { asking, end, field, redo, result } from "./elements.js";
import { setBusy } from "./console.js";
import { page, run, startRun } from "./run.js";
import { tapAnswers } from "./taps.js";
import { onNewRun, send } from "./lines.js";
import { ask, showPaused } from "./entry.js";
import { onStartAgain, showResult } from "./result.js";
import { answersOf } from "./answers.js";
import { closeAnswers, showAnswers } from "./change.js";
import { forget, keep, kept } from "./kept.js";
import { newUnseenRehearsal } from "./check.js";

// Where the program cannot start (its WebAssembly refused by the browser's
// settings or a policy, or short of memory), the page says so, as where
// there is no WebAssembly (support.js), with the composite worked out by
// hand; the run goes no further.
function cannotRun() {
  document.getElementById("lacking").textContent =
    "It has WebAssembly, but could not start the program with it: a setting or a policy of the browser may forbid it here, or memory may be short.";
  document.documentElement.classList.remove("runs");
  document.documentElement.classList.add("lacks");
  setBusy(false);
  document.getElementById("unable").focus();
  return new Promise(() => {});
}

// Each time the program waits, once it has taken an answer, the answers it
// has taken are kept for this tab, with the question it waits at
// (web/kept.js).
function keepRun(at) {
  const answers = answersOf(run);
  if (!answers) forget();
  else if (answers.length) keep(answers, at);
}

// A run kept when the tab was last loaded: given again, as Answer again
// gives it, up to the first question that it had not answered, where the
// line under the field says so (before what the replay says there).
let back = null;

const rehearseUnseen = newUnseenRehearsal();

// The program's side of typed input (web/typing.js): a read waiting for
// an answer, a pause, the end.
page.ask = (question, reading) => {
  ask(question);
  showAnswers();
  if (!reading) return;
  const name = question && question.name;
  keepRun(name);
  send({ type: "ask", question: name });
  rehearseUnseen(run);
  if (back && question && !back.answers.some((answer) => answer.readable && answer.name === name)) {
    end.textContent = `Your answers so far are back, kept in this tab alone until the run ends. ${end.textContent}`;
    back = null;
  }
};
page.paused = (paused) => {
  showPaused(paused);
  if (paused) {
    showAnswers();
    keepRun(null);
  }
  send({ type: paused ? "pause" : "resume" });
};
page.finished = (state, status) => {
  forget();
  showResult(state, status);
  showAnswers();
  send({ type: "finish" });
};
page.cannotRun = cannotRun;
page.handedOver = () => {
  redo.hidden = true;
};

// A new run, below the last one, with an empty field: nothing typed at the
// last one's pauses or after its end answers it. The answers of the last
// run, ended or left, are offered again, by question, unless the new run is
// given them already (a change); one that ended the run, unreadable, is
// put in the field to be corrected.
function start(offering = true) {
  const before = run;
  result.hidden = true;
  asking.hidden = false;
  const answers = before && offering && answersOf(before);
  const offer = (answers || []).filter(({ readable, text }) => readable || text !== "");
  redo.hidden = offer.length === 0;
  if (!redo.hidden) {
    redo.textContent = `Answer again as before: ${offer.map(({ text, readable }) => (readable ? text : `${text} to correct`)).join(" · ")}`;
    redo.onclick = (event) => {
      if (!tapAnswers(event)) return;
      redo.hidden = true;
      keep(offer, null);
      send({ type: "again", answers: offer, toEnd: before.finished });
      field.focus();
    };
  }
  if (offering) {
    forget();
    back = null;
    send({ type: "start" });
  }
  showPaused(false);
  startRun();
  closeAnswers();
}

onStartAgain(() => {
  start();
  field.focus();
});
onNewRun(() => start(false));

// Start again during a run: the run left stays above, as after its end. It
// is put away until the new run is given an answer. At a pause, a tap on it
// only ends the pause (web/entry.js), as a tap anywhere does.
const restart = document.getElementById("restart");
restart.addEventListener("click", (event) => {
  if (!tapAnswers(event)) return;
  start();
  field.focus();
});

// The first run starts as soon as the page is read, given the run kept in
// this tab, if there is one.
if (typeof WebAssembly === "object") {
  const left = kept();
  start();
  if (left) {
    back = left;
    keep(left.answers, left.at);
    send({ type: "again", answers: left.answers, toEnd: false });
  }
  field.focus();
}
