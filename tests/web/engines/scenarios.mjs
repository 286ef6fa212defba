// A few of the page's tests, the same in every engine: the worked example
// typed and tapped, a held line and its override, keys at pauses, and the
// page without WebAssembly. Each engine's test file brings a small driver
// with the same verbs, and everything else is read from the page with
// `evaluate`:
//
//   open(url)        loads the page (a fresh one, or the same tab anew)
//   evaluate(expr)   the value of a JavaScript expression in the page, in
//                    syntax as old as the oldest engine's (Chrome 64)
//   type(text)       keys typed into whatever has the focus, " " as Space
//   enter()          the Enter key
//   tapAt(x, y)      a press and a release of the mouse at a point of the
//                    viewport, in CSS px
//   close()          ends the browser
//
// Waits that the page asks of a person: a button takes a tap once it has
// been in sight at its place for a moment, and Enter or OK hands over a
// held line once its warning has been in sight for a moment; the taps and
// the Enter again wait more than that, the taps on the page's own clock.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { buildDir, pagePath, pageUrl, readTranscript } from "../browser.mjs";

const buttonSettles = 1200;
const warningSettles = 1500;

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

async function waitFor(driver, expression, what, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await driver.evaluate(expression);
    if (value) return value;
    if (Date.now() > until) throw new Error(`waited ${timeout / 1000} s for ${what}`);
    await sleep(50);
  }
}

// What the page is doing once the program waits: "answer", "key" (a pause)
// or "ended".
async function waitForProgram(driver) {
  await waitFor(driver, `(function () {
    var log = document.querySelector('[role="log"]');
    return log !== null && log.getAttribute("aria-busy") === "false";
  })()`, "the program to wait");
  return driver.evaluate(`(function () {
    var log = document.querySelector('[role="log"]');
    if (log.hasAttribute("data-exit-status")) return "ended";
    var pauses = log.querySelectorAll(".pause");
    var last = pauses[pauses.length - 1];
    return last && !/\\n$/.test(last.textContent) ? "key" : "answer";
  })()`);
}

async function expectState(driver, expected, what) {
  assert.equal(await waitForProgram(driver), expected, what);
}

// The program's own text: the console's without echoed answers and pause
// prompts.
function programText(driver) {
  return driver.evaluate(`(function () {
    var log = document.querySelector('[role="log"]').cloneNode(true);
    var shown = log.querySelectorAll(".answer, .pause, .earlier");
    for (var i = 0; i < shown.length; ++i) shown[i].parentNode.removeChild(shown[i]);
    return log.textContent;
  })()`);
}

function echoes(driver) {
  return driver.evaluate(`Array.prototype.map.call(document.querySelectorAll(".answer"),
    function (answer) { return answer.textContent; })`);
}

function alertText(driver) {
  return driver.evaluate(`document.querySelector('[role="alert"]').textContent`);
}

async function exitStatus(driver) {
  const status = await driver.evaluate(`document.querySelector('[role="log"]').getAttribute("data-exit-status")`);
  return status === null ? null : Number(status);
}

function field(driver) {
  return driver.evaluate(`document.getElementById("answer").value`);
}

