// Typed input, as one model: what the person types, pastes and taps, and
// what reaches the program, when. No element and no timer here: the page
// turns what happens into events, `update` returns what it must do, and
// the page does it (web/lines.js). Each event carries the field's text as
// it is (`field`) and the time (`now`, in ms: for a key or a tap, when the
// person pressed it, not when a busy page came to it); the program's side
// comes as events too (`ask`: it waits for an answer; `pause`, `resume`, `finish`),
// and so does each check's verdict. Actions:
//   { hand: TEXT }      hand TEXT to the program (it no longer waits)
//   { end: true }       the input ends
//   { field: TEXT, select }  the field's text, selected or not
//   { warn: TEXT }      the warning above the field ("" takes it away)
//   { check: LINE, id } check LINE where it lands; its verdict comes back as
//                       { type: "verdict", id, word }
//   { busy: BOOL }      the console busy while a line is checked
//   { endPause: true }  a replayed run's pause passes by itself
//   { run: true }       a new run starts (Change)
//   { say: TEXT }       the line under the field (a replay's word)

// A held line's warning can be read in this time; Enter or Ctrl+D pressed
// before it (or before the warning came) hands nothing over.
export const readMilliseconds = 1000;

export function newTyping() {
  // What waits its turn, in order: { line, marked } a typed line, checked
  // first; { text } what goes as it is (pasted lines, Ctrl+D's part);
  // { line, asIs } a held line that Enter again hands over; { end }.
  // Besides: checking { id, handed, question }, the check of waiting[0];
  // held { line, word, shownAt, edited }; meanwhile, typed while lines were
  // settled, to come back; field; told, a word about a tap not taken,
  // until the next key; shown, the warning shown; waits, whether the
  // program waits for an answer, to `question` (its name, if known);
  // paused, finished, ended; handed, the hand-overs so far; open, whether a
  // part went (Ctrl+D) without its line end; replay { given, targets,
  // known, toEnd, placed }. Unset is false, none or empty.
  return { waiting: [], handed: 0, nextId: 1, field: "" };
}

const join = (first, second) => (first && second ? `${first} ${second}` : first || second);
const quoted = (lines) => lines.map((line) => `“${line}”`).join(", ");
const typedLines = (state) => state.waiting.filter((item) => item.marked !== undefined).map((item) => item.line);

// The warning as the state stands: the held line's word; what waits behind
// it and what comes back; a word about a tap.
function warning(state) {
  const { held, meanwhile } = state;
  if (!held) return state.told || "";
  const lines = typedLines(state);
  return [held.edited ? "" : `${held.word} Enter again hands it over as it is.`,
    lines.length ? `Typed after it, waiting their turn: ${quoted(lines)}.` : "",
    meanwhile ? `“${meanwhile}”, typed meanwhile, comes back once it has gone.` : ""].filter((said) => said).join(" ");
}

function setField(state, out, text, select = false) {
  state.field = text;
  out.push({ field: text, select });
}

function hand(state, out, text) {
  if (state.finished || state.ended) return;
  state.handed += 1;
  state.waits = false;
  state.open = !text.endsWith("\n");
  out.push({ hand: text });
}

// Whether typed input is on its way: a line held, checked or waiting.
const typing = (state) => !!(state.held || state.checking || state.waiting.length);

