// The model of typed input (web/typing.js) tried with random orders of
// events (fast-check's fc.commands), the program's steps and the checks'
// verdicts arriving when fc.scheduler lets them, and the real program
// deciding: the page's own WebAssembly and runtime, instantiated in Node,
// run each dialogue and each check (web/check.js), as in the page. After
// every step the rules hold: nothing typed, pasted or tapped is lost, what
// is entered reaches the program in order, nothing stalls, a tap never
// joins a part without its line end, a line is held only where it was
// checked; and each run that ends has the total of the program's own run
// on its answers by question. A Change at the result gives every other
// question its old answer, and the one changed what was typed for it,
// whenever it was typed.
//
//   PAGE_BUILD_DIR=build-web node --test tests/web/typing.test.mjs
//
// SEED=n repeats a run of the tests (a failure prints its seed, with the
// shrunk sequence); RUNS=n sets how many sequences each property tries.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import vm from "node:vm";
import fc from "fast-check";
import { buildDir } from "./browser.mjs";

// What the program's runtime (web/program.js) finds around it, in the
// page: the program's WebAssembly in #program, a character for each byte
// (web/inline.cmake). The page's modules, imported, do nothing.
const wasm = fs.readFileSync(path.join(buildDir, "tallimark.wasm"));
let programText = "";
for (const byte of wasm) programText += String.fromCharCode(byte + 32);
globalThis.document = { getElementById: (id) => ({ textContent: id === "program" ? programText : "" }), currentScript: null };
vm.runInThisContext(fs.readFileSync(path.join(buildDir, "program.js"), "utf8"));
const { newTyping, readMilliseconds } = await import("../../web/typing.js");
const { runProgram } = await import("../../web/loop.js");
const { carryOut } = await import("../../web/actions.js");
const { check, rehearse } = await import("../../web/check.js");
const { questionOf, streamQuestion, grades } = await import("../../web/questions.js");
const { answersOf } = await import("../../web/answers.js");
const { give, newStream } = await import("../../web/stream.js");

// The same sequences in every run unless SEED is given (SEED=now picks a new
// seed): a red run is then the change's doing, not a draw's.
const seed = !process.env.SEED ? 125997585 : process.env.SEED === "now" ? Date.now() % 2147483647 : Number(process.env.SEED);
const runs = Number(process.env.RUNS || 500);
const encoder = new TextEncoder();

// A run of the program as the page runs it (web/loop.js), without the page:
// its answers and text kept as the page keeps them (web/stream.js), its
// pauses; each wait of the program a step that the scheduler releases.
function newRun(world) {
  const state = Object.assign(newStream(), { status: null, text: "" });
  return runProgram(state, {
    left: (run) => world.run !== run,
    step: () => world.scheduler.schedule(Promise.resolve(), "program"),
    ask: (question) => world.send({ type: "ask", question: question && question.name }),
    read: () => {},
    text: (text) => {
      state.text += text;
    },
    pause: () => () => {},
    paused: (paused) => world.send({ type: paused ? "pause" : "resume" }),
    busy: () => {},
    finished: (status) => {
      state.status = status;
      world.send({ type: "finish" });
      world.finished.push(state);
    },
    cannotRun: (error) => {
      throw error;
    },
  });
}

// The page around the model: its events out of the person's actions and
// the program's, its actions carried out by the page's own carryOut
// (web/actions.js) on a world of its own; and the
// record that the rules are checked against.
function newWorld(scheduler) {
  const world = {
    scheduler, typing: newTyping(), field: "", selected: false, warning: "", said: "", now: 0, lastKey: -Infinity, run: null, finished: [], offer: null, problems: [],
    // Each thing typed, pasted or tapped, in order: { text, state }, state
    // "on its way", "handed" or "discarded"; what the person typed into the
    // field and has not entered (drafts).
    units: [], drafts: [], checks: {}, log: [], heldUnits: new Map(),
    // The field's selection where a key at a pause or its rest put it (else
    // all of it, selected, or the caret at its end); what was typed at the
    // pauses since the field was last typed over or entered, and when its
    // last key went down; the rests the page waits for: { id, at }.
    range: null, typedAtPause: "", typedAtPauseAt: -Infinity, rests: [],
  };
  const problem = (what) => world.problems.push(`${what} (after ${JSON.stringify(world.log.slice(-6))})`);
  world.send = (event) => {
    event.field = world.field;
    event.now = world.now;
    const length = world.field.length;
    [event.start, event.end] = world.range || (world.selected ? [0, length] : [length, length]);
    world.log.push(event.type === "verdict" ? `verdict ${event.word ? "holds" : "passes"}` : event.type);
    const before = world.typing.replay && { ...world.typing.replay.given };
    const heldBefore = world.typing.held;
    const checking = world.typing.checking;
    // Answer again may give its first answer at once, where the new run
    // already waits: the answers it was given are what it had to give.
    const given = event.type === "again" ? event.answers.map(({ text }) => text) : event.type === "ask" && before;
    const actions = carryOut(world.typing, event, {
      current: () => world.run,
      send: world.send,
      later: (milliseconds, { id }) => world.rests.push({ id, at: world.now + milliseconds }),
      checked: (verdict, { id }) => {
        const state = world.run;
        world.checks[id] = { handed: state.handed, question: state.question && state.question.name };
        return scheduler.schedule(verdict, "verdict");
      },
      hand: ({ text }) => handed(world, text, given, problem),
      run: () => startRun(world),
      field: ({ text, select }) => {
        [world.field, world.selected, world.range] = [text, select, null];
      },
      range: ({ start, end }) => {
        world.range = [start, end];
        world.selected = start === 0 && end === world.field.length && end > 0;
        // What was typed at a pause is selected only as another pause
        // comes (a word composed, once in), or once the hand has rested.
        const inserted = ["pauseInput", "compositionEnd"].includes(event.type) && world.run.endPause;
        if (start < end && event.type !== "pause" && !inserted && !(event.type === "rest" && world.now - world.typedAtPauseAt >= readMilliseconds)) {
          problem(`${JSON.stringify(world.field.slice(start, end))} selected at ${event.type}, the hand not at rest`);
        }
      },
      type: ({ text }) => {
        const [start, end] = world.range || (world.selected ? [0, world.field.length] : [world.field.length, world.field.length]);
        world.field = world.field.slice(0, start) + text + world.field.slice(end);
        [world.range, world.selected] = [[start + text.length, start + text.length], false];
      },
      warn: ({ text }) => {
        world.warning = text;
      },
      say: ({ text }) => {
        world.said = text;
      },
      busy: () => {},
    });
    if (["enter", "paste", "ctrlD", "edit"].includes(event.type)) world.lastKey = world.now;
    if (["enter", "ctrlD", "edit"].includes(event.type)) world.tapWord = false;
    // At the end of a run, what was on its way is back in the field.
    if (event.type === "finish") {
      for (const unit of world.units) {
        if (unit.state !== "on its way") continue;
        unit.state = "back in the field";
        world.drafts.push({ text: unit.text.replace(/\s+/g, " ").trim() });
      }
    }
    // A line is held only at the question it was checked at, nothing else
    // handed over since.
    if (event.type === "verdict" && world.typing.held && world.typing.held !== heldBefore) {
      const at = world.checks[event.id];
      const now = { handed: world.run.handed, question: world.run.question && world.run.question.name };
      if (!checking || checking.id !== event.id || JSON.stringify(at) !== JSON.stringify(now)) {
        problem(`a line held by a verdict made elsewhere: ${JSON.stringify({ at, now })}`);
      }
      // The first of what waits: the first on its way with its text; not
      // one kept for its own question after a Change while the model still
      // keeps it there (the same text typed since is another line).
      const unit = world.units.find((one) => one.state === "on its way" && one.text === world.typing.held.line &&
        !(one.kept && world.typing.kept));
      if (!unit) problem(`${JSON.stringify(world.typing.held.line)} held, and nothing on its way is that line`);
      else [unit.word, unit.heldAt] = [event.word, world.now];
      world.heldUnits.set(world.typing.held, unit);
      // Put back in the field, it is selected, to be typed over.
      if (actions.some((action) => action.kind === "field" && action.text === world.typing.held.line) && !world.selected) {
        problem("a held line put in the field, not selected");
      }
    }
  };
  return world;
}

