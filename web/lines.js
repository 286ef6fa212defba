// Typed input between the field and the program: the page's side of its
// model (web/typing.js). What the person and the program do comes here as
// the model's events; what the model returns is done here: answers handed
// over, the field set, the warning shown, a line checked (web/check.js).
import { end, field } from "./elements.js";
import { showWarning } from "./warning.js";
import { setBusy } from "./console.js";
import { endInput, handOver, run } from "./run.js";
import { check } from "./check.js";
import { newTyping, readMilliseconds, update } from "./typing.js";

const typing = newTyping();

// The browser's own insertion of what was typed at a pause under way.
export const insertingAtPause = () => !!typing.typed && typing.typed.inserting;

// A new run, for a change: given by web/start.js.
let startNewRun = null;
export function onNewRun(start) {
  startNewRun = start;
}

// An event's time (`now`): given for what the person did, when they did it
// (web/when.js); for the rest, now.
export function send(event) {
  event.field = field.value;
  event.start = field.selectionStart;
  event.end = field.selectionEnd;
  if (event.now === undefined) event.now = performance.now();
  for (const action of update(typing, event)) {
    const { kind, text } = action;
    if (kind === "hand") handOver(text);
    else if (kind === "end") endInput();
    else if (kind === "warn") showWarning(text);
    else if (kind === "busy") setBusy(action.on);
    else if (kind === "endPause") run.endPause();
    else if (kind === "run") startNewRun();
    else if (kind === "say") end.textContent = text;
    else if (kind === "range") field.setSelectionRange(action.start, action.end);
    else if (kind === "type") {
      field.focus();
      field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    } else if (kind === "rest") setTimeout(send, readMilliseconds, { type: "rest", id: action.id });
    else if (kind === "check") {
      const state = run;
      const { id } = action;
      check(state, action.line).catch(() => "").then((word) => {
        if (run === state) send({ type: "verdict", id, word });
      });
    } else {
      field.value = text;
      if (action.select) field.setSelectionRange(0, text.length);
    }
  }
}