// A tap at the middle of the element (the one labelled `label`, where
// given), once it has been in sight at its place for a moment, `settle`,
// on the page's own clock, counted from the first frame drawn after this
// call saw it there (as the page counts, from a frame; however late the
// frames come on a busy machine). Until it is there, one of it and in
// sight, the tap waits for it, a minute at most: the page may still be at
// work on what came before. It must be on screen as it is: scrolling it
// there would move it.
let taps = 0;
async function tap(driver, selector, label = null, settle = buttonSettles) {
  const token = ++taps;
  const until = Date.now() + 60000;
  for (;;) {
    const seen = await driver.evaluate(`(function () {
      var found = Array.prototype.filter.call(document.querySelectorAll(${JSON.stringify(selector)}), function (element) {
        return element.getClientRects().length > 0 && (${JSON.stringify(label)} === null || element.textContent === ${JSON.stringify(label)});
      });
      if (found.length !== 1) return { problem: found.length + " shown" };
      var box = found[0].getBoundingClientRect();
      if (box.top < 0 || box.left < 0 || box.bottom > window.innerHeight || box.right > window.innerWidth) {
        return { problem: "out of sight: " + JSON.stringify([box.left, box.top, box.right, box.bottom, window.innerWidth, window.innerHeight]) };
      }
      var place = [box.left, box.top, box.width, box.height].join(",");
      var watch = window.tapWatch;
      if (!watch || watch.token !== ${token} || watch.place !== place) {
        watch = window.tapWatch = { token: ${token}, place: place, from: null };
        requestAnimationFrame(function () { watch.from = performance.now(); });
      }
      return {
        settled: watch.from !== null && performance.now() - watch.from >= ${settle},
        x: Math.round(box.left + box.width / 2),
        y: Math.round(box.top + box.height / 2),
      };
    })()`);
    if (seen.settled) return driver.tapAt(seen.x, seen.y);
    if (Date.now() > until) assert.fail(`${selector}${label === null ? "" : ` ${label}`}: ${seen.problem || "never still for a moment"}`);
    await sleep(50);
  }
}

// Enter again (or `again`) on a held line, once its warning is in sight
// and read.
async function overrideWarning(driver, line, again = () => driver.enter()) {
  const warning = await waitFor(driver, `document.querySelector('[role="alert"]').textContent`, `a warning on ${line}`, 60000);
  assert.match(warning, /Enter again hands it over as it is\.$/);
  assert.equal(await field(driver), line);
  await sleep(warningSettles);
  await again();
}

// Space at every pause up to the end of the run.
async function finishWithSpaces(driver) {
  for (let pauses = 0; pauses < 20; ++pauses) {
    const state = await waitForProgram(driver);
    if (state === "ended") return;
    assert.equal(state, "key", "the run waits for an answer before its end");
    await driver.type(" ");
  }
  throw new Error("the run did not end");
}

const workedExample = readTranscript("worked_example", "out");
const workedAnswers = ["240", "S", "A1", "B2", "B3", "C4", "A1", "61", "60"];

// The built page with a script of its own, first, that takes WebAssembly
// away before the page's scripts run, as a browser without it would be:
// a file beside it, its policy naming that script too.
function pageWithoutWebAssembly() {
  const script = "delete window.WebAssembly;";
  const hash = crypto.createHash("sha256").update(script).digest("base64");
  const built = fs.readFileSync(pagePath, "utf8");
  const changed = built.replace("<head>", `<head>\n<script>${script}</script>`).replace("script-src ", `script-src 'sha256-${hash}' `);
  assert.equal(changed.split(`'sha256-${hash}'`).length, 2, "the page's policy has one script-src");
  // Each engine's tests write it at once: each file whole, never half written.
  const file = path.join(buildDir, "engines-without-webassembly.html");
  fs.writeFileSync(`${file}.${process.pid}`, changed);
  fs.renameSync(`${file}.${process.pid}`, file);
  return pathToFileURL(file).href;
}

// The worked example's whole text, byte for byte, its answers echoed, and
// its end with status 0.
async function expectWorkedExample(driver) {
  assert.equal(await programText(driver), workedExample);
  assert.equal(await exitStatus(driver), 0);
  assert.deepEqual(await echoes(driver), workedAnswers.map((answer) => `${answer}\n`));
}

// Each answer typed and entered as the program asks for it, each pause
// before it ended with Space.
async function typeAnswers(driver, answers) {
  for (const answer of answers) {
    let state;
    while ((state = await waitForProgram(driver)) === "key") await driver.type(" ");
    assert.equal(state, "answer", `the run waits for ${answer}`);
    await driver.type(answer);
    await driver.enter();
  }
}