function startRun(world) {
  world.run = newRun(world);
}

// A hand-over: the next thing on its way, in order, or an old answer of a
// replay (`given`: what it had to give, when the program asks); a tap never
// after a part without its line end.
function handed(world, text, given, problem) {
  const run = world.run;
  // Nothing reaches a run after its end, or after the input's: it would be lost.
  if (run.finished || run.ended) {
    problem(`${JSON.stringify(text)} handed over after the ${run.finished ? "run's" : "input's"} end`);
    return;
  }
  // A Change's new run, nothing done since: each question it asks that had
  // an answer gets that answer.
  const replay = world.replay;
  if (replay && replay.run === run && world.clean && run.question && run.question.name in replay.given) {
    const old = `${replay.given[run.question.name]}\n`;
    if (text !== old) problem(`${run.question.name} given ${JSON.stringify(text)}, not its old answer ${JSON.stringify(old)}`);
    delete replay.given[run.question.name];
  }
  if (replay && run.question) delete replay.targets[run.question.name];
  // In order among what was on its way at a Change (kept for the question
  // it was typed at), and among the rest.
  const onItsWay = world.units.filter((one) => one.state === "on its way");
  const firstOf = (kept) => onItsWay.find((one) => !!one.kept === kept);
  const unit = [firstOf(false), firstOf(true)].find((one) => one && one.handedAs === text) || onItsWay.find((one) => one.handedAs === text);
  const waiting = world.units.filter((one) => one.state === "on its way" && !!one.kept === !!(unit && unit.kept));
  if (given && Object.values(given).some((answer) => `${answer}\n` === text)) {
    // An old answer, given by the replay.
  } else if (!unit) {
    problem(`handed over what nothing typed, pasted or tapped: ${JSON.stringify(text)}`);
  } else {
    if (unit !== waiting[0]) {
      problem(`${JSON.stringify(text)} handed over before ${JSON.stringify(waiting[0].text)}, entered earlier`);
    }
    if (unit.tap) {
      const stream = run.history.map((bytes) => new TextDecoder().decode(bytes)).join("");
      if (stream !== "" && !stream.endsWith("\n")) problem(`a tap on ${unit.text} joined ${JSON.stringify(stream.slice(-8))}`);
      // The held line it answers in place of is gone: the person chose.
      if (unit.inPlaceOf) unit.inPlaceOf.state = "discarded";
    }
    unit.state = "handed";
  }
  give(run, encoder.encode(text));
}

// The held line's own unit, noted when the verdict held it: lines entered
// after it with the same text are not it, nor, once it is typed over, is
// any other.
function heldUnit(world) {
  const unit = world.typing.held && world.heldUnits.get(world.typing.held);
  return unit && unit.state === "on its way" ? unit : undefined;
}

const spaced = (said) => said.replace(/\s+/g, " ").trim();

// Where a thing on its way can be seen: the field and the warning (a held
// line, what waits behind it, what was typed meanwhile, what waits for its
// own question); with no line held, what is on its way at once.
function inSight(world, text) {
  const typing = world.typing;
  const places = [world.field, world.warning, ...(typing.held ? [] : [typing.meanwhile,
    ...typing.waiting.map((item) => item.line !== undefined ? item.line : item.text)])];
  return spaced(text) === "" || places.some((place) => place && spaced(place).includes(spaced(text)));
}

// Whether the field shows a draft: what was typed before a Change shows
// in the warning, not in the field, until it comes back.
const shows = (world, draft, field = world.field) => spaced(field).includes(draft.text) &&
  !(draft.kept && world.warning.includes(`“${draft.text}”`));

// The field's text entered or sent: the drafts it shows go with it, each
// as whole words of it, once, the longest first (what came back at a run's
// end is several, joined).
function draftsSent(world, text) {
  let rest = ` ${spaced(text)} `;
  const gone = new Set();
  const longestFirst = world.drafts.map((draft, index) => index).sort((one, other) => world.drafts[other].text.length - world.drafts[one].text.length);
  for (const index of longestFirst) {
    const draft = world.drafts[index].text;
    const at = rest.indexOf(` ${draft} `);
    if (at < 0 || !shows(world, world.drafts[index], text)) continue;
    rest = rest.slice(0, at) + rest.slice(at + draft.length + 1);
    gone.add(index);
  }
  world.drafts = world.drafts.filter((draft, index) => !gone.has(index));
}

function checkRules(world, settled) {
  const typing = world.typing;
  const run = world.run;
  for (const unit of world.units) {
    if (unit.state !== "on its way") continue;
    if (run.finished && !inSight(world, unit.text)) unit.state = "discarded";  // the run ended without it
    else if (!inSight(world, unit.text)) world.problems.push(`${JSON.stringify(unit.text)} lost`);
  }
  for (const { text: draft } of world.drafts) {
    if (!run.finished && !inSight(world, draft)) world.problems.push(`${JSON.stringify(draft)}, typed, lost`);
  }
  // What the person sees above the field: a held line's word, with what
  // Enter again does, and the line itself where the field does not show
  // it; what waits behind it, in order; a tap's word until the next key;
  // else nothing.
  const held = heldUnit(world);
  const warning = world.warning;
  if (held && !warning.includes(`${held.word} Enter again hands it over as it is.`)) world.problems.push(`the word on ${JSON.stringify(held.text)} not shown`);
  if (held && world.field !== held.text && !warning.includes(`“${held.text}”`)) world.problems.push(`${JSON.stringify(held.text)}, held, out of sight`);
  const listed = (warning.match(/Typed after it, waiting their turn: (“.*?”)\.(?: |$)/) || [])[1];
  if (listed !== undefined) {
    // In order (what waited for its own question after a Change comes
    // among them where it was given back).
    const behind = world.units.filter((unit) => unit.state === "on its way" && unit !== held && !unit.kept).map((unit) => spaced(unit.text));
    const named = listed.slice(1, -1).split("”, “").map(spaced);
    let at = 0;
    for (const text of named) if (text === behind[at]) at += 1;
    if (at < behind.length) world.problems.push(`waiting, as the warning says: ${listed}, not ${behind}`);
  }
  if (!world.tapWord && /was not taken|was left for/.test(warning)) world.problems.push(`a tap's word after a key: ${warning}`);
  const onItsWay = world.units.some((unit) => unit.state === "on its way") || world.drafts.length > 0;
  // (What the field held at a Change, an old answer put there included,
  // may wait for its turn.)
  if (!onItsWay && !world.tapWord && !/^(“.*”)+ waits for its turn\.$/.test(warning) && warning !== "" && !run.finished) {
    world.problems.push(`a warning with nothing on its way: ${warning}`);
  }
  const replay = world.replay;
  if (settled && replay && replay.run === run && world.clean && run.wake && run.question && run.question.name in replay.given) {
    world.problems.push(`${run.question.name} asked again after a Change, its old answer not given`);
  }
  // The question changed, asked, has its old answer in the field (nothing
  // on its way, nothing handed or typed there before), after a later Change
  // made before it was taken too.
  const old = replay && run.question && replay.targets[run.question.name];
  if (settled && old && replay.run === run && run.wake && !onItsWay && world.field !== old) {
    world.problems.push(`${run.question.name} asked after a Change, ${JSON.stringify(world.field)} in the field, not its old answer ${JSON.stringify(old)}`);
  }
  // No stall: with the program waiting and nothing held, nothing waits.
  if (settled && typing.waits && !typing.held && typing.waiting.length > 0 && run.wake) {
    world.problems.push(`a stall: ${JSON.stringify(typing.waiting)} waits while the program waits`);
  }
  if (settled && run.wake && !typing.waits) world.problems.push("the program waits and the model thinks not");
  // What was typed at the pauses is never lost: it stays in sight until
  // typed over or entered.
  if (world.typedAtPause && !run.finished && !inSight(world, world.typedAtPause)) world.problems.push(`${JSON.stringify(world.typedAtPause)}, typed at a pause, lost`);
  assert.deepEqual(world.problems, []);
}

