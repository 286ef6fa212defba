// Typed input, as one model: what the person types, pastes and taps, and
// what reaches the program, when. No element and no timer here: the page
// turns what happens into events, `update` returns what it must do, and
// the page does it (web/lines.js). Each event carries the field's text as
// it is (`field`) and the time (`now`, in ms: for a key or a tap, when the
// person pressed it, not when a busy page came to it); the program's side
// comes as events too (`ask`: it waits for an answer; `pause`, `resume`,
// `finish`), and so do each check's verdict, each tap's (taken, or refused
// by web/taps.js as the second of a double tap or as landing on a button
// just come) and each key that changes the field (`edit`). Actions, each
// tagged by its kind:
//   { kind: "hand", text }     hand text to the program (it no longer waits)
//   { kind: "end" }            the input ends
//   { kind: "field", text, select }  the field's text, selected or not
//   { kind: "warn", text }     the warning above the field ("" takes it away)
//   { kind: "check", line, id } check line where it lands; its verdict comes
//                              back as { type: "verdict", id, word }
//   { kind: "busy", on }       the console busy while a line is checked
//   { kind: "endPause" }       a replayed run's pause passes by itself
//   { kind: "run" }            a new run starts (Change)
//   { kind: "say", text }      the line under the field (a replay's word)
//   { kind: "range", start, end }  the field's selection
//   { kind: "type", text }     text typed at the field's selection, as a key would
//   { kind: "rest", id }       report { type: "rest", id } once the hand can
//                              have rested (readMilliseconds)
// Keys at a pause come as `pauseKey` (text), `pauseInsert` (the browser's
// own insertion begins; `composing`, of a word composed), `pauseInput` and
// `compositionEnd` (it goes on, or ends), each key down as `key`; events
// carry the field's selection (`start`, `end`).

// A held line's warning can be read in this time; Enter or Ctrl+D pressed
// before it (or before the warning came) hands nothing over. It is also
// the rest of the hand: keys, Enter and pastes less apart than this are
// typing that goes on, which has not read a warning.
export const readMilliseconds = 1000;

export function newTyping() {
  return {
    // What waits its turn, in order: { line, marked } a typed line, checked
    // first; { text } what goes as it is (pasted lines, Ctrl+D's part);
    // { line, asIs } a held line that Enter again hands over; { end }.
    waiting: [],
    // The check of waiting[0] under way: { id, handed, question }.
    checking: null,
    nextId: 1,
    // The line held back with its warning: { line, word, warned, shownAt,
    // edited }: warned, when the warning came; shownAt, when the line came
    // into the field, selected (null while the person types on without a
    // rest: it waits in the warning, and comes into the field once the
    // field is empty).
    held: null,
    // Text typed in the field while lines were settled, to come back.
    meanwhile: "",
    // What was on its way for the question it was typed at when another
    // was changed: { question, lines, draft }, given back there.
    kept: null,
    field: "",  // the field's text
    told: "",  // a word about a tap not taken or text left, until the next key
    shown: "",  // the warning shown
    lastKey: -Infinity,  // when the person last typed, entered or pasted
    waits: false,  // the program waits for an answer
    question: null,  // the name of the question it waits at, if known
    paused: false, finished: false, ended: false,  // at a pause; the run ended; the input ended
    handed: 0,  // the hand-overs so far
    open: false,  // a part went (Ctrl+D) without its line end
    // The replay of Change and Answer again: { given, targets, known, toEnd,
    // placed }: placed, the old answer put in the field, until it changes.
    replay: null,
    // What was typed at the pauses (until Enter, Ctrl+D, a new run or a
    // change to the field): { before, after } the field's text around it;
    // at, when its last key went down; selected: 0 not, 1 as another pause
    // came, 2 at a rest of the hand (typing replaces it); rest, the
    // rest awaited (0: none); inserting, the browser's own insertion of it
    // under way (a word being composed, one key press, ending one pause),
    // endedPause, whether it has ended its pause.
    typed: null,
  };
}

const join = (first, second) => (first && second ? `${first} ${second}` : first || second);
const quoted = (lines) => lines.map((line) => `“${line}”`).join(", ");
const typedLines = (state) => state.waiting.map((item) => item.line || item.text).filter((text) => text);
const rested = (state, now) => now - state.lastKey >= readMilliseconds;

