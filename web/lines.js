// Typed input between the field and the program: the page's side of its
// model (web/typing.js). What the person and the program do comes here as
// the model's events; what the model returns is carried out
// (web/actions.js) on the page: answers handed over, the field set, the
// warning shown, a line checked (web/check.js).
import { end, field } from "./elements.js";
import { showWarning } from "./warning.js";
import { setBusy } from "./console.js";
import { handOver, run } from "./run.js";
import { carryOut } from "./actions.js";
import { newTyping } from "./typing.js";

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
  carryOut(typing, event, {
    current: () => run,
    send,
    later: (milliseconds, next) => setTimeout(send, milliseconds, next),
    checked: (verdict) => verdict,
    hand: ({ text }) => handOver(text),
    run: () => startNewRun(),
    field: ({ text, select }) => {
      field.value = text;
      if (select) field.setSelectionRange(0, text.length);
    },
    range: ({ start, end: upTo }) => field.setSelectionRange(start, upTo),
    type: ({ text }) => {
      field.focus();
      field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    },
    warn: ({ text }) => showWarning(text),
    say: ({ text }) => {
      end.textContent = text;
    },
    busy: ({ on }) => setBusy(on),
  });
}