// The page loaded again in the same tab, as a phone loads a tab that it
// ended unseen; the page's handlers of its leaving were kept from ever
// being added (keepLeavingHandlers), so that none of them runs.
const keepLeavingHandlers = `(function () {
  var add = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type) {
    if (!/unload|pagehide|visibilitychange/.test(type)) return add.apply(this, arguments);
  };
  return true;
})()`;
async function loadAgain(driver) {
  await driver.evaluate(`(function () {
    window.leaving = true;
    setTimeout(function () { location.reload(); }, 0);
    return true;
  })()`);
  // While the tab loads, the driver may find no page to ask.
  for (const until = Date.now() + 60000; ;) {
    if (await driver.evaluate(`!window.leaving && document.readyState === "complete"`).catch(() => false)) return;
    if (Date.now() > until) throw new Error("waited 60 s for the page to load again");
    await sleep(50);
  }
}

export const scenarios = [
  {
    name: "the worked example typed, each pause ended with a key, the odd 61 held and then handed over",
    run: async (driver) => {
      await driver.open(pageUrl);
      for (const answer of workedAnswers) {
        await typeAnswers(driver, [answer]);
        if (answer === "61") {
          await overrideWarning(driver, "61");
        } else {
          await waitForProgram(driver);
          assert.equal(await alertText(driver), "", `${answer} goes at once`);
        }
      }
      await finishWithSpaces(driver);
      await expectWorkedExample(driver);
    },
  },
  {
    name: "the worked example tapped: OK, S, the grades, Continue at the pauses, OK twice on the odd 61",
    run: async (driver) => {
      await driver.open(pageUrl);
      await expectState(driver, "answer", "JAMB SCORE");
      await driver.type("240");
      await tap(driver, "#ok");
      await expectState(driver, "answer", "the stream question");
      await tap(driver, "#choices button", "S");
      for (const grade of ["A1", "B2", "B3", "C4", "A1"]) {
        await expectState(driver, "answer", `the grade ${grade}`);
        await tap(driver, "#choices button", grade);
      }
      for (const score of ["61", "60"]) {
        let state;
        while ((state = await waitForProgram(driver)) === "key") await tap(driver, "#continue");
        assert.equal(state, "answer", `the run waits for ${score}`);
        await driver.type(score);
        await tap(driver, "#ok");
        if (score === "61") await overrideWarning(driver, "61", () => tap(driver, "#ok", null, 0));
      }
      for (;;) {
        const state = await waitForProgram(driver);
        if (state === "ended") break;
        assert.equal(state, "key", "the run waits for an answer before its end");
        await tap(driver, "#continue");
      }
      await expectWorkedExample(driver);
    },
  },
  {
    name: "6 0 at the post-UTME score: held with a warning, and handed over at Enter again",
    run: async (driver) => {
      await driver.open(pageUrl);
      await expectState(driver, "answer", "JAMB SCORE");
      await driver.type("240 S A1 B2 B3 C4 A1");
      await driver.enter();
      for (const pause of [1, 2, 3]) {
        await expectState(driver, "key", `pause ${pause}`);
        await driver.type(" ");
      }
      await expectState(driver, "answer", "POST UTME SCORE");
      await driver.type("6 0");
      await driver.enter();
      await waitForProgram(driver);
      assert.match(await alertText(driver), /^POST UTME SCORE would be 6, and “0” would be left over after the last question\./);
      assert.deepEqual(await echoes(driver), ["240 S A1 B2 B3 C4 A1\n"]);
      await overrideWarning(driver, "6 0");
      await finishWithSpaces(driver);
      assert.deepEqual(await echoes(driver), ["240 S A1 B2 B3 C4 A1\n", "6 0\n"]);
      assert.match(await programText(driver), /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 47\.8\n\n$/);
      assert.equal(await exitStatus(driver), 0);
    },
  },
  {
    name: "a character typed at a pause ends it and stays in the field, selected once the hand rests: 6, then 60 over it",
    run: async (driver) => {
      await driver.open(pageUrl);
      await expectState(driver, "answer", "JAMB SCORE");
      await driver.type("240 S A1 B2 B3 C4 A1");
      await driver.enter();
      for (const pause of [1, 2]) {
        await expectState(driver, "key", `pause ${pause}`);
        await driver.type(" ");
      }
      await expectState(driver, "key", "pause 3");
      await driver.type("6");
      await expectState(driver, "answer", "POST UTME SCORE, after the pause");
      assert.equal(await field(driver), "6");
      await waitFor(driver, `(function () {
        var answer = document.getElementById("answer");
        return answer.value.slice(answer.selectionStart, answer.selectionEnd) === "6";
      })()`, "the 6 typed at the pause to be selected", 60000);
      await driver.type("60");
      assert.equal(await field(driver), "60");
      await driver.enter();
      await finishWithSpaces(driver);
      assert.deepEqual(await echoes(driver), ["240 S A1 B2 B3 C4 A1\n", "60\n"]);
      assert.match(await programText(driver), /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n$/);
      assert.equal(await exitStatus(driver), 0);
    },
  },
  {
    name: "a tab loaded again at CHEMISTRY, none of the page's handlers of its leaving run: its answers are back, then 64",
    run: async (driver) => {
      await driver.open(pageUrl);
      await expectState(driver, "answer", "JAMB SCORE");
      await driver.evaluate(keepLeavingHandlers);
      await typeAnswers(driver, ["240", "S", "A1", "B2", "B3"]);
      await expectState(driver, "answer", "CHEMISTRY");
      await loadAgain(driver);
      await expectState(driver, "answer", "CHEMISTRY, again");
      assert.deepEqual(await driver.evaluate(`[document.getElementById("answer").labels[0].textContent,
        document.querySelector('[role="status"]').textContent]`),
      ["Your answer: CHEMISTRY", "Your answers so far are back, kept in this tab alone until the run ends. "]);
      await typeAnswers(driver, ["C4", "A1", "60"]);
      await finishWithSpaces(driver);
      assert.deepEqual(await echoes(driver), ["240", "S", "A1", "B2", "B3", "C4", "A1", "60"].map((answer) => `${answer}\n`));
      assert.match(await programText(driver), /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n$/);
      assert.equal(await driver.evaluate(`sessionStorage.length`), 0);
    },
  },
  {
    name: "without WebAssembly, the page says so and shows the composite by hand, without the answer field",
    run: async (driver) => {
      await driver.open(pageWithoutWebAssembly());
      const shown = await waitFor(driver, `(function () {
        var unable = document.getElementById("unable");
        if (unable.getClientRects().length === 0) return null;
        return {
          text: unable.innerText,
          field: document.getElementById("answer").getClientRects().length > 0,
          console: document.querySelector('[role="log"]').getClientRects().length > 0,
        };
      })()`, "the page to say it cannot run the program", 60000);
      assert.deepEqual({ ...shown, text: "" }, { text: "", field: false, console: false });
      for (const told of [
        /It has no WebAssembly/, /Chrome and Android's browser 57 or later/, /Firefox 52 or later/,
        /UTME: the JAMB score \(0 to 400\) ÷\s8/, /Total composite: current composite \+ post-UTME/,
        /the total composite is 64/,
      ]) assert.match(shown.text, told);
    },
  },
];

// The scenarios, each a test, in one browser of the engine that `launch`
// starts; a browser that cannot start fails every one of them. Only where
// the engine cannot be had at all, `skip` says why, and they are skipped.
export function testEngine(engine, launch, skip = null) {
  let driver;
  let launched;
  before(async () => {
    if (skip) return;
    launched = launch().then((started) => { driver = started; });
    await launched.catch(() => {});
  });
  after(async () => {
    if (driver) await driver.close();
  });
  for (const { name, run } of scenarios) {
    test(`${engine}: ${name}`, { timeout: 600000, skip: skip || false }, async () => {
      await launched;
      await run(driver);
    });
  }
}