// The warning as the state stands: the held line's word; what waits behind
// it and what comes back; what waits for its own question; a word about a tap.
function warning(state) {
  const { held, meanwhile, kept } = state;
  const lines = typedLines(state);
  return [state.told, held ? `${held.shownAt === null ? `“${held.line}”: ` : ""}${held.edited ? "" : `${held.word} Enter again hands it over as it is.`}` : "",
    held && lines.length ? `Typed after it, waiting their turn: ${quoted(lines)}.` : "",
    held && meanwhile ? `“${meanwhile}”, typed meanwhile, comes back once it has gone.` : "",
    kept ? `${quoted([...kept.lines, kept.draft].filter((line) => line))} waits for ${kept.question || "its turn"}.` : ""]
    .filter((said) => said).join(" ");
}

function setField(state, out, text, select = false) {
  state.field = text;
  out.push({ kind: "field", text, select });
}

function hand(state, out, text) {
  if (state.finished || state.ended) return;
  state.handed += 1;
  state.waits = false;
  state.open = !text.endsWith("\n");
  out.push({ kind: "hand", text });
}

// Whether typed input is on its way: a line held, checked or waiting.
const typing = (state) => !!(state.held || state.checking || state.waiting.length);
// Whether the field shows the held line as it came; whether it holds
// nothing of the person's own: it is empty, or shows the held line or the
// old answer that Change put there (placed) as they came. Once a key
// changed the field, it is the person's own, whatever its text (the same
// line typed again is a line of its own).
const heldInField = ({ held, field }) => held && held.shownAt !== null && !held.edited && field === held.line;
const nothingOwn = (state) => !state.field || heldInField(state) || (state.replay && state.replay.placed);

// The held line into the field, selected, to be read and replaced; what
// the field held comes back once it has gone.
function showHeld(state, out, now) {
  state.meanwhile = join(state.meanwhile, state.field);
  setField(state, out, state.held.line, true);
  state.held.shownAt = now;
}

// Hands over, in order, what waits, as far as the program has come; a held
// line out of the field comes into it once it is empty.
function pump(state, out, now) {
  if (state.held && state.held.shownAt === null && !state.field) showHeld(state, out, now);
  while (!state.checking && !state.held && state.waiting.length && !state.finished && !state.ended) {
    const item = state.waiting[0];
    if (item.end) {
      state.waiting.shift();
      state.ended = true;
      state.waits = false;
      out.push({ kind: "end" });
    } else if (item.text !== undefined || item.asIs) {
      state.waiting.shift();
      hand(state, out, item.text !== undefined ? item.text : `${item.line}\n`);
    } else {
      // A typed line waits for the program to ask for it, and is checked
      // where it lands.
      if (!state.waits) break;
      const id = state.nextId++;
      state.checking = { id, handed: state.handed, question: state.question };
      out.push({ kind: "busy", on: true }, { kind: "check", line: item.line, id });
    }
  }
  if (!typing(state) && state.meanwhile) {
    setField(state, out, join(state.meanwhile, state.field));
    state.meanwhile = "";
  }
}

// At each question of a replayed run: the old answer, by question. While a
// question being changed is still ahead, typed lines wait for it; after
// it, a typed line answers the next question asked in place of its old
// answer. The replay stops at a question that the old run never answered,
// unless that run had ended; a question asked again (an answer rejected)
// is no such question.
function replayAt(state, out, name) {
  const replay = state.replay;
  if (!replay || name === null) return;
  out.push({ kind: "say", text: "" });
  const ahead = Object.keys(replay.targets).length;
  if (name in replay.targets) {
    const old = replay.targets[name];
    delete replay.targets[name];
    if (!typing(state) && !state.field) {
      setField(state, out, old, true);
      replay.placed = old;
    }
    out.push({ kind: "say", text: `${name}: the old answer is in the field. Change it, then Enter or OK.` });
    return;
  }
  if (!ahead && typing(state)) {
    delete replay.given[name];
  } else if (name in replay.given) {
    const text = replay.given[name];
    delete replay.given[name];
    hand(state, out, `${text}\n`);
  } else if (!ahead && !replay.toEnd && !(name in replay.known)) {
    state.replay = null;
  }
}

// What was kept for the question asked (or, typed after the end, for the
// first question the person answers), back on its way there.
function giveBack(state, name) {
  const { kept, replay } = state;
  if (!kept || (kept.question !== null ? kept.question !== name : replay && (name in replay.given || name in replay.targets))) return;
  state.kept = null;
  state.waiting.push(...kept.lines.map((line) => ({ line, marked: "" })));
  state.meanwhile = join(state.meanwhile, kept.draft);
}

