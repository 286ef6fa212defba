// The answers beside their questions, each with a Change button, and the
// change itself: a new run, given the old run's answers by question (not by
// position), with the one changed asked for in the field. The run's pauses
// pass by themselves while it is given them, and it goes on without a stop
// up to where the old run had got: its end, if it had ended, or else the
// first question that the old run left unanswered. A question the old run
// never asked (after the stream went from S to C: ECONOMICS ...) is asked.
// The replay itself is the model's (web/typing.js). newChange(page)
// keeps what the list shows; its listen() attaches the list's listeners.
import { answersOf, changeName, shownName } from "./answers.js";
import { send } from "./lines.js";
import { timeOf } from "./when.js";
import { keep } from "./kept.js";

// The longest answer shown whole in the list; a longer one is cut, though
// the run is given all of it.
const shownMost = 40;

// Its Change buttons take no tap in the moment after the list appears or
// changes, as Start again at the end (web/result.js): the second tap of a
// double tap that ended the last pause may come where they are.
const settleMilliseconds = 800;

export function newChange(page) {
  const { asking, result, answers: region, answersList: list, answersNone: none, tools, showAnswers: toggle } = page;
  let changeFrom = 0;

  // The list during a run is behind the "Your answers" button; at the end it
  // is under the result.
  let open = false;
  let shown = null;  // what the list shows, to leave it be (and its focus) when nothing changed
  function showAnswers() {
    const state = page.run;
    tools.hidden = !state || state.finished || state.handed === 0;
    toggle.setAttribute("aria-expanded", String(open));
    const wasHidden = region.hidden;
    region.hidden = !state || (result.hidden && (!open || asking.hidden || tools.hidden));
    if (region.hidden) return;
    if (wasHidden) changeFrom = performance.now() + settleMilliseconds;
    const answers = answersOf(state);
    const seen = JSON.stringify(answers);
    if (seen === shown) return;
    shown = seen;
    changeFrom = performance.now() + settleMilliseconds;
    none.textContent = !answers ? "More answers were given than the page keeps, and they cannot be listed by question."
      : answers.length === 0 ? "No answer has been taken yet." : "";
    none.hidden = none.textContent === "";
    list.replaceChildren(...(answers || []).map(({ name, text, readable }) => {
      const row = document.createElement("div");
      const question = document.createElement("dt");
      question.textContent = shownName(name);
      const answer = document.createElement("dd");
      answer.textContent = text.length > shownMost ? `${text.slice(0, shownMost)}…` : text;
      if (!readable) {
        const note = document.createElement("span");
        note.className = "note";
        note.textContent = text === "" ? "(none: the input ended)" : " (not readable: the run ended)";
        answer.append(note);
      }
      const action = document.createElement("dd");
      const button = document.createElement("button");
      button.type = "button";
      button.className = "change leaves";
      const named = document.createElement("span");
      named.className = "unseen";
      named.textContent = ` ${changeName(name)}, ${answer.textContent.trim()}`;
      button.append("Change", named);
      button.addEventListener("click", (event) => {
        // A pointer's click (the keyboard's has no detail) too soon; at a
        // pause, a tap only ends it (web/entry.js), as anywhere.
        if (event.detail > 0 && timeOf(event) < changeFrom) return;
        if (page.taps.tapAnswers(event)) change(name);
      });
      action.append(button);
      row.append(question, answer, action);
      return row;
    }));
  }

  function listen() {
    list.addEventListener("mousedown", (event) => {
      if (timeOf(event) < changeFrom) event.preventDefault();
    });
    toggle.addEventListener("click", (event) => {
      if (!page.taps.tapAnswers(event)) return;
      open = !open;
      showAnswers();
    });
  }

  // A new run starts closed (web/start.js).
  function closeAnswers() {
    open = false;
    shown = null;
    showAnswers();
  }

  // A change: a new run, given the answers by question (web/typing.js).
  function change(name) {
    const old = page.run;
    const answers = old && answersOf(old);
    if (!answers || !answers.some((answer) => answer.name === name)) return;
    // Kept for this tab with the one changed still to be asked, as an answer
    // to correct is (web/kept.js); the new run asks for it either way.
    answers.find((answer) => answer.name === name).readable = false;
    keep(answers, name);
    send(page, { type: "change", name, answers, toEnd: old.finished });
    // At once, not when the new run comes to the question: a phone brings
    // its keyboard up only for a focus that a tap gives.
    page.answer.focus();
  }

  return { showAnswers, closeAnswers, listen };
}