// The person's actions and the program's steps, as commands.
const answersTyped = ["240", "250", "2 40", "2", "40", "500", "S", "C", "A1", "A 1", "B2", "C4", "C5", "AB2", "0", "60",
  "sixty", "abc", "S A1", ""];
class Type {
  constructor(text) { this.text = text; }
  check() { return true; }
  async run(world) {
    // Typing over the field discards what it showed (the held line, a
    // draft, what came back).
    world.drafts = world.drafts.filter((draft) => !shows(world, draft));
    // The held line only after a rest, or erased: typing on without one
    // begins a line of its own (its own text typed again included).
    world.send({ type: "key" });
    const held = heldUnit(world);
    const rested = world.now - world.lastKey >= readMilliseconds;
    const over = world.selected && world.field !== "";
    const shown = held && world.typing.held.shownAt !== null && world.field === held.text;
    if (shown && (rested || this.text === "" || !over)) held.state = "discarded";
    [world.field, world.selected, world.range, world.typedAtPause] = [this.text, false, null, ""];
    if (this.text !== "") world.drafts.push({ text: this.text });
    world.clean = false;
    if (world.replay && world.run.wake && world.run.question) delete world.replay.targets[world.run.question.name];
    // The change to the field, then the pause's side of it, as the page
    // tells them.
    world.send({ type: "edit", over });
    world.send({ type: "pauseInput", composing: false });
    checkRules(world, false);
  }
  toString() { return `type ${JSON.stringify(this.text)}`; }
}
// A tap in the field: the caret placed, the selection gone (what is typed
// next edits the held line, not over it).
class Caret {
  check() { return true; }
  async run(world) {
    [world.selected, world.range] = [false, null];
  }
  toString() { return "caret"; }
}
// Enter or Ctrl+D on the held line as it came back, before its warning can
// have been read (a second), hands nothing over, and leaves it held.
function readFirst(world, send) {
  const unit = heldUnit(world);
  const early = unit && world.field === unit.text && world.now - unit.heldAt < readMilliseconds;
  const handed = world.run.handed;
  send();
  if (early && (world.run.handed !== handed || heldUnit(world) !== unit)) world.problems.push(`${JSON.stringify(unit.text)} let go before its warning was read`);
}
class Enter {
  check() { return true; }
  async run(world) {
    world.clean = false;
    const line = world.field;
    const typing = world.typing;
    const held = typing.held && typing.held.shownAt !== null && typing.held;
    const again = held && !held.edited && line === held.line;
    if (!again && (line !== "" || (!held && !typing.checking && typing.waiting.length === 0))) {
      // A line in place of the held one takes its place.
      const unit = { text: line, handedAs: `${line}\n`, state: "on its way" };
      const first = world.units.findIndex((one) => one.state === "on its way");
      if (held && first >= 0) world.units.splice(first, 0, unit);
      else world.units.push(unit);
    }
    draftsSent(world, line);
    world.typedAtPause = "";
    world.send({ type: "key" });
    readFirst(world, () => world.send({ type: "enter", line }));
    checkRules(world, false);
  }
  toString() { return "enter"; }
}
class Paste {
  constructor(lines) { this.text = lines.map((line) => `${line}\n`).join(""); }
  check() { return true; }
  async run(world) {
    // (A paste of nothing is nothing on its way.)
    if (this.text !== "") world.units.push({ text: this.text, handedAs: this.text, state: "on its way" });
    world.clean = false;
    world.send({ type: "paste", text: this.text });
    checkRules(world, false);
  }
  toString() { return `paste ${JSON.stringify(this.text)}`; }
}
class CtrlD {
  check() { return true; }
  async run(world) {
    const text = world.field;
    const held = world.typing.held && world.typing.held.shownAt !== null;
    if (!held && text !== "") world.units.push({ text, handedAs: text, state: "on its way" });
    if (held && world.typing.held.edited) {
      // What replaced the held line goes as it is, in its place.
      const first = world.units.findIndex((one) => one.state === "on its way");
      world.units.splice(first < 0 ? world.units.length : first, 0, { text, handedAs: `${text}\n`, state: "on its way" });
    }
    draftsSent(world, text);
    world.clean = false;
    world.typedAtPause = "";
    world.send({ type: "key" });
    readFirst(world, () => world.send({ type: "ctrlD" }));
    checkRules(world, false);
  }
  toString() { return "ctrl+d"; }
}
class Tap {
  constructor(answer, refused = "") { [this.answer, this.refused] = [answer, refused]; }
  check() { return true; }
  async run(world) {
    // The buttons are those of the question the program waits at.
    const question = world.run.question;
    const shown = !question ? [] : question === streamQuestion ? ["S", "C"] : question.read === "grade" ? grades : [];
    if (!world.run.wake || world.run.endPause || !shown.includes(this.answer)) return;
    // In place of the held line, if there is one, typed over or not: before
    // what waits behind it.
    const held = heldUnit(world);
    const unit = { text: this.answer, handedAs: `${this.answer}\n`, state: "on its way", tap: true, inPlaceOf: held };
    const first = world.units.findIndex((one) => one.state === "on its way");
    if (world.typing.held && first >= 0) world.units.splice(first, 0, unit);
    else world.units.push(unit);
    const [field, meanwhile] = [world.field, world.typing.meanwhile];
    // Nothing in its way (no tap refused, nothing else typed on its way, no
    // part without its line end): it answers.
    const stream = world.run.history.map((bytes) => new TextDecoder().decode(bytes)).join("");
    const free = !this.refused && !/[^\n]$/.test(stream) && world.units.every((one) => one.state !== "on its way" || one === held || one === unit);
    world.clean = false;
    world.send({ type: "tap", answer: this.answer, refused: this.refused });
    if (free && unit.state !== "handed") world.problems.push(`a tap on ${this.answer} not taken, nothing in its way: ${world.warning}`);
    // A tap not taken says so, and is no answer; one taken leaves the
    // field empty, what was typed there discarded with a word.
    world.tapWord = world.warning.includes(this.answer);
    if (this.refused && unit.state === "handed") world.problems.push(`a tap refused (${this.refused}) answered`);
    if (unit.state === "on its way") {
      unit.state = "discarded";
      if (!world.warning.includes(`“${this.answer}” was not taken`)) world.problems.push(`a tap on ${this.answer} dropped without a word`);
    } else {
      // (What was typed while a held line was settled comes back, as its
      // warning said.)
      if (world.field !== meanwhile) world.problems.push(`${JSON.stringify(world.field)} left in the field by a tap`);
      const left = world.drafts.filter((draft) => shows(world, draft, field));
      if (left.length && !world.warning.includes(`“${field}”`)) world.problems.push(`${JSON.stringify(field)} left by a tap without a word`);
      world.drafts = world.drafts.filter((draft) => !left.includes(draft));
      world.typedAtPause = "";
    }
    checkRules(world, false);
  }
  toString() { return `tap ${this.answer}${this.refused && ` (refused: ${this.refused})`}`; }
}
class Time {
  constructor(milliseconds) { this.milliseconds = milliseconds; }
  check() { return true; }
  async run(world) {
    world.now += this.milliseconds;
    // The rests due, reported by the page's timer.
    const due = world.rests.filter(({ at }) => at <= world.now);
    world.rests = world.rests.filter((rest) => !due.includes(rest));
    for (const { id } of due) world.send({ type: "rest", id });
    checkRules(world, false);
  }
  toString() { return `${this.milliseconds} ms`; }
}
class Key {
  check() { return true; }
  async run(world) {
    if (world.run.endPause) world.run.endPause();
    checkRules(world, false);
  }
  toString() { return "a key at a pause"; }
}
// A character typed at the next pause (the program's steps let go until
// one comes) ends it and is typed into the field; or (`composed`) the
// browser inserts it, as an on-screen keyboard composing a word does, and
// the model ends the pause once it is in; composed "across" the next
// pause, the word's composition ends only after it, which it does not end.
class PauseKey {
  constructor(text, composed = false) { [this.text, this.composed] = [text, composed]; }
  check() { return true; }
  async run(world) {
    for (let steps = 0; steps < 40 && !world.run.endPause && world.scheduler.count() > 0; ++steps) await world.scheduler.waitOne();
    world.send({ type: "key" });
    if (!world.run.endPause) return;
    world.typedAtPause += this.text;
    world.typedAtPauseAt = world.now;
    const field = world.field;
    if (this.composed) {
      // The word goes where the selection is as its insertion begins: over
      // what earlier pauses left selected, unless the page moved it.
      world.send({ type: "pauseInsert", composing: true });
      const [start, end] = world.range || (world.selected ? [0, field.length] : [field.length, field.length]);
      world.field = field.slice(0, start) + this.text + field.slice(end);
      [world.range, world.selected] = [[start + this.text.length, start + this.text.length], false];
      const across = this.composed === "across";
      world.send({ type: "pauseInput", composing: across });
      if (world.run.endPause) world.problems.push(`${JSON.stringify(this.text)} composed at a pause, and the pause still waits`);
      if (across) {
        for (let turns = 0; turns < 40 && !world.run.endPause; ++turns) {
          await (world.scheduler.count() > 0 ? world.scheduler.waitOne() : new Promise((resolve) => setImmediate(resolve)));
        }
        const paused = !!world.run.endPause;
        if (paused) world.send({ type: "pauseInsert", composing: true });
        world.send({ type: "pauseInput", composing: false });
        if (paused && !world.run.endPause) world.problems.push(`the rest of ${JSON.stringify(this.text)}, composed, ended a later pause`);
      }
      world.send({ type: "compositionEnd" });
    } else {
      world.run.endPause();
      world.send({ type: "pauseKey", text: this.text });
    }
    // The field, typed into, is a draft of its own.
    world.drafts = world.drafts.filter((draft) => !shows(world, draft, field));
    world.drafts.push({ text: spaced(world.field) });
    world.clean = false;
    checkRules(world, false);
  }
  toString() { return `${JSON.stringify(this.text)}${this.composed ? ` composed${this.composed === true ? "" : " across"}` : ""} at a pause`; }
}
class Step {
  check() { return true; }
  async run(world) {
    if (world.scheduler.count() > 0) await world.scheduler.waitOne();
    checkRules(world, false);
  }
  toString() { return "a step"; }
}
class Settle {
  check() { return true; }
  async run(world) {
    await settle(world);
    checkRules(world, true);
  }
  toString() { return "settle"; }
}
class StartAgain {
  check() { return true; }
  async run(world) {
    const before = world.run;
    const answers = answersOf(before);
    world.offer = answers && { answers: answers.filter(({ readable, text }) => readable || text !== ""), toEnd: before.finished };
    for (const unit of world.units) if (unit.state === "on its way") unit.state = "discarded";
    world.drafts = [];
    world.clean = false;
    world.typedAtPause = "";
    world.send({ type: "start" });
    startRun(world);
    checkRules(world, false);
  }
  toString() { return "start again"; }
}
class AnswerAgain {
  check() { return true; }
  async run(world) {
    if (!world.offer || world.offer.answers.length === 0 || world.run.handed > 0) return;
    world.clean = false;
    world.send({ type: "again", ...world.offer });
    world.offer = null;
    checkRules(world, false);
  }
  toString() { return "answer again"; }
}
class Change {
  constructor(index) { this.index = index; }
  check() { return true; }
  async run(world) {
    const answers = answersOf(world.run);
    if (!answers || answers.length === 0) return;
    const { name, text } = answers[this.index % answers.length];
    // The old answer of a question changed before, not yet answered, is
    // still to come at that question.
    const targets = world.replay && world.replay.run === world.run ? world.replay.targets : {};
    for (const answer of answers) delete targets[answer.name];
    // What is on its way goes to the new run, line by line.
    for (const draft of world.drafts) draft.kept = true;
    world.units = world.units.flatMap((unit) => (unit.state !== "on its way" ? [unit]
      : unit.text.split("\n").filter((line) => line !== "").map((line) => ({ text: line, handedAs: `${line}\n`, state: "on its way", kept: true }))));
    world.typedAtPause = "";
    world.send({ type: "change", name, answers, toEnd: world.run.finished });
    world.clean = true;
    world.replay = { run: world.run, given: Object.fromEntries(answers.filter((answer) => answer.readable && answer.name !== name).map((answer) => [answer.name, answer.text])),
      targets: { ...targets, [name]: text } };
    // Exactly the old answer in the field, selected.
    if (world.field !== text || (text !== "" && !world.selected)) {
      world.problems.push(`after Change of ${name}, ${JSON.stringify(world.field)} in the field, not ${JSON.stringify(text)}`);
    }
    checkRules(world, false);
  }
  toString() { return `change #${this.index}`; }
}