// A replay of `answers` (by question: { name, text, readable }) on the run
// to come or the one waiting, `changed` asked for in the field; an answer
// that ended the old run (unreadable) is asked for too, to be corrected.
function startReplay(state, out, answers, changed, toEnd) {
  const replay = { given: {}, targets: {}, known: {}, toEnd };
  for (const { name, text, readable } of answers) {
    replay.known[name] = true;
    if (!readable && text === "") continue;
    if (name === changed || !readable) replay.targets[name] = text;
    else replay.given[name] = text;
  }
  state.replay = replay;
  const first = answers.find(({ name }) => name in replay.targets);
  if (first && !state.field && !typing(state)) {
    setField(state, out, first.text, true);
    replay.placed = first.text;
  }
}

function forget(state) {
  const { nextId, field, shown, lastKey, typed } = state;
  Object.assign(state, newTyping(), { nextId, field, shown, lastKey, typed });
}

// A character typed at a pause ends it and stays in the field, where it is
// seen: it never answers a question unseen. Typed on at once, it begins
// the answer (6 at the last pause, then 0 at once: 60). But once the hand
// rests, or when another pause comes, what was typed at the pauses is
// selected, so that the answer typed next replaces it: a 1 pressed only to
// go on does not make the 60 typed later into 160. Keys typed at later
// pauses are added after it, in order, never in its place (6 at one pause,
// 0 at the next: 60, not 0), and a line that still holds them is held at
// Enter with a word that they were typed at pauses. Typing that goes on
// after the pause, or a change to the field, leaves the text as it is, and
// makes it the person's own. The rest counts from the key's own time to
// the next key's: a key that went down before the hand had rested, handled
// only after the rest's selection on a busy page, finds the field as the
// hand left it.
function keepTypedAtPause(state, out, at, { start, end }) {
  const { field } = state;
  const typed = state.typed = state.typed || { before: field.slice(0, start), after: field.slice(end), inserting: false, endedPause: false };
  typed.at = at;
  typed.selected = 0;
  typed.rest = state.nextId++;
  out.push({ kind: "rest", id: typed.rest });
}
// Where what was typed at the pauses is in the field: [start, end]; null
// once it is gone.
function typedAtPauseSpan({ typed, field }) {
  if (!typed) return null;
  const { before, after } = typed;
  const end = field.length - after.length;
  return end > before.length && field.startsWith(before) && field.endsWith(after) ? [before.length, end] : null;
}
function select(out, sel, start, end) {
  sel.start = start;
  sel.end = end;
  out.push({ kind: "range", start, end });
}
// Selected at a rest (`rested`), or as another pause comes.
function selectTypedAtPause(state, out, sel, rested) {
  const typed = state.typed;
  if (!typed || typed.inserting) return;
  typed.rest = 0;
  const span = typedAtPauseSpan(state);
  if (!span) {
    state.typed = null;
    return;
  }
  select(out, sel, ...span);
  typed.selected = rested ? 2 : 1;
}
// The caret after what earlier pauses left selected.
function afterTypedAtPause(state, out, sel) {
  const span = state.typed && state.typed.selected ? typedAtPauseSpan(state) : null;
  if (span && sel.start === span[0] && sel.end === span[1]) select(out, sel, span[1], span[1]);
}
// A key at a pause goes there.
function pauseKey(state, out, event) {
  afterTypedAtPause(state, out, event);
  keepTypedAtPause(state, out, event.now, event);
  const { field } = state;
  state.field = field.slice(0, event.start) + event.text + field.slice(event.end);
  out.push({ kind: "type", text: event.text });
}
// A key that went down before the hand had rested undoes the rest.
function key(state, out, event) {
  const typed = state.typed;
  if (!typed || typed.selected !== 2 || event.now - typed.at >= readMilliseconds) return;
  afterTypedAtPause(state, out, event);
  keepTypedAtPause(state, out, typed.at, event);
}
// The browser's own insertion of what was typed at a pause (a word that an
// on-screen keyboard composes goes in over several inputs, up to the end
// of its composition) ends that pause once it is in, and no other.
function pauseInput(state, out, event) {
  const typed = state.typed;
  if (!typed) return;
  if (!typed.inserting) {
    state.typed = null;
    return;
  }
  typed.inserting = event.composing;
  let { paused } = state;
  if (paused && !typed.endedPause) {
    out.push({ kind: "endPause" });
    paused = false;
  }
  typed.endedPause = true;
  keepTypedAtPause(state, out, event.now, event);
  if (paused) selectTypedAtPause(state, out, event);
}

