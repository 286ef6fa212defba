// The end shows the total plainly, with its three parts, and what can be
// done with the run: copy it, share it, start again. Nothing typed or
// tapped after the end takes the result away: the field is put away, the
// focus goes to the result, never by itself to Start again, and Start
// again takes no tap in the moment after the result appears (the second
// tap of a double tap that ended the last pause). Copy and Share give the
// result first, with the answers by question, then the dialogue.
// newResult(page) keeps when Start again takes a tap; its listen(startAgain)
// attaches the result's listeners, Start again calling `startAgain`.
import { encoder } from "./elements.js";
import { resultLines } from "./questions.js";
import { answerLines, answersOf } from "./answers.js";
import { rehearse } from "./check.js";
import { timeOf } from "./when.js";

const settleMilliseconds = 800;

export function newResult(page) {
  const { again, asking, copy, end, parts, redo, result, score, share, total } = page;
  let againFrom = 0;
  function showResult(state, status) {
    const { jamb, olevel, total: sum } = state.results;
    const whole = status === 0 && sum !== undefined;
    score.textContent = whole ? sum : "";
    total.hidden = !whole;
    parts.textContent = "";
    parts.hidden = true;
    state.parts = "";
    // The focus goes to the result, which says the total and its parts as
    // its name, once they are known; where nothing else has the focus.
    const focused = document.activeElement;
    const takeFocus = focused === document.body || asking.contains(focused) || focused === redo || focused === null;
    const focusResult = (name) => {
      result.setAttribute("aria-label", name);
      const now = document.activeElement;
      if (takeFocus && page.run === state && (now === focused || now === document.body || now === null)) {
        result.focus({ preventScroll: true });
      }
    };
    const parted = whole && jamb !== undefined && olevel !== undefined && state.program;
    if (parted) {
      // The post-UTME part as the program holds it (0.3 times the score) and
      // writes it: the total of a dry run with no other part, JAMB score 0 and
      // every grade 0, and the run's last answer, its post-UTME score.
      const putme = state.program._kept_read(-1, 3);
      rehearse(encoder.encode(`0 C 0 0 0 0 0 0 0 ${putme}\n`), 0, 0).then(({ status: ended, text }) => {
        const found = ended === 0 && text !== null ? text.match(resultLines[3][1]) : null;
        if (!found || page.run !== state) return focusResult("Result");
        state.parts = `Parts: UTME ${jamb} + O'level ${olevel} + post-UTME ${found[1]}`;
        parts.textContent = state.parts;
        parts.hidden = false;
        focusResult(`TOTAL COMPOSITE: ${sum}. ${state.parts}`);
      }, () => focusResult("Result"));
    }
    share.hidden = typeof navigator.share !== "function";
    asking.hidden = true;
    redo.hidden = true;
    result.hidden = false;
    againFrom = performance.now() + settleMilliseconds;
    if (!parted) focusResult("Result");
  }

  // The result, its parts and the answers by question, one a line; then,
  // after a blank line, the dialogue. At once, in the tap: a browser copies
  // and shares only then.
  function runText() {
    const state = page.run;
    const lines = [];
    if (!total.hidden) lines.push(`TOTAL COMPOSITE: ${score.textContent}`);
    if (state && state.parts) lines.push(state.parts);
    const answers = state && answersOf(state);
    if (answers) lines.push(...answerLines(answers));
    return lines.concat(lines.length > 0 ? [""] : [], [page.screen.shownRun().textContent]).join("\n");
  }

  // Where the clipboard is not offered to the page, the text is copied as a
  // selection is, from a field of its own for the moment.
  function copyAsSelected(text) {
    const focused = document.activeElement;
    const held = document.createElement("textarea");
    held.value = text;
    held.setAttribute("readonly", "");
    held.className = "unseen";
    document.body.append(held);
    held.focus({ preventScroll: true });
    held.select();
    const copied = document.execCommand("copy");
    held.remove();
    if (focused) focused.focus({ preventScroll: true });
    return copied;
  }

  async function copyRun() {
    const text = runText();
    try {
      await navigator.clipboard.writeText(text);
    } catch (refused) {
      if (copyAsSelected(text)) {
        end.textContent = "The run is copied, as text.";
        return;
      }
      // Failing that, the run selected in the console, to copy from there.
      getSelection().selectAllChildren(page.screen.shownRun());
      if (!document.execCommand("copy")) {
        end.textContent = "The run is selected in the console: copy it from there.";
        return;
      }
      getSelection().removeAllRanges();
    }
    end.textContent = "The run is copied, as text.";
  }

  function listen(startAgain) {
    // Nor does Start again take the focus from a tap too soon after the end.
    again.addEventListener("mousedown", (event) => {
      if (timeOf(event) < againFrom) event.preventDefault();
    });
    copy.addEventListener("click", copyRun);
    share.addEventListener("click", () => {
      navigator.share({ title: document.title, text: runText() }).catch(() => {});
    });
    again.addEventListener("click", (event) => {
      // A pointer's click (the keyboard's has no detail) too soon after the end.
      if (event.detail > 0 && timeOf(event) < againFrom) return;
      if (!page.taps.tapAnswers(event)) return;
      startAgain();
    });
  }

  return { showResult, listen };
}