// Hands over, in order, what waits, as far as the program has come.
function pump(state, out) {
  while (!state.checking && !state.held && state.waiting.length > 0 && !state.finished && !state.ended) {
    const item = state.waiting[0];
    if (item.end) {
      state.waiting.shift();
      state.ended = true;
      state.waits = false;
      out.push({ end: true });
    } else if (item.text !== undefined || item.asIs) {
      state.waiting.shift();
      hand(state, out, item.text !== undefined ? item.text : `${item.line}\n`);
    } else {
      // A typed line waits for the program to ask for it, and is checked
      // where it lands.
      if (!state.waits) break;
      const id = state.nextId++;
      state.checking = { id, handed: state.handed, question: state.question };
      out.push({ busy: true }, { check: item.line, id });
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
  out.push({ say: "" });
  const ahead = Object.keys(replay.targets).length > 0;
  if (name in replay.targets) {
    const old = replay.targets[name];
    delete replay.targets[name];
    delete replay.given[name];
    if (!typing(state) && state.field === "") setField(state, out, old, true);
    replay.placed = old;
    out.push({ say: `${name}: the old answer is in the field. Change it, then Enter or OK.` });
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

// A replay of `answers` (by question: { name, text, readable }) on the run
// to come or the one waiting, `changed` asked for in the field; an answer
// that ended the old run (unreadable) is asked for too, to be corrected.
function startReplay(state, out, answers, changed, toEnd) {
  const replay = { given: {}, targets: {}, known: {}, toEnd, placed: null };
  for (const { name, text, readable } of answers) {
    replay.known[name] = true;
    if (!readable && text === "") continue;
    if (name === changed || !readable) replay.targets[name] = text;
    else replay.given[name] = text;
  }
  state.replay = replay;
  const first = answers.find(({ name }) => name in replay.targets);
  if (first && state.field === "" && !typing(state)) {
    setField(state, out, first.text, true);
    replay.placed = first.text;
  }
}

function forget(state) {
  const { nextId, field, shown } = state;
  for (const key of Object.keys(state)) delete state[key];
  Object.assign(state, newTyping(), { nextId, field, shown });
}

export function update(state, event) {
  const out = [];
  if (event.field !== undefined) state.field = event.field;
  const { held } = state;
  const now = event.now || 0;
  switch (event.type) {
    case "enter": {
      // Enter on the held line as it was: once its warning can be read.
      state.told = "";
      const line = event.line;
      if (held && !held.edited && line === held.line) {
        if (now - held.shownAt < readMilliseconds) break;
        state.held = null;
        setField(state, out, "");
        state.waiting.unshift({ line, asIs: true });
        break;
      }
      // A line in place of the held one keeps its place, before those
      // behind it. An empty line while lines are on their way is no answer.
      state.held = null;
      if (line === "" && (held || typing(state))) break;
      setField(state, out, "");
      const item = { line, marked: event.marked || "" };
      if (held) state.waiting.unshift(item);
      else state.waiting.push(item);
      break;
    }
    case "paste":
      if (event.text !== "") state.waiting.push({ text: event.text });
      break;
    case "ctrlD": {
      // Ctrl+D on a held line hands it over as it is, in its place (once
      // its warning can be read); elsewhere the field's text goes as it is,
      // without a line end, or, from an empty field, the input ends.
      state.told = "";
      const text = state.field;
      if (held) {
        if (!held.edited && text === held.line && now - held.shownAt < readMilliseconds) break;
        state.held = null;
        setField(state, out, "");
        state.waiting.unshift({ line: text, asIs: true });
        break;
      }
      setField(state, out, "");
      state.waiting.push(text === "" ? { end: true } : { text });
      break;
    }
    case "tap": {
      // A tap on an answer button answers the question on screen: only
      // while the program waits there and nothing typed is on its way; a
      // held line it answers in place of goes from the field.
      if (!state.waits || state.paused) break;
      if (state.open || (!held && typing(state))) {
        state.told = `“${event.answer}” was not taken: ${state.open ? "it would join what Ctrl+D handed over without a line end. Type the rest of that answer, or Enter to end it" : "what was typed before it is on its way"}.`;
        break;
      }
      // The held line, or the old answer put in the field, goes from it.
      state.told = "";
      const shown = held ? held.line : state.replay && state.replay.placed;
      if (shown && state.field === shown) setField(state, out, "");
      state.held = null;
      hand(state, out, `${event.answer}\n`);
      break;
    }
    case "edit":
      // The held line changed: its word goes, and the next Enter checks it
      // again, in its place; erased, it is gone, and what waits goes on.
      state.told = "";
      if (held && state.field !== held.line) {
        if (state.field === "") state.held = null;
        else held.edited = true;
      }
      break;
    case "verdict": {
      const checking = state.checking;
      if (!checking || checking.id !== event.id) break;
      state.checking = null;
      out.push({ busy: false });
      // The verdict is for the line where it was checked: if anything else
      // reached the program meanwhile, the line is checked again.
      if (!state.waits || state.handed !== checking.handed || state.question !== checking.question) break;
      const item = state.waiting.shift();
      const word = [item.marked, event.word].filter((said) => said).join(" ");
      if (word === "") {
        hand(state, out, `${item.line}\n`);
        break;
      }
      // Held: back in the field, selected; what was typed meanwhile waits
      // to come back, with what waited before it.
      state.meanwhile = join(state.meanwhile, state.field);
      setField(state, out, item.line, true);
      state.held = { line: item.line, word, shownAt: now, edited: false };
      break;
    }
    case "ask":
      state.waits = true;
      state.paused = false;
      state.question = event.question;
      replayAt(state, out, event.question);
      break;
    case "pause":
      state.waits = false;
      state.paused = true;
      if (state.replay) out.push({ endPause: true });
      break;
    case "resume":
      state.paused = false;
      break;
    case "finish":
      // The run's end: what was typed and not taken goes back into the
      // field, in order.
      setField(state, out, [state.meanwhile, held && held.line, ...state.waiting.map((item) => item.line || item.text), state.field]
        .filter((text) => text).join(" ").replace(/\n/g, " ").trim());
      forget(state);
      state.finished = true;
      break;
    case "start":
      // Start again: the person leaves what was typed for this run.
      forget(state);
      setField(state, out, "");
      break;
    case "again":
      // Answer again as before: the answers of the run left, by question,
      // given to this one, as a change with nothing changed.
      startReplay(state, out, event.answers, null, event.toEnd);
      if (state.waits && !typing(state)) replayAt(state, out, state.question);
      break;
    case "change": {
      // Change: a new run, given the answers by question; what is on its
      // way for this run waits for the question changed.
      const replay = state.replay;
      const answers = event.answers.slice();
      let toEnd = event.toEnd;
      if (replay && !event.toEnd) {
        // The run of an earlier change, not yet given all it was to get.
        for (const name of Object.keys(replay.given)) answers.push({ name, text: replay.given[name], readable: true });
        for (const name of Object.keys(replay.targets)) answers.push({ name, text: replay.targets[name], readable: false });
        toEnd = replay.toEnd;
      }
      const lines = [held && !held.edited && held.line, ...state.waiting.map((item) => (item.end ? null : item.text || item.line))]
        .filter((text) => text).join("\n").split("\n").filter((line) => line !== "");
      const { field, meanwhile } = state;
      forget(state);
      state.waiting = lines.map((line) => ({ line, marked: "" }));
      state.meanwhile = meanwhile;
      state.field = field;
      out.push({ run: true });
      startReplay(state, out, answers, event.name, toEnd);
      break;
    }
    default:
      break;
  }
  pump(state, out);
  const shown = warning(state);
  if (shown !== state.shown) {
    state.shown = shown;
    out.push({ warn: shown });
  }
  return out;
}