// Enter on the held line as it was: once its warning can be read. A line
// in place of the held one keeps its place, before those behind it; one
// typed on without a rest goes behind them. An empty line while lines are
// on their way is no answer.
function enter(state, out, { line, now }) {
  const { held } = state;
  const span = typedAtPauseSpan(state);
  const marked = span && line.slice(...span);
  state.typed = null;
  const replaces = held && held.shownAt !== null;
  if (heldInField(state)) {
    if (now - held.warned < readMilliseconds) return;
    state.held = null;
    setField(state, out, "");
    state.waiting.unshift({ line, asIs: true });
    return;
  }
  if (replaces) state.held = null;
  if (line === "" && (replaces || typing(state))) return;
  setField(state, out, "");
  const item = { line, marked: marked ? `“${marked}” was typed at ${[...marked].length > 1 ? "the pauses, each key ending one" : "a pause, to end it"}.` : "" };
  if (replaces) state.waiting.unshift(item);
  else state.waiting.push(item);
}

// Ctrl+D on a held line hands it over as it is, in its place (once its
// warning can be read); elsewhere the field's text goes as it is, without
// a line end, or, from an empty field, the input ends.
function ctrlD(state, out, { now }) {
  const { held, field } = state;
  state.typed = null;
  if (held && held.shownAt !== null) {
    if (heldInField(state) && now - held.warned < readMilliseconds) return;
    state.held = null;
    setField(state, out, "");
    state.waiting.unshift({ line: field, asIs: true });
    return;
  }
  setField(state, out, "");
  state.waiting.push(field === "" ? { end: true } : { text: field });
}

// A tap on an answer button answers the question on screen: only while the
// program waits there and nothing typed is on its way; it leaves the field
// empty, the held line or the old answer put there gone with it, and what
// else was typed there discarded with a word. A tap that web/taps.js
// refused says so.
function tap(state, out, { answer, refused }) {
  const { held, field } = state;
  if (!state.waits || state.paused) return;
  const not = `“${answer}” was not taken: `;
  if (refused) {
    state.told = `${not}${refused === "new" ? "it had just appeared there" : "it was the second tap of a double tap"}. Tap it again.`;
    return;
  }
  if (state.open || (!held && typing(state))) {
    state.told = `${not}${state.open ? "it would join what Ctrl+D handed over without a line end. Type the rest of that answer, or Enter to end it" : "what was typed before it is on its way"}.`;
    return;
  }
  state.told = nothingOwn(state) ? "" : `“${field}” was left for “${answer}”.`;
  if (field !== "") setField(state, out, "");
  state.held = null;
  hand(state, out, `${answer}\n`);
}

// A key changed the field (`over`: what it typed replaced all of it).
// Typed on without a rest, over the held line, it begins a new line (its
// own text again too): the held line waits in the warning. Else the held
// line changed: its word goes, and the next Enter checks it again, in its
// place; erased, it is gone, and what waits goes on.
function edit(state, out, { now, over }) {
  const { held, field } = state;
  if (held && held.shownAt !== null) {
    if (field === "") state.held = null;
    else if (over && (!rested(state, now) || now < held.shownAt)) held.shownAt = null;
    else held.edited = true;
  }
}

// The verdict is for the line where it was checked: if anything else
// reached the program meanwhile, the line is checked again. Held: into the
// field, selected, or, while the person types on, into the warning until
// the field is empty (what was typed since Enter stays in the field).
function verdict(state, out, { id, word, now }) {
  const checking = state.checking;
  if (!checking || checking.id !== id) return;
  state.checking = null;
  out.push({ kind: "busy", on: false });
  if (!state.waits || state.handed !== checking.handed || state.question !== checking.question) return;
  const item = state.waiting.shift();
  const said = [item.marked, word].filter((part) => part).join(" ");
  if (said === "") {
    hand(state, out, `${item.line}\n`);
    return;
  }
  state.held = { line: item.line, word: said, warned: now, shownAt: null, edited: false };
  if (rested(state, now)) showHeld(state, out, now);
}

function ask(state, out, { question }) {
  state.waits = true;
  state.paused = false;
  state.question = question;
  if (question !== null) giveBack(state, question);
  replayAt(state, out, question);
}

function pause(state, out, event) {
  state.waits = false;
  state.paused = true;
  selectTypedAtPause(state, out, event);
  if (state.replay) out.push({ kind: "endPause" });
}

