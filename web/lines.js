// Typed input between the field and the program: the page's side of its
// model (web/typing.js). What the person and the program do comes here as
// the model's events; what the model returns is done here: answers handed
// over, the field set, the warning shown, a line checked (web/check.js).
import { end, field } from "./elements.js";
import { showWarning } from "./warning.js";
import { setBusy } from "./console.js";
import { endInput, handOver, run } from "./run.js";
import { check } from "./check.js";
import { newTyping, update } from "./typing.js";

const typing = newTyping();

// A new run, for a change: given by web/start.js.
let startNewRun = null;
export function onNewRun(start) {
  startNewRun = start;
}

// An event's time (`now`): given for what the person did, when they did it
// (web/when.js); for the rest, now.
export function send(event) {
  event.field = field.value;
  if (event.now === undefined) event.now = performance.now();
  for (const action of update(typing, event)) {
    if (action.hand !== undefined) handOver(action.hand);
    else if (action.end) endInput();
    else if (action.warn !== undefined) showWarning(action.warn);
    else if (action.busy !== undefined) setBusy(action.busy);
    else if (action.endPause) run.endPause();
    else if (action.run) startNewRun();
    else if (action.say !== undefined) end.textContent = action.say;
    else if (action.check !== undefined) {
      const state = run;
      const { id } = action;
      check(state, action.check).catch(() => "").then((word) => {
        if (run === state) send({ type: "verdict", id, word });
      });
    } else {
      field.value = action.field;
      if (action.select) field.setSelectionRange(0, action.field.length);
    }
  }
}