// Until nothing is left to happen: no step scheduled, and none after the
// real work under way (an instance of the program being made).
async function settle(world) {
  for (let turns = 0, idle = 0; turns < 10000 && (idle < 1 || (world.run.program === null && idle < 1000)); ++turns) {
    if (world.scheduler.count() > 0) {
      idle = 0;
      await world.scheduler.waitOne();
    } else {
      idle += 1;
      await new Promise((resolve) => setImmediate(resolve));
    }
  }
}

// The total of the program's own run on `answers` (by question), each on a
// line of its own, pauses passed.
async function ownTotal(answers) {
  const text = answers.map(({ text }) => `${text}\n`).join("");
  const { text: shown } = await rehearse(encoder.encode(text), 0, 0);
  return shown && (shown.match(/TOTAL COMPOSITE: (\S+)\n/) || [])[1];
}

async function finishedTotals(world) {
  for (const state of world.finished) {
    assert.ok([0, 1].includes(state.status), `a run ended with ${state.status}`);
    if (state.status !== 0) continue;
    const total = (state.text.match(/TOTAL COMPOSITE: (\S+)\n/) || [])[1];
    const answers = answersOf(state);
    assert.ok(answers, "the run's answers by question");
    assert.equal(await ownTotal(answers), total, `the program's own run on ${JSON.stringify(answers)}`);
  }
  world.finished = [];
}