// The run's end: what was typed and not taken goes back into the field, in
// order.
function finish(state, out) {
  const { held, kept } = state;
  setField(state, out, [state.meanwhile, held && held.line, ...state.waiting.map((item) => item.line || item.text),
    ...(kept ? [...kept.lines, kept.draft] : []), state.field]
    .filter((text) => text).join(" ").replace(/\n/g, " ").trim());
  forget(state);
  state.finished = true;
}

// Start again: the person leaves what was typed for this run.
function start(state, out) {
  forget(state);
  state.typed = null;
  setField(state, out, "");
}

// Answer again as before: the answers of the run left, by question, given
// to this one, as a change with nothing changed.
function again(state, out, { answers, toEnd }) {
  startReplay(state, out, answers, null, toEnd);
  if (state.waits && !typing(state)) replayAt(state, out, state.question);
}

// Change: a new run, given the answers by question, the one changed with
// exactly its old answer in the field; what is on its way for this run (a
// held line, lines waiting, what the field holds) stays with the question
// it was typed at, in sight, and goes on there (typed while the program
// went on, with a question still to come).
function change(state, out, { name, answers: old, toEnd }) {
  const { replay, held, meanwhile, kept } = state;
  const answers = old.slice();
  let end = toEnd;
  if (replay && !toEnd) {
    // The run of an earlier change, not yet given all it was to get (what
    // this run has answered itself is its own).
    const add = (from, readable) => {
      for (const more of Object.keys(from)) if (!old.some((answer) => answer.name === more)) answers.push({ name: more, text: from[more], readable });
    };
    // The old answer in the field at the question waited at, not taken, is
    // asked for again there.
    if (replay.placed && state.waits) replay.targets[state.question] = replay.placed;
    add(replay.given, true);
    add(replay.targets, false);
    end = replay.toEnd;
  }
  const lines = [...(kept ? kept.lines : []), held && !held.edited && held.line,
    ...state.waiting.map((item) => (item.end ? null : item.text || item.line))]
    .filter((text) => text).join("\n").split("\n").filter((line) => line !== "");
  const { field } = state;
  const draft = [kept && kept.draft, meanwhile, nothingOwn(state) ? "" : field]
    .filter((text) => text).join(" ");
  const question = kept ? kept.question : state.waits ? state.question : null;
  forget(state);
  state.typed = null;
  if (lines.length || draft) state.kept = { question, lines, draft };
  state.field = "";
  out.push({ kind: "run" }, { kind: "say", text: "" });
  startReplay(state, out, answers, name, end);
  if (!state.replay.placed) setField(state, out, "");
}

const handlers = {
  enter, paste: (state, out, { text }) => {
    if (text !== "") state.waiting.push({ text });
  },
  ctrlD, tap, edit, verdict, ask, pause, resume: (state) => {
    state.paused = false;
  },
  finish, start, again, change, pauseKey, key, pauseInput,
  // The browser's own insertion goes after what earlier pauses left
  // selected; the rest of a word begun at an earlier pause is no key of
  // this one.
  pauseInsert: (state, out, event) => {
    if (event.composing && state.typed && state.typed.inserting) return;
    afterTypedAtPause(state, out, event);
    keepTypedAtPause(state, out, event.now, event);
    Object.assign(state.typed, { inserting: true, endedPause: false });
  },
  compositionEnd: (state, out, event) => {
    const typed = state.typed;
    if (!typed || !typed.inserting) return;
    typed.inserting = false;
    if (state.paused) selectTypedAtPause(state, out, event);
  },
  rest: (state, out, event) => {
    const typed = state.typed;
    if (typed && typed.rest === event.id) selectTypedAtPause(state, out, event, true);
  },
};
// The person's own events: a key, Enter, a paste; a tap's word lasts
// until the next key.
const keys = { enter: 1, paste: 1, ctrlD: 1, edit: 1 };

export function update(state, event) {
  const out = [];
  if (event.field !== undefined) state.field = event.field;
  // The old answer put in the field is gone once the field changes.
  if (state.replay && (state.replay.placed !== state.field || event.type === "edit")) state.replay.placed = null;
  event.now = event.now || 0;
  const handler = handlers[event.type];
  if (handler) handler(state, out, event);
  if (event.type in keys) {
    if (event.type !== "paste") state.told = "";
    state.lastKey = event.now;
  }
  pump(state, out, event.now);
  const shown = warning(state);
  if (shown !== state.shown) {
    state.shown = shown;
    out.push({ kind: "warn", text: shown });
  }
  return out;
}
