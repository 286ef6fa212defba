// The page around the program: the console shows what the program writes
// and echoes each answer after its prompt, as a terminal does; the answer
// field feeds one stream of bytes that the program reads from; a pause
// waits for a key or a tap. Nothing is fetched, and nothing is stored but
// the unfinished run's answers, for this tab alone (web/kept.js).
//
// This module is the page's main, and the only one that does anything as
// it is read: it looks up the elements, makes the page's state (`page`,
// given to the modules' functions), attaches the listeners in the order
// below and starts the first run. Every other module only exports.
//
// The modules come into the bundle in the order of these imports, which
// gzip packs some 45 bytes tighter than the order they are used in.
import { makeGood } from "./older.js";
import { newChange } from "./change.js";
import { elementsOf } from "./elements.js";
import { newConsole } from "./console.js";
import { newWhen } from "./when.js";
import { newTaps } from "./taps.js";
import { newTyping } from "./typing.js";
import { newEntry } from "./entry.js";
import { newResult } from "./result.js";
import { start, startFirst } from "./start.js";
import { kept } from "./kept.js";
import { newUnseenRehearsal } from "./check.js";

makeGood();
// The elements by their ids (web/elements.js), and the page's state; each
// module that keeps a state of its own makes it with its constructor.
const page = Object.assign(elementsOf(document), {
  run: null,  // the run going on: its answers, its pause (web/stream.js, web/loop.js)
  typing: newTyping(),  // the model of typed input (web/typing.js)
  back: null,  // the run kept in the tab, given again, until its first unanswered question (web/start.js)
  sliceStart: 0,  // when the last slice of a flood of answers began (web/start.js)
  rehearseUnseen: newUnseenRehearsal(),  // the unseen first check, once the first question is on screen (web/check.js)
});
page.when = newWhen();
page.taps = newTaps();
// The field's part first: on a touch screen it words the line under the
// field otherwise, before the console takes its height.
page.input = newEntry(page);
page.screen = newConsole(page.console, document.querySelector("main"));
page.answerList = newChange(page);
page.outcome = newResult(page);
// A new run for a change (the model's action "run").
page.newRun = () => start(page, false);

// In this order: the console fitted to the screen before anything else is
// drawn; the key down (web/when.js) and every tap (web/taps.js) noted
// before any of the page's own handlers asks about them: their capturing
// listeners at the window and the document come before the field's
// (web/entry.js), which ask when a key went down and whether a tap counts.
page.screen.listen();
page.when.listen();
page.taps.listen(page.entry);
page.input.listen();
page.outcome.listen(() => {
  start(page);
  page.answer.focus();
});
page.answerList.listen();
// Start again during a run: the run left stays above, as after its end. It
// is put away until the new run is given an answer. At a pause, a tap on it
// only ends the pause (web/entry.js), as a tap anywhere does.
page.restart.addEventListener("click", (event) => {
  if (!page.taps.tapAnswers(event)) return;
  start(page);
  page.answer.focus();
});

// The first run starts as soon as the page is read, given the run kept in
// this tab, if there is one.
if (typeof WebAssembly === "object") startFirst(page, kept());