class TypeEnter {
  constructor(text) { this.type = new Type(text); }
  check() { return true; }
  async run(world) {
    await this.type.run(world);
    await new Enter().run(world);
  }
  toString() { return `${this.type} enter`; }
}

// Each kind of event about as often as it makes the dialogue interesting:
// the program's steps most.
const commands = [
  fc.constantFrom(...answersTyped).map((text) => new Type(text)),
  fc.constantFrom(...answersTyped).map((text) => new TypeEnter(text)),
  fc.constantFrom(...answersTyped).map((text) => new TypeEnter(text)),
  fc.constant(new Enter()),
  fc.constant(new Caret()),
  fc.subarray(["240", "S", "A1", "B2 B3", "C4", "A1", "60"], { minLength: 1 }).map((lines) => new Paste(lines)),
  fc.constant(new CtrlD()),
  fc.constantFrom("S", "C", "A1", "B2", "C4", "0").map((answer) => new Tap(answer)),
  fc.tuple(fc.constantFrom("S", "C", "A1", "B2", "C4", "0"), fc.constantFrom("", "double", "new")).map(([answer, refused]) => new Tap(answer, refused)),
  fc.constant(new Time(1100)),
  fc.constant(new Time(150)),
  fc.constant(new Key()),
  fc.constantFrom("1", "6", "0", "A").map((text) => new PauseKey(text)),
  fc.tuple(fc.constantFrom("1", "6", "0", "A"), fc.constantFrom(false, true, "across")).map(([text, composed]) => new PauseKey(text, composed)),
  fc.constant(new Step()),
  fc.constant(new Step()),
  fc.constant(new Step()),
  fc.constant(new Settle()),
  fc.constant(new Settle()),
  fc.constant(new Settle()),
  fc.constant(new StartAgain()),
  fc.constant(new AnswerAgain()),
  fc.nat(9).map((index) => new Change(index)),
  fc.nat(9).map((index) => new Change(index)),
];

// How often each thing happened (TALLY=1), to see what the sequences try.
const tallies = {};
function tally(world) {
  for (const said of world.log) tallies[said] = (tallies[said] || 0) + 1;
  for (const state of world.finished) tallies[`ended ${state.status}`] = (tallies[`ended ${state.status}`] || 0) + 1;
}

// A dialogue answered as far as `count` answers of the worked example, its
// pauses passed as they come (the eighth typed ahead at the pauses before
// it is asked); or, with one more, at its result.
async function answered(world, count) {
  const example = ["240", "S", "A1", "B2", "B3", "C4", "A1", "60"];
  for (const answer of example.slice(0, count)) {
    await settle(world);
    while (world.run.endPause) {
      world.run.endPause();
      await settle(world);
    }
    await new Paste([answer]).run(world);
  }
  await settle(world);
  while (world.run.endPause) {
    world.run.endPause();
    await settle(world);
  }
  // One more: every pause passed, to the result.
  for (let turns = 0; count > example.length && turns < 100 && !world.run.finished; ++turns) {
    await settle(world);
    if (world.run.endPause) world.run.endPause();
  }
}

// Sequences tried in every run, whatever the seed, before the `runs` drawn
// ones: each a fault once found, as shrunk.
const examples = [
  // "abc" entered twice, the first held (unreadable) and typed over with
  // 240: the second "abc" still waits its turn, and is handed over later.
  [new TypeEnter("abc"), new TypeEnter("abc"), new Settle(), new Type("240")],
  // "abc" held, typed again as it was and entered again once read, then
  // Ctrl+D twice.
  [new TypeEnter("abc"), new Settle(), new Time(1100), new TypeEnter("abc"), new CtrlD(), new CtrlD()],
  // The input ended; 240 typed, 60 pasted, and both back in the field at
  // the run's end, joined; Change, and the field sent by Ctrl+D, or
  // entered, to the new run.
  [new CtrlD(), new Type("240"), new Paste(["60"]), new Settle(), new Change(0), new CtrlD()],
  [new CtrlD(), new TypeEnter("240"), new TypeEnter("240"), new Settle(), new Change(0), new Enter()],
  // At the stream question, "abc" held and 240 behind it; the held line
  // typed over, and S tapped in its place, before 240.
  [new TypeEnter("abc"), new TypeEnter("240"), new Settle(), new Type("C4"), new Tap("S")],
];
// Rare orders, tried in every run from where they begin (the answers of
// the worked example given so far): a hurried thumb.
const rare = [
  // A whole run typed a key every 150 ms over a held 2 40, the verdict in
  // before the next key; and after it.
  [0, [new TypeEnter("2 40"), new Settle(), new Time(150), new TypeEnter("S"), new Time(150), new TypeEnter("A1"), new Time(150),
    new TypeEnter("60"), new Settle(), new Time(1100), new TypeEnter("240"), new Settle()]],
  [0, [new TypeEnter("2 40"), new Time(150), new Type("S"), new Settle(), new Time(150), new Enter(), new Settle(), new Time(1100),
    new Type(""), new Settle()]],
  // The held line edited in place at once (the caret placed), not typed over.
  [0, [new TypeEnter("2 40"), new Settle(), new Caret(), new Type("240"), new Enter(), new Settle()]],
  // Change of JAMB SCORE with a line held, or half typed, at POST UTME SCORE;
  // and at the stream question with lines waiting behind a held one.
  [7, [new TypeEnter("61"), new Settle(), new Change(0), new Settle(), new Enter(), new Settle()]],
  [7, [new Type("1"), new Change(0), new Settle(), new TypeEnter("250"), new Settle()]],
  [1, [new TypeEnter("abc"), new Settle(), new Time(150), new TypeEnter("S"), new Change(0), new Settle(), new Enter(), new Settle()]],
  // The held line typed over at once with its own text, a new line that
  // waits behind it, then a tap; the old answer put back by Change typed
  // again, then a tap.
  [2, [new TypeEnter("40"), new Settle(), new Type("40"), new Tap("C4")]],
  [2, [new Change(1), new Settle(), new Settle(), new Type("S"), new Tap("C")]],
  // Lines entered while the program goes on past pasted answers, then
  // Change: they are for a question still to come, not for the one last
  // asked, nor in place of the old answers.
  [1, [new Paste(["C4", "60"]), new TypeEnter("B2"), new TypeEnter("C5"), new Step(), new Change(2), new Step()]],
  // Change in a Change's run at the question it changes, the old answer
  // there not taken, and the second one's old answer taken as it is.
  [9, [new Change(4), new Settle(), new Settle(), new Change(0), new Settle(), new Settle(), new Enter(), new Settle(), new Settle()]],
  // Taps refused, and a tap with text half typed.
  [1, [new Settle(), new Tap("S", "new"), new Tap("S", "double"), new Type("A"), new Tap("S"), new Settle()]],
  // Keys at pauses: 1 to go on, then 60 typed over it once the hand has
  // rested; 6 and 0 at two pauses, then a rest; a key at once after the
  // rest's selection, as a busy page may take it; then Enter; the rest
  // counted from the last key, not the first.
  [7, [new Step(), new PauseKey("1"), new Settle(), new Time(1100), new TypeEnter("60"), new Settle()]],
  [7, [new Settle(), new Time(150), new TypeEnter("60"), new Settle(), new PauseKey("6"), new Settle(), new Time(150), new PauseKey("0"),
    new Settle(), new PauseKey("A", true), new Time(1100), new PauseKey("1"), new Settle(), new Enter(), new Settle()]],
  [7, [new TypeEnter("60"), new Settle(), new PauseKey("6"), new Time(150), new PauseKey("0"), new Time(900), new Settle(), new Time(150),
    new Settle(), new Type("6"), new Enter()]],
  [8, [new PauseKey("6"), new Time(150), new Settle(), new Time(1100), new StartAgain(), new Settle(), new PauseKey("0"), new Settle()]],
  // A word composed at one pause whose composition ends only at the next.
  [7, [new PauseKey("6", "across"), new PauseKey("0"), new Settle(), new Enter(), new Settle()]],
  // A part sent without its line end, then a line.
  [0, [new Type("240"), new CtrlD(), new Settle(), new TypeEnter("A 1"), new Settle()]],
];
// Then every pause passed and the program given the worked example's
// answers where it waits, to its end.
async function toTheEnd(world) {
  for (let turns = 0; turns < 60 && !world.run.finished; ++turns) {
    await settle(world);
    if (world.run.endPause) world.run.endPause();
    else if (world.run.wake && !world.typing.held && world.typing.waiting.length === 0) {
      await new Paste(["240 S A1 B2 B3 C4 A1 60"]).run(world);
    } else if (world.typing.held) {
      // A line typed on over the held one entered, then the held line
      // sent as it is once read.
      world.now += readMilliseconds;
      await new (world.typing.held.shownAt === null ? Enter : CtrlD)().run(world);
    }
    checkRules(world, true);
  }
  // A run that stalls, or that the page's side of it makes throw, fails.
  assert.ok(world.run.finished, `the run never came to its end: ${JSON.stringify({ typing: world.typing, text: world.run.text.slice(-80) })}`);
}

