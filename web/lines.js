// Typed input between the field and the program: the page's side of its
// model (web/typing.js). What the person and the program do comes here as
// the model's events; what the model returns is carried out
// (web/actions.js) on the page: answers handed over, the field set, the
// warning shown, a line checked (web/check.js).
import { encoder } from "./elements.js";
import { scrollbackLeast, setBusy } from "./console.js";
import { showWarning } from "./warning.js";
import { give } from "./stream.js";
import { carryOut } from "./actions.js";

// Leaving the page (reload, Back, closing it) while a run is under way,
// once an answer is given, asks first: nothing of it is stored.
function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = "";
}

// Hands text from the field to the answer stream and echoes it. A block
// larger than the scrollback shows only its end, as it would scroll by.
export function handOver(page, text) {
  const run = page.run;
  if (!run || run.finished || run.ended || text === "") return;
  page.redo.hidden = true;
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
  for (const line of tail.match(/[^\n]*\n|[^\n]+$/g) || []) page.screen.echo(line);
}

// The run's end: leaving the page asks no more.
export const ended = () => removeEventListener("beforeunload", askBeforeLeaving);

// The page's events, with the field's text and selection. An event's time
// (`now`): given for what the person did, when they did it (web/when.js);
// for the rest, now.
export function send(page, event) {
  const { answer: field } = page;
  event.field = field.value;
  event.start = field.selectionStart;
  event.end = field.selectionEnd;
  if (event.now === undefined) event.now = performance.now();
  carryOut(page.typing, event, {
    current: () => page.run,
    send: (next) => send(page, next),
    later: (milliseconds, next) => setTimeout(send, milliseconds, page, next),
    checked: (verdict) => verdict,
    hand: ({ text }) => handOver(page, text),
    run: () => page.newRun(),
    field: ({ text, select }) => {
      field.value = text;
      if (select) field.setSelectionRange(0, text.length);
    },
    range: ({ start, end }) => field.setSelectionRange(start, end),
    type: ({ text }) => {
      field.focus();
      field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
    },
    warn: ({ text }) => showWarning(page.warning, text),
    say: ({ text }) => {
      page.end.textContent = text;
    },
    busy: ({ on }) => setBusy(page.console, on),
  });
}
