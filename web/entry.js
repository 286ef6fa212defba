// The answer field, the buttons, the keys and the pauses: what is typed or
// tapped, and when it goes to the program. newEntry(page) makes the answer
// buttons and keeps what the field shows; its listen() attaches the
// listeners of the field, its buttons and the keys.
import { commercial, grades, jambQuestion, putmeQuestion, streamQuestion } from "./questions.js";
import { isPaused } from "./loop.js";
import { send } from "./lines.js";
import { timeOf } from "./when.js";

// How far a tap may move and still be one (CSS px), and how long the same
// insertion again ends no further pause (both told of in listen below).
const tapTravel = 12;
const heldMilliseconds = 500;

export function newEntry(page) {
  const { choices, entry, answer: field, label, continue: proceed, ok } = page;
  // On a touch screen there is no Ctrl+D to speak of, and no Enter at hand.
  const touch = matchMedia("(pointer: coarse)").matches;
  const pausedLabel = touch ? "Paused: tap Continue" : "Paused: press Enter or Continue";
  if (touch) page.keys.textContent = "OK, Enter, or a button under the field hands your answer over. At a pause, tap Continue.";
  const { noteButtons, secondTap, tapAnswers, tapRefused } = page.taps;
  const { typedAt } = page.when;
  const atPause = () => isPaused(page.run);

  // The field asks for what the question wants: digits for the scores, a
  // point too for the JAMB score; buttons for the answers of the stream and
  // grade questions, each handing its answer over with a line end, and only
  // while the program waits for an answer to the question they were shown
  // for: a tap while it works, or at a pause, answers nothing. Whether a tap
  // counts is told to the model (web/taps.js), which says so where it does not.
  function answerButtons(answers) {
    return answers.map((answer) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = answer;
      button.addEventListener("click", (event) => {
        if (!atPause()) send(page, { type: "tap", answer, refused: tapRefused(event), now: timeOf(event) });
      });
      return button;
    });
  }
  const streamButtons = answerButtons(["S", "C"]);
  const gradeButtons = answerButtons(grades);
  const commercialButtons = answerButtons([...grades, "0"]);
  let choicesShown = null;

  let answerLabel = "Your answer";
  function ask(question) {
    noteButtons();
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
    noteButtons();
    entry.classList.toggle("paused", paused);
    label.textContent = paused ? pausedLabel : answerLabel;
    field.placeholder = paused ? "Paused" : "";
    proceed.hidden = !paused;
  }

  function listen() {
    // A tap or click on them, or on Continue, leaves the focus where it was (in
    // the field, the keyboard stays up); a button hidden with the focus gives
    // it to the field.
    choices.addEventListener("mousedown", (event) => event.preventDefault());
    proceed.addEventListener("mousedown", (event) => event.preventDefault());
    // A pause ends at a key that types a character, Enter, Space or Escape,
    // or at a tap or click anywhere. Enter, Space and Escape add nothing. Keys
    // that edit or move in the field (Backspace, Delete, the arrows) do so, and
    // end no pause: at a pause the field may hold a half-typed answer, or a
    // character typed at an earlier one, to correct. A held key ends the one
    // pause it went down at. Keys with Ctrl, Meta or Alt are the browser's
    // (copy, zoom, find) and end no pause.
    document.addEventListener("keydown", (event) => {
      send(page, { type: "key", now: timeOf(event) });
      if (!atPause() || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
      const character = [...event.key].length === 1 && event.key !== " ";
      if (!character && !["Enter", " ", "Escape"].includes(event.key)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.repeat) return;
      page.run.endPause();
      if (character) send(page, { type: "pauseKey", text: event.key, now: timeOf(event) });
    }, true);

    // What a key types at a pause, and the browser's own insertion of it, is
    // the model's (web/typing.js): each input below, and the end of a word's
    // composition.
    field.addEventListener("compositionend", () => {
      send(page, { type: "compositionEnd" });
    });

    // A tap ends a pause: a press and a release with the pointer in place,
    // anywhere. A swipe or a scroll of the console, to read back, is no tap;
    // nor is a drag that selects text, nor the second tap of a double tap. A
    // tap that ended a pause leaves the answer field ready for typing; a
    // finger's tap leaves it the focus, so that the keyboard stays up. The
    // Continue button ends a pause also when it is pressed without a pointer.
    let pointerDown = null;
    document.addEventListener("pointerdown", (event) => {
      pointerDown = { x: event.clientX, y: event.clientY, touch: event.pointerType === "touch" };
    }, true);
    // Nor does the second tap of a double tap take the focus.
    document.addEventListener("mousedown", (event) => {
      const fingerAtPause = atPause() && pointerDown !== null && pointerDown.touch && document.activeElement === field;
      if (secondTap(event) || fingerAtPause) event.preventDefault();
    }, true);
    document.addEventListener("click", (event) => {
      if (!atPause()) return;
      const moved = event.detail > 0 && pointerDown !== null &&
        Math.abs(event.clientX - pointerDown.x) + Math.abs(event.clientY - pointerDown.y) > tapTravel;
      if (moved || !tapAnswers(event)) return;
      page.run.endPause();
      if (!event.target.closest("button") || event.target === proceed) field.focus();
    }, true);

    // On-screen keyboards may name no key (keydown "Unidentified", keyCode
    // 229): what they insert tells. A line end alone, inserted as text or as a
    // line break, is their Enter and goes as the Enter key does (warnings
    // included); at a pause it only ends it, as does a blank. Other text
    // inserted at a pause ends it and is kept as a key's would be; the same
    // insertion again within `heldMilliseconds` of the one that ended a pause
    // (a key held down, sending it over and over) ends no further pause. The
    // time counts from that one, not from the last repeat: keys pressed again
    // and again, however fast, still end a pause every `heldMilliseconds`; and
    // it is the keys' own (web/when.js), however late a busy page takes them. Text with a line end after other
    // text, or with several, pasted or inserted at once, is answers typed
    // ahead: each whole line goes to the stream at once, and an unfinished
    // last line stays in the field (a field that took a huge block first
    // would take long to lay it out).
    let insertedAtPause = { what: "", at: -Infinity };
    // Whether what a key inserts replaces the whole field, selected (a held
    // line typed over, web/typing.js).
    let over = false;
    field.addEventListener("beforeinput", (event) => {
      over = event.inputType.startsWith("insert") && field.value !== "" && field.selectionStart === 0 && field.selectionEnd === field.value.length;
      const inserted = typeof event.data === "string" ? event.data
        : event.dataTransfer ? event.dataTransfer.getData("text/plain") : null;
      const lineEnd = event.inputType === "insertLineBreak" || event.inputType === "insertParagraph" ||
        (typeof inserted === "string" && /^(\r\n?|\n)$/.test(inserted));
      if (atPause() && event.inputType.startsWith("insert")) {
        const what = lineEnd ? "\n" : event.inputType + ":" + inserted;
        const now = typedAt(event);
        const held = what === insertedAtPause.what && now - insertedAtPause.at < heldMilliseconds;
        if (!held) insertedAtPause = { what, at: now };
        // A word composed goes in as the browser puts it, the model told (the
        // rest of one begun at an earlier pause is no key of this pause).
        if (event.isComposing) return send(page, { type: "pauseInsert", now, composing: true });
        if (held || lineEnd || inserted === " ") {
          if (event.cancelable) event.preventDefault();
          if (!held) page.run.endPause();
          return;
        }
        if (typeof inserted !== "string" || !/[\r\n]/.test(inserted)) {
          if (event.inputType === "insertText" && event.cancelable && typeof inserted === "string") {
            // Put in by the page: the browser may drop its own insertion once
            // the page changes under it (the pause's end).
            event.preventDefault();
            page.run.endPause();
            send(page, { type: "pauseKey", text: inserted, now });
          } else {
            send(page, { type: "pauseInsert", now });
          }
          return;
        }
        page.run.endPause();
      }
      if (lineEnd) {
        event.preventDefault();
        enter(typedAt(event));
        return;
      }
      if (typeof inserted !== "string" || !/[\r\n]/.test(inserted)) return;
      event.preventDefault();
      const value = field.value;
      const text = (value.slice(0, field.selectionStart) + inserted + value.slice(field.selectionEnd))
        .replace(/\r\n?/g, "\n");
      const lastLineEnd = text.lastIndexOf("\n");
      field.value = text.slice(lastLineEnd + 1);
      send(page, { type: "paste", text: text.slice(0, lastLineEnd + 1) });
    });

    // A typed line that the program would read otherwise than it looks is held
    // at the first Enter, with a word of what the program would do with it
    // (web/check.js, through web/lines.js); Enter again, once the word can
    // have been read, hands it over as it is. Pasted lines and Ctrl+D go as
    // they are: they are answers meant as they stand. `now`: when the key or
    // tap was.
    function enter(now) {
      send(page, { type: "enter", line: field.value, now });
    }

    field.addEventListener("keydown", (event) => {
      if (event.isComposing) return;
      if (event.key === "Enter") {
        event.preventDefault();
        if (!event.repeat) enter(timeOf(event));
      } else if (event.ctrlKey && !event.altKey && (event.key === "d" || event.key === "D")) {
        event.preventDefault();
        send(page, { type: "ctrlD", now: timeOf(event) });
      }
    });

    // A line end that reached the field all the same (an on-screen keyboard's
    // Enter may insert one) ends a line. The model hears of the change to the
    // field first, as the person made it, then of the pause's side of it.
    field.addEventListener("input", (event) => {
      const text = field.value;
      const lastLineEnd = text.lastIndexOf("\n");
      const now = typedAt(event);
      if (lastLineEnd < 0) send(page, { type: "edit", now, over });
      else {
        field.value = text.slice(lastLineEnd + 1);
        send(page, { type: "paste", text: text.slice(0, lastLineEnd + 1) });
      }
      send(page, { type: "pauseInput", now, composing: event.isComposing });
    });

    // OK hands the field over as Enter does: an iPhone's number pads have no
    // Return key. A tap or click on it leaves the focus in the field, and the
    // keyboard up; the second tap of a double tap on it does nothing (it would
    // hand over, unchecked, a line that the first has just held back).
    ok.addEventListener("mousedown", (event) => event.preventDefault());
    ok.addEventListener("click", (event) => {
      if (tapAnswers(event)) enter(timeOf(event));
    });
  }

  return { ask, showPaused, listen };
}