const startScheduler = () => fc.sample(fc.scheduler(), { seed, numRuns: 1 })[0];
for (const [from, start, count] of [["from the first question", fc.constant(0), 0], ["from a dialogue under way or ended", fc.integer({ min: 1, max: 9 }), 1]]) {
const tried = [...examples.map((sequence) => [count, sequence]), ...rare.filter(([at]) => (at > 0) === (count > 0))];
const settings = { seed, numRuns: runs + tried.length, examples: tried.map(([at, sequence]) => [startScheduler(), at, sequence]) };
test(`random orders of typed input, taps, pauses, verdicts, Change and Start again, ${from} (seed ${seed})`, async () => {
  await fc.assert(fc.asyncProperty(fc.scheduler(), start, fc.commands(commands, { maxCommands: 30 }), async (scheduler, count, sequence) => {
    const world = newWorld(scheduler);
    startRun(world);
    await answered(world, count);
    await fc.asyncModelRun(() => ({ model: world, real: world }), sequence);
    await toTheEnd(world);
    if (process.env.TALLY) tally(world);
    await finishedTotals(world);
  }), settings);
  if (process.env.TALLY) console.log(tallies);
});
}

// What the person sees at a moment of a row: the field's text (`field`)
// and whether it is selected (`selected`), the warning above it
// (`warning`), the line under it (`said`); and what the run was handed so
// far (`given`, its answers as one text).
class See {
  constructor(seen) { this.seen = seen; }
  check() { return true; }
  async run(world) {
    const given = world.run.history.map((bytes) => new TextDecoder().decode(bytes)).join("");
    const now = { field: world.field, selected: world.selected, range: world.range, warning: world.warning, said: world.said, given, paused: !!world.run.endPause };
    for (const [what, expected] of Object.entries(this.seen)) assert.deepEqual(now[what], expected, `${what}, in ${JSON.stringify(now)}`);
  }
  toString() { return `see ${JSON.stringify(this.seen)}`; }
}
const see = (seen) => new See(seen);
// Every pause passed until the program waits for an answer.
class Asked {
  check() { return true; }
  async run(world) {
    for (let turns = 0; turns < 100; ++turns) {
      await settle(world);
      if (world.run.finished || world.run.wake) break;
      if (world.run.endPause) world.run.endPause();
    }
    checkRules(world, true);
  }
  toString() { return "asked"; }
}
// Until the next pause comes (or a question).
class PauseComes {
  check() { return true; }
  async run(world) {
    for (let turns = 0; turns < 100 && !world.run.endPause && !world.run.wake && !world.run.finished; ++turns) await settle(world);
    checkRules(world, true);
  }
  toString() { return "the next pause"; }
}
// A key that went down `early` ms before now, handled only now (a busy page).
class LateKey {
  constructor(early) { this.early = early; }
  check() { return true; }
  async run(world) {
    const now = world.now;
    world.now -= this.early;
    world.send({ type: "key" });
    world.now = now;
  }
  toString() { return `a key ${this.early} ms late`; }
}
// The caret placed at `at` in the field.
class CaretAt {
  constructor(at) { this.at = at; }
  check() { return true; }
  async run(world) {
    [world.selected, world.range] = [false, [this.at, this.at]];
  }
  toString() { return `caret at ${this.at}`; }
}
// A tap on a button of the question just answered, before the next is
// asked (a hurried second tap): no answer, and no word.
class TapBetween {
  constructor(answer) { this.answer = answer; }
  check() { return true; }
  async run(world) {
    world.send({ type: "tap", answer: this.answer, refused: "" });
    checkRules(world, false);
  }
  toString() { return `tap ${this.answer} between questions`; }
}

