// The field asks for what the question wants: digits for the scores, a
// point too for the JAMB score; buttons for the answers of the stream and
// grade questions, each handing its answer over with a line end.
function answerButtons(answers) {
  return answers.map((answer) => {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = answer;
    button.addEventListener("click", () => {
      if (run && !run.finished && !atPause()) handOver(answer + "\n");
    });
    return button;
  });
}
// A tap or click on them leaves the focus where it was (in the field, the
// keyboard stays up); a button hidden with the focus gives it to the field.
choices.addEventListener("mousedown", (event) => event.preventDefault());
const streamButtons = answerButtons(["S", "C"]);
const gradeButtons = answerButtons(grades);
const commercialButtons = answerButtons([...grades, "0"]);
let choicesShown = null;

let answerLabel = "Your answer";
function ask(question) {
  warn("");
  if (question && entered.length > 0) Promise.resolve().then(takeEntered);
  answerLabel = question ? `Your answer: ${question === streamQuestion ? "S or C" : question.name}` : "Your answer";
  if (!atPause()) label.textContent = answerLabel;
  field.inputMode = question === jambQuestion ? "decimal" : question === putmeQuestion ? "numeric" : "text";
  const shown = !question ? null : question === streamQuestion ? streamButtons : question.read !== "grade" ? null
    : question.subjects === commercial ? commercialButtons : gradeButtons;
  if (shown === choicesShown) return;
  choicesShown = shown;
  if (choices.contains(document.activeElement)) field.focus();
  choices.replaceChildren(...(shown || []));
  choices.hidden = !shown;
}

// A pause says so at the field, where the eye is, and offers a large
// button to go on.
function showPaused(paused) {
  entry.classList.toggle("paused", paused);
  label.textContent = paused ? pausedLabel : answerLabel;
  field.placeholder = paused ? "Paused" : "";
  proceed.hidden = !paused;
}

// Types text into the field where its caret is, as a key would.
function typeIntoField(text) {
  field.focus();
  field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
}

// A pause ends at a key that types a character, Enter, Space or Escape,
// or at a tap or click anywhere. Enter, Space and Escape add nothing; a
// character ends the pause and stays in the field, where it is seen, to be
// changed or handed over with Enter: it never answers a question unseen.
// A held key ends the one pause it went down at. Keys with Ctrl, Meta or
// Alt are the browser's (copy, zoom, find) and end no pause.
document.addEventListener("keydown", (event) => {
  if (!atPause() || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  const character = [...event.key].length === 1 && event.key !== " ";
  if (!character && !["Enter", " ", "Escape"].includes(event.key)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  if (event.repeat) return;
  run.endPause();
  if (character) typeIntoField(event.key);
}, true);
// A tap that ended a pause leaves the answer field ready for typing. The
// Continue button ends a pause also when it is pressed without a pointer.
let tappedPause = false;
document.addEventListener("pointerdown", () => {
  tappedPause = atPause();
  if (tappedPause) run.endPause();
}, true);
document.addEventListener("click", (event) => {
  const tapped = tappedPause;
  tappedPause = false;
  if (event.target === proceed && !tapped && atPause()) run.endPause();
  if ((tapped || event.target === proceed) && !run.finished &&
      (!event.target.closest("button") || event.target === proceed)) field.focus();
}, true);
// On-screen keyboards may name no key: the text they insert at a pause
// ends it, and stays in the field as a key's would; a line end or a blank
// alone only ends it. Text with line ends, pasted or inserted at once, is
// answers typed ahead: each whole line goes to the stream at once, and an
// unfinished last line stays in the field (a field that took a huge block
// first would take long to lay it out).
field.addEventListener("beforeinput", (event) => {
  if (atPause()) {
    run.endPause();
    if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph" || event.data === " ") {
      event.preventDefault();
      return;
    }
  }
  if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
    event.preventDefault();
    enter();
    return;
  }
  const inserted = event.data ?? (event.dataTransfer ? event.dataTransfer.getData("text/plain") : null);
  if (typeof inserted !== "string" || !/[\r\n]/.test(inserted)) return;
  event.preventDefault();
  const value = field.value;
  const text = (value.slice(0, field.selectionStart) + inserted + value.slice(field.selectionEnd))
    .replace(/\r\n?/g, "\n");
  const lastLineEnd = text.lastIndexOf("\n");
  field.value = text.slice(lastLineEnd + 1);
  warn("");
  handOver(text.slice(0, lastLineEnd + 1));
});

// A typed line that the program would read otherwise than it looks is held
// at the first Enter, with a word of what the program would do with it
// (web/check.js); the next Enter, with the line as it was, hands it over as
// it is. Editing the line, handing anything over (a button, a paste) or a
// new question takes the word away, and the next Enter checks again. Pasted
// lines and Ctrl+D go as they are: they are answers meant as they stand.
let warned = null;  // the line that the warning is about
function warn(message, line = null) {
  warned = message ? line : null;
  if (warning.textContent !== message) warning.textContent = message;
}

// The check runs the program (a dry run), which takes a moment: meanwhile
// the console is busy, and what is typed goes on into the field, after the
// line. A further Enter meanwhile enters what was typed after it, as a line
// of its own, checked when the program next asks a question: the field
// begins with the lines entered and not yet handed over (a change to them
// ends their turn).
let entered = [];
let checking = false;
function enter() {
  if (!field.value.startsWith(entered.join(""))) entered = [];
  entered.push(field.value.slice(entered.join("").length));
  takeEntered();
}

function pass(text) {
  entered.shift();
  field.value = field.value.slice(text.length);
  handOver(text + "\n");
}

function takeEntered() {
  const text = entered[0];
  const state = run;
  if (text === undefined || checking) return;
  if (!field.value.startsWith(text)) {
    entered = [];
  } else if (text === warned || !state || state.finished) {
    pass(text);
  } else if (state.wake) {
    checking = true;
    setBusy(true);
    const handed = state.handed;
    check(state, text).catch(() => "").then((told) => {
      checking = false;
      // Anything handed over meanwhile, or a new run, makes the check void.
      const waiting = run === state && state.handed === handed && state.wake !== null;
      if (waiting) setBusy(false);
      if (waiting && told === "") {
        pass(text);
        return;
      }
      // An Enter pressed again meanwhile, with nothing typed after the
      // line, is Enter again: the line goes over as it is.
      const again = waiting && field.value === text && entered.length > 1;
      if (waiting && field.value === text) warn(`${told} Enter again hands it over as it is.`, text);
      entered = again ? [text] : [];
      takeEntered();
    });
  }
}

field.addEventListener("keydown", (event) => {
  if (event.isComposing) return;
  if (event.key === "Enter") {
    event.preventDefault();
    if (!event.repeat) enter();
  } else if (event.ctrlKey && !event.altKey && (event.key === "d" || event.key === "D")) {
    event.preventDefault();
    const text = field.value;
    field.value = "";
    warn("");
    if (text === "") endInput();
    else handOver(text);
  }
});

// A line end that reached the field all the same (an on-screen keyboard's
// Enter may insert one) ends a line.
field.addEventListener("input", () => {
  if (field.value !== warned) warn("");
  const text = field.value;
  const lastLineEnd = text.lastIndexOf("\n");
  if (lastLineEnd < 0) return;
  field.value = text.slice(lastLineEnd + 1);
  handOver(text.slice(0, lastLineEnd + 1));
});
