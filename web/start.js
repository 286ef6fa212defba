// The page around the program: the console shows what the program writes
// and echoes each answer after its prompt, as a terminal does; the answer
// field feeds one stream of bytes that the program reads from; a pause
// waits for a key or a tap. Nothing is stored and nothing is fetched.
// This module puts the page's parts together and starts the first run.
import "./older.js";
import { asking, field, redo, result } from "./elements.js";
import { setBusy } from "./console.js";
import { page, run, startRun } from "./run.js";
import { tapAnswers } from "./taps.js";
import { forgetLines, passAsIs } from "./lines.js";
import { ask, forgetTypedAtPause, showPaused } from "./entry.js";
import { onStartAgain, showResult } from "./result.js";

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

page.ask = ask;
page.paused = showPaused;
page.finished = showResult;
page.cannotRun = cannotRun;
page.handedOver = () => {
  redo.hidden = true;
};

// A new run, below the last one, with an empty field: nothing typed at the
// last one's pauses or after its end answers it.
function start() {
  const before = run;
  result.hidden = true;
  asking.hidden = false;
  const offer = before && before.offer;
  redo.hidden = !(offer && offer.length > 0);
  if (!redo.hidden) {
    redo.textContent = "Answer again as before: " + offer.join(" · ");
    redo.onclick = (event) => {
      if (!tapAnswers(event)) return;
      redo.hidden = true;
      passAsIs(offer.map((line) => line + "\n").join(""));
      field.focus();
    };
  }
  field.value = "";
  forgetTypedAtPause();
  forgetLines();
  showPaused(false);
  startRun();
}

onStartAgain(() => {
  start();
  field.focus();
});

// The first run starts as soon as the page is read.
if (typeof WebAssembly === "object") {
  start();
  field.focus();
}