// Rows: a dialogue answered so far (as many answers of the worked example;
// 7: at the pauses after the grades; 9: at the result), then the events,
// and what is seen on the way; every rule checked after each step, and the
// run then taken to its end. The words are the page's, the verdicts the
// program's.
const worked = "240\nS\nA1\nB2\nB3\nC4\nA1\n";
const notANumber = (question, line) => `${question}: “${line}” is not a number the program can read, and the run would end.`;
const again = "Enter again hands it over as it is.";
const oldAnswer = (name) => `${name}: the old answer is in the field. Change it, then Enter or OK.`;
const rows = [
  // A held line, and what waits behind it or was typed meanwhile.
  ["a held line comes into the field once the hand rests; what was typed meanwhile is named, and back once it has gone", 0, [
    new TypeEnter("abc"), new TypeEnter("sixty"), new Type("2"), new Time(1100), new Settle(),
    see({ field: "abc", selected: true, warning: `${notANumber("JAMB SCORE", "abc")} ${again} Typed after it, waiting their turn: “sixty”. “2”, typed meanwhile, comes back once it has gone.` }),
    new Type("250"), new Enter(), new Type("5"), new Time(1100), new Settle(),
    see({ field: "sixty", given: "250\n", warning: `The stream question would be s, read from “sixty”, and “ixty” would then answer the next question, MATHEMATICS. ${again} “2 5”, typed meanwhile, comes back once it has gone.` }),
    new Time(1100), new Enter(), new Settle(), see({ field: "2 5", selected: false, warning: "", given: "250\nsixty\n" })]],
  ["an end of the input behind a held line is no line waiting", 0, [new TypeEnter("abc"), new CtrlD(), new Settle(),
    see({ warning: `${notANumber("JAMB SCORE", "abc")} ${again}` })]],
  ["a rest of a second brings the held line into the field", 0, [new TypeEnter("abc"), new Type("2"), new Time(1000), new Settle(),
    see({ field: "abc", selected: true })]],
  ["a moment less, and it waits in the warning, the field as typed", 0, [new TypeEnter("abc"), new Type("2"), new Time(999), new Settle(),
    see({ field: "2", warning: `“abc”: ${notANumber("JAMB SCORE", "abc")} ${again}` })]],
  ["the held line edited in place: its word goes, and Enter checks it again", 0, [new TypeEnter("abc"), new Settle(), new Time(1100), new Caret(),
    new Type("240"), see({ field: "240", warning: "" }), new Enter(), new Settle(), see({ given: "240\n" })]],
  ["a line the program reads as meant goes at once, with no word", 0, [new TypeEnter("240"), new Settle(), see({ field: "", warning: "", given: "240\n" })]],
  ["Enter on the held line a second after its warning hands it over as it is; Ctrl+D too, not before", 0, [new Time(5000), new TypeEnter("abc"),
    new Settle(), new Time(1000), new Enter(), new Settle(), see({ given: "abc\n" })]],
  ["Ctrl+D likewise", 0, [new Time(5000), new TypeEnter("abc"), new Settle(), new CtrlD(), see({ given: "" }), new Time(1000), new CtrlD(), new Settle(),
    see({ field: "", given: "abc\n" })]],
  ["the held line edited, Ctrl+D hands the field over at once, in its place", 0, [new TypeEnter("abc"), new Settle(), new Caret(),
    new Type("240"), new CtrlD(), new Settle(), see({ field: "", given: "240\n" })]],
  // Change: what was on its way waits for its own question.
  ["typed after the end, it waits for its turn, and is back in the field at the end", 9, [new TypeEnter("250"), new Change(4),
    see({ field: "B3", selected: true, warning: "“250” waits for its turn." }), new Asked(),
    see({ said: oldAnswer("PHYSICS"), warning: "“250” waits for its turn.", given: "240\nS\nA1\nB2\n" }), new TypeEnter("A1"), new Asked(),
    see({ field: "250", warning: "", given: "240\nS\nA1\nB2\nA1\nC4\nA1\n60\n" })]],
  ["a line under its check at Change goes back to its question", 7, [new Asked(), new TypeEnter("61"), new Change(0),
    see({ field: "240", selected: true, warning: "“61” waits for POST UTME SCORE." }), new Asked(), new TypeEnter("250"), new Asked(),
    see({ field: "61", given: `250${worked.slice(3)}`, warning: `POST UTME SCORE: the program would read 61, say “Invalid POST UTME SCORE. Try Again!” and ask again. ${again}` })]],
  ["a held line at Change waits for its question", 7, [new Asked(), new TypeEnter("sixty"), new Settle(), new Change(0),
    see({ warning: "“sixty” waits for POST UTME SCORE." })]],
  ["typed after the end, it answers the first question that the replay has no answer for", 9, [new TypeEnter("C4"), new Change(1),
    new Asked(), new TypeEnter("C"), new Asked(), see({ given: "240\nC\nA1\nB2\nC4\n" })]],
  ["what the field held at two Changes waits, joined", 9, [new Type("6"), new Change(4), new Asked(), new Type("7"), new Change(0),
    see({ warning: "“6 7” waits for its turn." })]],
  ["a held line edited: what the field holds waits, not the line", 7, [new Asked(), new TypeEnter("sixty"), new Settle(), new Time(1100), new Caret(),
    new Type("62"), new Change(0), see({ warning: "“62” waits for POST UTME SCORE." })]],
  ["Change in a Change's run: the old answer put in the field is nobody's draft, and the rest of the old run's answers still come", 9, [
    new Change(4), new Asked(), see({ field: "B3", selected: true, said: oldAnswer("PHYSICS"), given: "240\nS\nA1\nB2\n" }),
    new Change(0), see({ field: "240", selected: true, warning: "" }), new Asked(), see({ said: oldAnswer("JAMB SCORE") }),
    new TypeEnter("250"), new Asked(), new TypeEnter("A1"), new Asked(), see({ given: "250\nS\nA1\nB2\nA1\nC4\nA1\n60\n" })]],
  ["Change in a Change's run at the question it changes: the line under the field says nothing until the new run asks; that question's old answer is back in the field there, selected", 9, [
    new Change(4), new Asked(), new Change(0), see({ field: "240", selected: true, said: "" }), new Asked(), new TypeEnter("250"), new Asked(),
    see({ field: "B3", selected: true, said: oldAnswer("PHYSICS"), given: "250\nS\nA1\nB2\n" }), new Enter(), new Asked(),
    see({ given: "250\nS\nA1\nB2\nB3\nC4\nA1\n60\n" })]],
  // The replay.
  ["after the changed question, a line typed answers the next in place of its old answer", 9, [new Change(4), new Asked(), new TypeEnter("A1"),
    new TypeEnter("C5"), new Asked(), see({ given: "240\nS\nA1\nB2\nA1\nC5\nA1\n60\n" })]],
  ["a line typed before the changed question waits for it", 9, [new Change(4), new TypeEnter("A1"), new Asked(),
    see({ given: "240\nS\nA1\nB2\nA1\nC4\nA1\n60\n" })]],
  ["the stream changed after the end: the replay goes on past the subjects never answered", 9, [new Change(1), new Asked(), new TypeEnter("C"),
    new Asked(), see({ given: "240\nC\nA1\nB2\n", said: "" }), new Paste(["B3", "C4", "A1", "C5", "C6"]), new Asked(),
    see({ given: "240\nC\nA1\nB2\nB3\nC4\nA1\nC5\nC6\n60\n" })]],
  ["changed mid-run: the replay stops where the old run stopped, and the pauses wait for a key", 3, [new Change(0), new Asked(),
    see({ field: "240", selected: true, said: oldAnswer("JAMB SCORE") }), new TypeEnter("250"), new Asked(), see({ given: "250\nS\nA1\n" }),
    new Paste(["B2", "B3", "C4", "A1"]), new Settle(), see({ paused: true, given: `250${worked.slice(3)}` })]],
  ["a run ended by an unreadable answer: changed, its old answer comes back into the field at its question", 7, [new Asked(),
    new TypeEnter("abc"), new Settle(), new Time(1100), new Enter(), new Asked(), see({ given: `${worked}abc\n` }), new Change(4), new Asked(),
    see({ field: "B3", selected: true }), new TypeEnter("A1"), new Asked(),
    see({ field: "abc", selected: true, said: oldAnswer("POST UTME SCORE") }), new TypeEnter("60"), new Asked(),
    see({ given: "240\nS\nA1\nB2\nA1\nC4\nA1\n60\n" })]],
  ["after the changed question, a line that the program rejects is asked again with no old answer", 9, [new Change(6), new Asked(),
    new TypeEnter("B2"), new TypeEnter("61"), new Asked(), new Time(1100), new Enter(), new Asked(),
    see({ given: "240\nS\nA1\nB2\nB3\nC4\nB2\n61\n", field: "" })]],
  ["the input ended at a question: changed, no old answer is put there", 7, [new Asked(), new CtrlD(), new Asked(), new Change(4), new Asked(),
    new TypeEnter("A1"), new Asked(), see({ field: "", said: "", given: "240\nS\nA1\nB2\nA1\nC4\nA1\n" })]],
  ["a replayed run's pauses pass by themselves", 9, [new Change(6), new Asked(), new TypeEnter("B2"), new Settle(), new Settle(), new Settle(),
    new Settle(), new Settle(), new Settle(), see({ paused: false, given: "240\nS\nA1\nB2\nB3\nC4\nB2\n60\n" })]],
  ["Answer again gives the old answers, from the question the new run waits at", 9, [new StartAgain(), new Asked(), new AnswerAgain(),
    see({ given: "240\n" }), new Asked(), see({ given: `${worked}60\n` })]],
  ["a line typed before Answer again answers in place of the old answer", 9, [new StartAgain(), new Asked(), new TypeEnter("250"),
    new AnswerAgain(), new Asked(), see({ given: `250${worked.slice(3)}60\n` })]],
  ["Answer again leaves what the field holds, the old answer not put over it", 7, [new Asked(), new TypeEnter("abc"), new Settle(),
    new Time(1100), new Enter(), new Asked(), new StartAgain(), new Asked(), new Type("5"), new AnswerAgain(), see({ field: "5" })]],
  // Taps, at the stream question.
  ["taps refused say why, and a paste leaves the word", 1, [new Asked(), new Tap("S", "new"),
    see({ warning: "“S” was not taken: it had just appeared there. Tap it again." }), new Tap("S", "double"),
    see({ warning: "“S” was not taken: it was the second tap of a double tap. Tap it again." }), new Paste(["S"]),
    see({ warning: "“S” was not taken: it was the second tap of a double tap. Tap it again.", given: "240\nS\n" })]],
  ["a tap after a part without its line end is not taken", 1, [new Asked(), new Type("S"), new CtrlD(), new Settle(), new Tap("A1"),
    see({ given: "240\nS", warning: "“A1” was not taken: it would join what Ctrl+D handed over without a line end. Type the rest of that answer, or Enter to end it." }),
    new Enter(), new Settle(), see({ given: "240\nS\n", warning: "" })]],
  ["a tap while a typed line is on its way is not taken", 1, [new TypeEnter("abc"), new Tap("S"),
    see({ given: "240\n", warning: "“S” was not taken: what was typed before it is on its way." })]],
  ["what the field held is left for a tap, with a word", 1, [new Settle(), new Type("C"), new Tap("S"),
    see({ field: "", given: "240\nS\n", warning: "“C” was left for “S”." })]],
  ["the held line goes with a tap, with no word", 1, [new TypeEnter("sixty"), new Settle(), new Time(1100), new Tap("C"),
    see({ field: "", given: "240\nC\n", warning: "" })]],
  ["a tap on an empty field", 1, [new Settle(), new Tap("C"), see({ given: "240\nC\n", warning: "" })]],
  ["the old answer put in the field goes with a tap, with no word", 9, [new Change(1), new Asked(), new Tap("C"),
    see({ field: "", given: "240\nC\n", warning: "" })]],
  ["a tap between questions is no answer", 1, [new Asked(), new Paste(["S"]), new TapBetween("C"), new Asked(), see({ given: "240\nS\n" })]],
  ["the held line out of the field, the same typed again, is left for a tap with a word", 1, [new TypeEnter("sixty"), new Settle(),
    new Type("x"), new Type("sixty"), new Tap("C"), see({ warning: "“sixty” was left for “C”." })]],
  ["an empty paste leaves no part without its line end", 1, [new Asked(), new Paste([]), new Tap("S"), see({ given: "240\nS\n" })]],
  // Keys at the pauses after the grades.
  ["a key at a pause after text in the field: only the key is selected at the rest", 7, [new Type("x"), new PauseKey("1"), new Time(1100),
    see({ field: "x1", range: [1, 2] })]],
  ["a key at a pause before text in the field: only the key is selected at the rest", 7, [new Type("x"), new CaretAt(0), new PauseKey("1"), new Time(1100), see({ field: "1x", range: [0, 1] })]],
  ["a key that went down before the rest, handled after it, undoes it", 7, [new Time(5000), new PauseKey("6"), new Time(1100),
    see({ field: "6", range: [0, 1] }), new LateKey(200), see({ range: [1, 1] })]],
  ["one that went down after it does not", 7, [new Time(5000), new PauseKey("6"), new Time(1100),
    new LateKey(50), see({ field: "6", range: [0, 1] })]],
  ["nor one a second after the last key", 7, [new Time(5000), new PauseKey("6"), new Time(1100), new LateKey(100), see({ field: "6", range: [0, 1] })]],
  ["nor a key after what the next pause selected", 7, [new Time(5000), new PauseKey("6"), new PauseComes(), see({ field: "6", range: [0, 1], paused: true }),
    new LateKey(0), see({ range: [0, 1] })]],
  ["the word names only what was typed at the pause", 7, [new Type("x"), new PauseKey("1"), new Settle(), new Enter(), new Asked(),
    see({ warning: `“1” was typed at a pause, to end it. ${notANumber("POST UTME SCORE", "x1")} ${again}` })]],
  ["a key at a pause entered waits for its question, and is held there with a word that it was typed at a pause", 7, [new PauseKey("A"),
    new Settle(), new Enter(), new Settle(), see({ paused: true, field: "", given: worked }), new Asked(),
    see({ field: "A", selected: true, warning: `“A” was typed at a pause, to end it. ${notANumber("POST UTME SCORE", "A")} ${again}` })]],
  ["keys at two pauses: the word says so", 7, [new PauseKey("6"), new Settle(), new PauseKey("A"), new Settle(), new Enter(), new Asked(),
    see({ field: "6A", selected: true, warning: `“6A” was typed at the pauses, each key ending one. POST UTME SCORE would be 6, read from “6A”, and “A” would be left over after the last question. ${again}` })]],
  ["lines typed and pasted at the last pauses are back in the field at the end", 7, [new Asked(), new TypeEnter("60"), new Settle(),
    new TypeEnter("abc"), new TypeEnter("5"), new Paste(["6"]), new Asked(), see({ field: "abc 5 6", given: `${worked}60\n` })]],
];
test("rows of events and what is seen", async (t) => {
  for (const [name, count, steps] of rows) {
    await t.test(name, async () => {
      const world = newWorld(startScheduler());
      startRun(world);
      await answered(world, count);
      for (const step of steps) await step.run(world);
      await toTheEnd(world);
      await finishedTotals(world);
    });
  }
});
