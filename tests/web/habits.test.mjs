// Everyday habits of someone in a hurry, on a phone and at a desk: each row
// of the table is what they do (keys, taps, text typed), on which screen,
// and what must follow. Every row runs on both profiles: the phone (touch,
// 360 × 740 unless the row names another size, text typed as an Android
// on-screen keyboard sends it: a keydown that names no key, "Unidentified"
// with keyCode 229, then the text inserted, or composed first) and the
// desktop (1280 × 800, a keyboard and a mouse).
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import {
  browserAndServer, buildDir, doubleTap, exitStatus, inLane, keyWhen, tapWhen, passPauses, phonePage, pressSoftKey, programText, readingMilliseconds,
  settled, softKey, tap, typeText, wait, waitForProgram,
} from "./browser.mjs";

// The phone's pages in a browser of their own, whose processor is a phone's.
const [desk, phone] = await Promise.all([
  browserAndServer({ clipboard: true }), browserAndServer({ clipboard: true, phone: true })]);

const profiles = {
  phone: async () => {
    const page = await phonePage(phone.browser);
    await page.goto(phone.server.url);
    return page;
  },
  desktop: async () => {
    const page = await desk.browser.newPage();
    page.problems = [];
    page.on("pageerror", (error) => page.problems.push(`page error: ${error.message}`));
    page.on("console", (message) => page.problems.push(`console ${message.type()}: ${message.text()}`));
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(desk.server.url);
    return page;
  },
};

function field(page) {
  return page.$eval("#answer", (answer) => answer.value);
}

function selected(page) {
  return page.$eval("#answer", (answer) => answer.value.slice(answer.selectionStart, answer.selectionEnd));
}

function focused(page) {
  return page.evaluate(() => document.activeElement.id);
}

function pauseCount(page) {
  return page.$$eval(".pause", (pauses) => pauses.filter((pause) => !pause.closest(".earlier")).length);
}

function echoes(page) {
  return page.$$eval(".answer", (shown) => shown.map((answer) => answer.textContent));
}

// The steps of a row, each a word and what follows it:
//   paste TEXT     TEXT and a line end pasted at once (answers typed ahead)
//   insert JSON    the text JSON (a string, line ends and all) inserted at once
//   type TEXT      TEXT typed into whatever has the focus
//   compose TEXT   TEXT composed a character at a time, then committed, as
//                  an on-screen keyboard suggesting words does (typed on the
//                  desktop)
//   key NAME       a key pressed (puppeteer's names; Control+KeyC for chords)
//   hold NAME      a key held until it repeats four times
//   soft NAME      Enter, Backspace, Delete or Space as this profile's
//                  keyboard sends it (softKeys in browser.mjs)
//   softhold NAME  the same held: on the phone sent again every 50 ms, six
//                  times in all, each a key of its own carrying its time;
//                  on the desktop a held key
//   apart MS STEP; STEP ...  the steps (type, key or soft, a key each) MS ms
//                  apart on the clock of the events the page gets: each
//                  sent at its time and carrying it in its events, however
//                  late a busy machine delivers them (keyWhen in browser.mjs);
//                  a step `late MS` among them delivers the keys after it
//                  MS ms after their times, as a busy machine may
//   tap SELECTOR   a tap or a click on an element
//   choose LABEL   a tap or a click on the answer button LABEL
//   tapat X Y      a tap or a click at a point
//   doubletap X Y  two taps or clicks 120 ms apart at a point (or SELECTOR,
//                  or the answer button LABEL)
//   swipe SELECTOR DY  on the phone a finger drawn DY px down over the
//                  element's middle; on the desktop the wheel turned as far
//   wait MS        a pause of the hand
//   scrolled       the page has been scrolled down
//   pause N        waits for the program's Nth pause
//   answer         waits for the program to wait for an answer
//   ended          waits for the run to end
//   exited         waits for the run to end, through any waits at questions
//                  on the way (lines still waiting their turn)
//   retap          a tap or a click where the last was, as soon as another
//                  button has come there (a finger's second tap, on what
//                  has just appeared under it), or after 2 s if none does
//   retap MS       a tap or a click where the last was, MS ms after it
//   slowcheck MS   from now on each start of the program (a run, or the
//                  dry run that checks a typed line) takes MS ms longer:
//                  what is typed meanwhile races the check, every time
//   busy           the console is busy (a check runs)
//   again N MS STEP  STEP at once, N times, MS ms apart (a finger on a key or
//                  a button again and again)
//   quick STEP     STEP at once (below, the steps that follow a warning or
//                  tap a button first give the eye its moment)
// A person reads a warning before pressing Enter or OK again, and looks at
// a button before tapping it: those steps wait as long as the page asks,
// unless they are quick.
async function act(page, step) {
  const [word, ...rest] = step.split(" ");
  const argument = rest.join(" ");
  if (word === "quick") return actAtOnce(page, argument);
  if (["key Enter", "soft Enter", "tap #ok", "doubletap #ok"].includes(step) && await alert(page) !== "") {
    await wait(readingMilliseconds);
  } else if (["tap", "choose", "doubletap"].includes(word)) {
    await settled(page, aimedAt(word, rest));
  }
  return actAtOnce(page, step);
}

// What a tap, choose or doubletap step aims at, for `settled`.
function aimedAt(word, rest) {
  if (word === "choose") return { label: rest.join(" ") };
  if (word === "doubletap" && rest.length === 2) return rest.map(Number);
  if (word === "doubletap" && /^[A-Z]\w?$/.test(rest[0])) return { label: rest[0] };
  return rest.join(" ");
}

async function actAtOnce(page, step) {
  const [word, ...rest] = step.split(" ");
  const argument = rest.join(" ");
  switch (word) {
    case "paste": {
      await page.focus("#answer");
      const session = await page.createCDPSession();
      await session.send("Input.insertText", { text: `${argument}\n` });
      await session.detach();
      return;
    }
    case "insert": {
      await page.focus("#answer");
      const session = await page.createCDPSession();
      await session.send("Input.insertText", { text: JSON.parse(argument) });
      await session.detach();
      return;
    }
    case "type": return typeText(page, argument);
    case "compose": {
      if (!page.touch) return page.keyboard.type(argument);
      return softKey(page, async (session) => {
        for (let length = 1; length <= argument.length; ++length) {
          await session.send("Input.imeSetComposition", { text: argument.slice(0, length), selectionStart: length, selectionEnd: length });
        }
        await session.send("Input.insertText", { text: argument });
      });
    }
    case "soft": return pressSoftKey(page, argument);
    case "softhold": {
      if (!page.touch) return act(page, `hold ${argument}`);
      const first = Date.now();
      for (let press = 0; press < 6; ++press) await pressSoftKey(page, argument, first + 50 * press);
      return;
    }
    case "apart": {
      const keys = rest.slice(1).join(" ").split("; ");
      const first = Date.now();
      let [index, late] = [0, 0];
      for (const key of keys) {
        const [kind, ...named] = key.split(" ");
        if (kind === "late") {
          late = Number(named[0]);
          continue;
        }
        const when = first + Number(rest[0]) * index++;
        await wait(when + late - Date.now());
        if (kind === "type") await typeText(page, named.join(" "), when);
        else if (kind === "soft") await pressSoftKey(page, named.join(" "), when);
        else if (kind === "key") await keyWhen(page, named.join(" "), when);
        else throw new Error(`no key ${key} in ${step}`);
      }
      return;
    }
    case "again": {
      const [times, apart, ...again] = rest;
      for (let time = 0; time < Number(times); ++time) {
        await actAtOnce(page, again.join(" "));
        await wait(Number(apart));
      }
      return;
    }
    case "key": {
      const keys = argument.split("+");
      for (const key of keys) await page.keyboard.down(key);
      for (const key of keys.reverse()) await page.keyboard.up(key);
      return;
    }
    case "hold":
      for (let press = 0; press < 5; ++press) await page.keyboard.down(argument);
      await page.keyboard.up(argument);
      return;
    case "tap": return tap(page, argument);
    case "choose": {
      const buttons = await page.$$('[role="group"] button');
      const labels = await Promise.all(buttons.map((button) => button.evaluate((shown) => shown.textContent)));
      assert.ok(labels.includes(argument), `${argument} among ${labels}`);
      const box = await buttons[labels.indexOf(argument)].boundingBox();
      return tap(page, [box.x + box.width / 2, box.y + box.height / 2]);
    }
    case "tapat": return tap(page, rest.map(Number));
    case "retap": {
      const [x, y] = page.lastTap;
      if (argument) {
        await wait(page.lastTapAt + Number(argument) - Date.now());
        return tap(page, [x, y]);
      }
      const first = page.lastTapped;
      // The finger comes down as the new button is seen there: the tap's
      // time, as the page reads it, is that moment, however late it is sent.
      await page.waitForFunction((left, top, was) => {
        const there = document.elementFromPoint(left, top);
        return there.closest("button") && there.textContent !== was;
      }, { timeout: 2000 }, x, y, first).catch(() => {});
      return tapWhen(page, [x, y], Date.now());
    }
    case "slowcheck":
      return page.evaluate((milliseconds) => {
        const start = window.createTallimark;
        window.createTallimark = (options) => start(options).then((program) =>
          new Promise((resolve) => setTimeout(() => resolve(program), milliseconds)));
      }, Number(argument));
    case "busy":
      assert.equal(await page.$eval('[role="log"]', (log) => log.getAttribute("aria-busy")), "true", "the check runs");
      return;
    case "doubletap": {
      const [x, y] = rest.length === 2 ? rest.map(Number) : await page.evaluate((where) => {
        const shown = /^[A-Z]\w?$/.test(where)
          ? [...document.querySelectorAll('[role="group"] button')].find((button) => button.textContent === where)
          : document.querySelector(where);
        const box = shown.getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
      }, argument);
      return doubleTap(page, [x, y]);
    }
    case "swipe": {
      const [selector, distance] = [rest.slice(0, -1).join(" "), Number(rest[rest.length - 1])];
      const box = await (await page.$(selector)).boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + box.height / 2 - distance / 2];
      if (!page.touch) {
        await page.mouse.move(x, y);
        await page.mouse.wheel({ deltaY: -distance });
        return new Promise((resolve) => setTimeout(resolve, 300));
      }
      const finger = await page.touchscreen.touchStart(x, y);
      for (let step = 1; step <= 10; ++step) {
        await new Promise((resolve) => setTimeout(resolve, 16));
        await finger.move(x, y + (distance * step) / 10);
      }
      await finger.end();
      return new Promise((resolve) => setTimeout(resolve, 300));
    }
    case "wait": return new Promise((resolve) => setTimeout(resolve, Number(argument)));
    case "scrolled":
      assert.ok(await page.evaluate(() => scrollY > 0), step);
      return;
    case "pause":
      assert.equal(await waitForProgram(page), "key", step);
      assert.equal(await pauseCount(page), Number(argument), step);
      return;
    case "answer":
      assert.equal(await waitForProgram(page), "answer", step);
      return;
    case "ended":
      assert.equal(await waitForProgram(page), "ended", step);
      return;
    case "exited":
      await page.waitForFunction(() => document.querySelector('[role="log"]').hasAttribute("data-exit-status"), { timeout: 60000 })
        .catch(async () => {
          throw new Error(`the run goes on: ${JSON.stringify({ echoes: await echoes(page), field: await field(page), alert: await alert(page) })}`);
        });
      return;
    default: throw new Error(`no step ${step}`);
  }
}

// Ends the run from where it is: each pause with Escape, each question with
// what `answers` has left, in order.
async function finish(page, answers = []) {
  for (let steps = 0; steps < 100; ++steps) {
    const state = await waitForProgram(page);
    if (state === "ended") return;
    if (state === "key") await page.keyboard.press("Escape");
    else await act(page, `paste ${answers.shift()}`);
  }
  throw new Error("the run did not end");
}

// Lines typed a key at a time, each with Enter, as steps of `apart`.
const keysOf = (lines) => lines.map((line) => [...line].map((key) => (key === " " ? "soft Space" : `type ${key}`)).concat("soft Enter").join("; ")).join("; ");

const habits = [
  ...[
    ["", ""],
    [", the 0 and Enter delivered 1.2 s late (a busy machine)", "late 1200; "],
  ].map(([how, late]) => ({
    habit: `6, 0, Enter, 150 ms apart, at the pause after CURRENT COMPOSITE${how}`,
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "key Space", "pause 2", "key Enter", "pause 3",
      `apart 150 type 6; ${late}type 0; key Enter`],
    follows: "the 6 ends the pause and stays in the field; 60 is answered; TOTAL COMPOSITE: 64",
    check: async (page) => {
      await finish(page);
      assert.deepEqual((await echoes(page)).slice(-1), ["60\n"]);
      assert.ok((await programText(page)).endsWith("\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n"));
      assert.equal(await exitStatus(page), 0);
    },
  })),
  {
    habit: "a character typed at a pause",
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "type 7"],
    follows: "the pause ends, the 7 is in the field, selected once the next pause waits, and nothing is handed over",
    check: async (page) => {
      await act(page, "pause 2");
      assert.equal(await field(page), "7");
      assert.equal(await selected(page), "7");
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3 C4 A1\n"]);
    },
  },
  {
    habit: "a letter composed at a pause, as an on-screen keyboard that suggests words types it",
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "compose x"],
    follows: "the pause ends, the letter is in the field, selected once the next pause waits, and nothing is handed over",
    check: async (page) => {
      await act(page, "pause 2");
      assert.equal(await field(page), "x");
      assert.equal(await selected(page), "x");
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3 C4 A1\n"]);
    },
  },
  ...[
    ["at the first pause", ["pause 1", "type 1", "pause 2", "key Enter", "pause 3", "key Enter", "answer"]],
    ["at the last pause before the question, then a rest", ["pause 1", "key Enter", "pause 2", "key Enter", "pause 3",
      "type 1", "answer", "wait 1500"]],
  ].map(([when, steps]) => ({
    habit: `1 typed ${when}, then 60 and Enter at POST UTME SCORE`,
    steps: ["paste 240 S A1 B2 B3 C4 A1", ...steps],
    follows: "the 1 ends the pause and is shown in the field, selected: the 60 typed replaces it; TOTAL COMPOSITE: 64",
    check: async (page) => {
      assert.equal(await field(page), "1");
      assert.equal(await selected(page), "1");
      await act(page, "type 60");
      await act(page, "key Enter");
      await finish(page);
      assert.deepEqual((await echoes(page)).slice(-1), ["60\n"]);
      assert.ok((await programText(page)).endsWith("\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n"));
    },
  })),
  {
    habit: "a character typed at the last pause, then Start again",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3", "key Escape",
      "pause 4", "key Escape", "pause 5", "type 7", "ended", "wait 900", "tap #again", "answer"],
    follows: "the new run's field is empty",
    check: async (page) => {
      assert.equal(await field(page), "");
      assert.equal(await focused(page), "answer");
    },
  },
  {
    habit: "Backspace, Delete and the arrows at a pause, with an answer half typed, then Backspace held",
    steps: ["paste 240 S A1 B2 B3 C4", "answer", 'insert "A1\\n600000"', "pause 1", "soft Backspace", "key ArrowLeft",
      "soft Delete", "key ArrowRight", "key ArrowUp", "key ArrowDown", "softhold Backspace"],
    follows: "they correct the field as anywhere else and end no pause, nor add anything; Enter then ends one pause",
    check: async (page) => {
      await act(page, "pause 1");
      assert.equal(await field(page), "");
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3 C4\n", "A1\n"]);
      await act(page, "key Enter");
      await act(page, "pause 2");
    },
  },
  {
    habit: "Space held at the first pause, as this profile's keyboard sends it",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "softhold Space"],
    follows: "one pause ends, the second waits, and the field stays empty",
    check: async (page) => {
      await act(page, "wait 300");
      await act(page, "pause 2");
      assert.equal(await field(page), "");
    },
  },
  {
    habit: "Space tapped again and again, 150 ms apart, through the five pauses, as this profile's keyboard sends it",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "again 25 150 soft Space"],
    follows: "the pauses end one after another, never stalled by the taps that follow fast: the run ends, TOTAL COMPOSITE: 64",
    check: async (page) => {
      await act(page, "ended");
      assert.ok((await programText(page)).endsWith("\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n"));
    },
  },
  {
    habit: "Continue tapped every 450 ms through the five pauses",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "tap #continue",
      ...[2, 3, 4, 5].flatMap((pause) => ["wait 450", `pause ${pause}`, "quick tap #continue"])],
    follows: "each tap ends a pause, Continue back in its place as the next pause comes: the run ends at the fifth",
    check: async (page) => {
      await act(page, "ended");
    },
  },
  {
    habit: "a swipe down the console at a pause, to read back, on 360 × 400 (the keyboard up)",
    viewport: { width: 360, height: 400 },
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", 'swipe [role="log"] 200'],
    follows: "the console scrolls back and the pause still waits; a tap then ends it",
    check: async (page) => {
      await act(page, "pause 1");
      const scrolled = await page.$eval('[role="log"]', (log) => log.scrollHeight - log.scrollTop - log.clientHeight);
      assert.ok(scrolled > 50, `the console is ${scrolled} px from its end`);
      await act(page, 'tap [role="log"]');
      await act(page, "pause 2");
    },
  },
  {
    habit: "Science composed at the stream question, then Enter as this profile's keyboard sends it, twice",
    steps: ["paste 240", "answer", "compose Science", "soft Enter"],
    follows: "the first Enter warns and hands nothing over, as the Enter key does; the second hands Science over",
    check: async (page) => {
      assert.match(await alert(page), /would be S, read from “Science”, and “cience” would then answer the next question, MATHEMATICS/);
      assert.deepEqual(await echoes(page), ["240\n"]);
      assert.equal(await field(page), "Science");
      await act(page, "soft Enter");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["240\n", "Science\n"]);
      assert.equal(await alert(page), "");
    },
  },
  {
    habit: "Enter as this profile's keyboard sends it, at a pause, with an answer half typed in the field",
    steps: ["paste 240 S A1 B2 B3 C4", "answer", 'insert "A1\\n6"', "pause 1", "soft Enter"],
    follows: "the pause ends; nothing is handed over, and the 6 stays in the field",
    check: async (page) => {
      await act(page, "pause 2");
      assert.equal(await field(page), "6");
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3 C4\n", "A1\n"]);
    },
  },
  {
    habit: "Enter held down at the first pause",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "hold Enter"],
    follows: "one pause ends, the second waits",
    check: async (page) => {
      await act(page, "pause 2");
      assert.equal(await field(page), "");
      assert.equal(await exitStatus(page), null);
    },
  },
  {
    habit: "Ctrl+C, Ctrl+=, Ctrl+F at a pause",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Control+KeyC", "key Control+Equal", "key Control+KeyF"],
    follows: "the keys are the browser's: the pause still waits",
    check: async (page) => {
      await act(page, "pause 1");
      const prevented = await page.evaluate(() => window.preventedKeys);
      assert.deepEqual(prevented, [false, false, false]);
    },
  },
  {
    habit: "a look at the field at a pause, then a tap on Continue",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1"],
    follows: "the field's label says paused; a Continue button of 48 px or more, on screen, ends the pause",
    check: async (page) => {
      const seen = await page.evaluate(() => {
        const button = [...document.querySelectorAll("button")].find((shown) => shown.textContent === "Continue");
        const box = button.getBoundingClientRect();
        return {
          label: document.querySelector("#answer").labels[0].textContent,
          visible: button.checkVisibility(),
          height: box.height,
          inside: box.top >= 0 && box.bottom <= window.innerHeight && box.left >= 0 && box.right <= window.innerWidth,
        };
      });
      assert.match(seen.label, /paused/i);
      assert.ok(seen.visible && seen.inside && seen.height >= 48, JSON.stringify(seen));
      await act(page, "tap #continue");
      await act(page, "pause 2");
      assert.equal(await field(page), "");
    },
  },
  {
    habit: "Science typed at the stream question, then Enter twice",
    steps: ["paste 240", "answer", "type Science", "key Enter"],
    follows: "the alert tells that only S is read and cience answers MATHEMATICS; the second Enter hands it over",
    check: async (page) => {
      assert.match(await alert(page), /^The stream question would be S, read from “Science”, and “cience” would then answer the next question, MATHEMATICS\./);
      assert.deepEqual(await echoes(page), ["240\n"]);
      assert.equal(await field(page), "Science");
      await act(page, "key Enter");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["240\n", "Science\n"]);
      assert.equal(await alert(page), "");
      assert.ok((await programText(page)).endsWith("Commercial: MATHEMATICS: ENGLISH LANGUAGE: "));
    },
  },
  {
    habit: "240 typed on a number pad with no Return key, on 320 × 568, and OK tapped; then Science, and OK twice",
    viewport: { width: 320, height: 568 },
    steps: ["type 240", "tap #ok", "answer", "type Science", "tap #ok"],
    follows: "OK, 48 px square or more beside the field, goes as Enter does and leaves the focus in the field; Continue takes its place at a pause",
    check: async (page) => {
      const seen = () => page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
        return {
          ok: box("#ok"), field: box("#answer"), label: document.querySelector("#ok").textContent,
          focus: document.activeElement.id, width: window.innerWidth, pageWidth: document.documentElement.scrollWidth,
        };
      });
      const { ok, field: answer, label, focus, width, pageWidth } = await seen();
      assert.equal(label, "OK");
      assert.ok(ok.width >= 48 && ok.height >= 48 && ok.left >= answer.right && ok.right <= width && pageWidth <= width &&
        ok.top < answer.bottom && ok.bottom > answer.top && answer.width >= 160, JSON.stringify({ ok, answer, pageWidth }));
      assert.equal(focus, "answer");
      assert.match(await alert(page), /would be S, read from “Science”, and “cience” would then answer the next question, MATHEMATICS/);
      assert.deepEqual(await echoes(page), ["240\n"]);
      // Tapped again once the warning is read, not as the second tap of a
      // double tap, which answers nothing.
      await act(page, "wait 450");
      await act(page, "tap #ok");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["240\n", "Science\n"]);
      assert.equal((await seen()).focus, "answer");
      await act(page, "paste B2 B3 C4 A1");
      await act(page, "pause 1");
      const buttons = await page.evaluate(() => ["#ok", "#continue"].map((shown) => document.querySelector(shown).checkVisibility()));
      assert.deepEqual(buttons, [false, true]);
    },
  },
  {
    habit: "Science typed at the stream question, then a double tap on OK",
    steps: ["paste 240", "answer", "type Science", "doubletap #ok", "wait 450"],
    follows: "the first tap holds the line with its warning; the second tap of the double tap hands nothing over",
    check: async (page) => {
      assert.match(await alert(page), /would be S, read from “Science”/);
      assert.deepEqual(await echoes(page), ["240\n"]);
      assert.equal(await field(page), "Science");
    },
  },
  {
    habit: "A 1 typed at a grade question, then changed to A1",
    steps: ["paste 240 S", "answer", "type A 1", "key Enter"],
    follows: "the alert tells that A counts 0 and 1 answers ENGLISH LANGUAGE; once changed it goes, and A1 is handed over",
    check: async (page) => {
      assert.match(await alert(page), /“A” is not a grade code .*MATHEMATICS would count 0.*“1” would answer ENGLISH LANGUAGE/);
      assert.deepEqual(await echoes(page), ["240 S\n"]);
      // The held line is selected, so that typing replaces it; End places
      // the caret to edit it instead.
      await page.focus("#answer");
      await page.keyboard.press("End");
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("Backspace");
      assert.equal(await field(page), "A1");
      assert.equal(await alert(page), "");
      await act(page, "key Enter");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["240 S\n", "A1\n"]);
    },
  },
  // Held at the first Enter, with what the program would do; where a row
  // says, the second Enter hands the line over and the program does it.
  ...[
    ["2,40", "answer", /JAMB SCORE would be 2, read from “2,40”, and “,40” would then answer the next question/],
    ["sixty", "answer", /JAMB SCORE: “sixty” is not a number the program can read, and the run would end/],
    ["A+", "paste 240 S", /“A\+” is not a grade code/],
    ["AI", "paste 240 S A1", /“AI” is not a grade code .*ENGLISH LANGUAGE would count 0/],
    ["60%", "paste 240 S A1 B2 B3 C4 A1", /POST UTME SCORE would be 60, read from “60%”, and “%” would be left over after the last question\./],
    ["sixty", "paste 240 S A1 B2 B3 C4 A1", /POST UTME SCORE: “sixty” is not a number/],
    ["6 0", "paste 240 S A1 B2 B3 C4 A1", /^POST UTME SCORE would be 6, and “0” would be left over after the last question\./,
      /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 47\.8\n\n$/],
    ["24 0", "answer", /^JAMB SCORE would be 24, and “0” would then answer the stream question: the program would say “Invalid input\. Try Again!” and ask again\./,
      /\nJAMB SCORE: \n\nO' LEVEL: \nEnter S for Science, C for Commercial: \nInvalid input\. Try Again!\n\n\nO' LEVEL: \nEnter S for Science, C for Commercial: $/],
    ["2147483648", "paste 240 S A1 B2 B3 C4 A1", /^POST UTME SCORE: “2147483648” is not a number the program can read, and the run would end\./,
      /\n\nPOST UTME SCORE: \nNo readable answer\. The program ends here\.\n$/],
    ["1e400", "answer", /^JAMB SCORE: “1e400” is not a number the program can read, and the run would end\./,
      /\nJAMB SCORE: \nNo readable answer\. The program ends here\.\n$/],
    ["160", "paste 240 S A1 B2 B3 C4 A1", /^POST UTME SCORE: post-UTME scores are from 0 to 100, and the program would take 160 as it is\./,
      /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 94\n\n$/],
    ["-60", "paste 240 S A1 B2 B3 C4 A1", /^POST UTME SCORE: post-UTME scores are from 0 to 100, and the program would take -60 as it is\./,
      /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 28\n\n$/],
  ].map(([typed, before, told, again]) => ({
    habit: `${typed} typed at ${before === "answer" ? "JAMB SCORE" : `the question after ${before.slice(6)}`}`,
    steps: [before, ...(before.startsWith("paste 240 S A1 B2") ? ["pause 1", "key Enter", "pause 2", "key Enter", "pause 3", "key Enter"] : []),
      "answer", `type ${typed}`, "key Enter"],
    follows: `an alert: ${told.source.replace(/\\/g, "")}; nothing handed over${again ? "; Enter again hands it over" : ""}`,
    check: async (page) => {
      assert.match(await alert(page), told);
      assert.match(await alert(page), /Enter again hands it over as it is\.$/);
      assert.equal(await field(page), typed);
      assert.equal((await echoes(page)).length, before === "answer" ? 0 : 1);
      if (!again) return;
      await act(page, "key Enter");
      await passPauses(page, () => page.keyboard.press("Escape"));
      assert.equal((await echoes(page)).slice(-1)[0], `${typed}\n`);
      assert.match(await programText(page), again);
    },
  })),
  // Never held: each piece answers the question it lands on as it looks.
  ...[
    ["60.", "paste 240 S A1 B2 B3 C4 A1", /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n$/],
    ["240e", "answer", /\nJAMB SCORE: \n\nO' LEVEL: \nEnter S for Science, C for Commercial: $/],
    ["400.00000001 S", "answer", /\nJAMB SCORE: \n\nO' LEVEL: \nEnter S for Science, C for Commercial: MATHEMATICS: $/],
    ["240 S A1 B2 B3 C4 A1 60", "answer", /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n$/],
    ["0", "paste 240 C", /\nMATHEMATICS: ENGLISH LANGUAGE: $/],
  ].map(([typed, before, follows]) => ({
    habit: `${typed} typed at ${before === "answer" ? "JAMB SCORE" : `the question after ${before.slice(6)}`}`,
    steps: [before, ...(before.startsWith("paste 240 S A1 B2") ? ["pause 1", "key Enter", "pause 2", "key Enter", "pause 3", "key Enter"] : []),
      "answer", `type ${typed}`, "key Enter"],
    follows: "no alert: one Enter hands it over",
    check: async (page) => {
      await passPauses(page, () => page.keyboard.press("Escape"));
      assert.deepEqual(await page.evaluate(() => window.alerts), []);
      assert.equal((await echoes(page)).slice(-1)[0], `${typed}\n`);
      assert.equal(await field(page), "");
      assert.match(await programText(page), follows);
    },
  })),
  // A warning belongs to its line at its question: a tap on an answer
  // button that answers that question takes the held line and its warning
  // away, and what is typed next is an answer of its own, never glued to it.
  ...[
    ["Science", "paste 240", "S", "A1", ["240\n", "S\n", "A1\n"], /Commercial: MATHEMATICS: ENGLISH LANGUAGE: $/],
    ["A 1", "paste 240 S", "A1", "B2", ["240 S\n", "A1\n", "B2\n"], /ENGLISH LANGUAGE: PHYSICS: $/],
  ].map(([typed, before, button, next, handed, follows]) => ({
    habit: `${typed} typed and held, then a tap on ${button}, then ${next} typed`,
    steps: [before, "answer", `type ${typed}`, "key Enter", "answer", `choose ${button}`, "answer", `type ${next}`],
    follows: `the tap answers the question and takes the held line and its warning away; ${next} is the next answer, alone`,
    check: async (page) => {
      assert.equal(await alert(page), "");
      assert.equal(await field(page), next);
      await act(page, "key Enter");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), handed);
      assert.match(await programText(page), follows);
      assert.equal(await page.evaluate(() => window.alerts.length), 1);
    },
  })),
  // In a hurry, at any speed: a verdict applies to the line it was made
  // for, a warning is read before it is overridden, a tap lands on what it
  // was aimed at, and keys at pauses never change an answer unseen.
  ...[
    ["6 0", "paste 240 S A1 B2 B3 C4 A1", 100, true, /^POST UTME SCORE would be 6, and “0” would be left over after the last question\./,
      /\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 47\.8\n\n$/],
    ["6 0", "paste 240 S A1 B2 B3 C4 A1", 300, false, /^POST UTME SCORE would be 6, and “0” would be left over/,
      /TOTAL COMPOSITE: 47\.8\n\n$/],
    ["6 0", "paste 240 S A1 B2 B3 C4 A1", 300, false, /^POST UTME SCORE would be 6, and “0” would be left over/,
      /TOTAL COMPOSITE: 47\.8\n\n$/, 1200],
    ["2 40", "answer", 300, false,
      /^JAMB SCORE would be 2, and “40” would then answer the stream question: the program would read 4 from “40”, say “Invalid input\. Try Again!” and ask again\./,
      /\nJAMB SCORE: \n\nO' LEVEL: \nEnter S for Science, C for Commercial: \nInvalid input\. Try Again!\n/],
  ].map(([typed, before, apart, slow, told, again, late = 0]) => ({
    habit: `${typed} typed at ${before === "answer" ? "JAMB SCORE" : "POST UTME SCORE"}, then Enter twice ${apart} ms apart${slow ? ", the check slowed" : ""}${late ? `, the second delivered ${late / 1000} s late (a busy machine)` : ""}`,
    steps: [before, ...(before === "answer" ? [] : ["pause 1", "key Enter", "pause 2", "key Enter", "pause 3", "key Enter"]),
      "answer", ...(slow ? ["slowcheck 1500"] : []), `type ${typed}`, `apart ${apart} soft Enter; ${late ? `late ${late}; ` : ""}soft Enter`],
    follows: "the second Enter comes before the warning can be read: nothing is handed over; an Enter once it is read hands the line over",
    check: async (page) => {
      await page.waitForFunction(() => document.querySelector('[role="alert"]').textContent !== "", { timeout: 60000 });
      await wait(150);
      assert.match(await alert(page), told);
      assert.equal(await field(page), typed);
      assert.equal((await echoes(page)).length, before === "answer" ? 0 : 1);
      await act(page, "soft Enter");
      await passPauses(page, () => page.keyboard.press("Escape"));
      assert.equal((await echoes(page)).slice(-1)[0], `${typed}\n`);
      assert.match(await programText(page), again);
    },
  })),
  ...[
    ["360 × 740", undefined],
    ["320 × 568", { width: 320, height: 568 }],
  ].map(([screen, viewport]) => ({
    habit: `240 typed and OK tapped, then a second tap where OK was, as C comes there, on ${screen}`,
    viewport,
    steps: ["type 240", "tap #ok", "retap", "wait 300", "answer"],
    follows: "whatever has come under the finger answers nothing: the stream question still waits",
    check: async (page) => {
      assert.ok((await echoes(page)).every((echo) => echo === "240\n" || echo === "\n"), JSON.stringify(await echoes(page)));
      assert.ok((await programText(page)).endsWith("Enter S for Science, C for Commercial: "));
    },
  })),
  ...[
    ["360 × 740", undefined],
    ["320 × 568", { width: 320, height: 568 }],
  ].map(([screen, viewport]) => ({
    habit: `a tap on S, then a second tap there as a grade comes there, on ${screen}`,
    viewport,
    steps: ["paste 240", "answer", "choose S", "retap", "wait 300", "answer"],
    follows: "the grade that has come under the finger answers nothing: MATHEMATICS still waits",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240\n", "S\n"]);
      assert.ok((await programText(page)).endsWith("Commercial: MATHEMATICS: "));
    },
  })),
  // Start again, where the layout brings it under a finger that taps
  // again where OK was (with the keyboard up), leaves no run: it takes a
  // tap only once it has been still there for 1.5 s, and then it does.
  ...[
    ["320 × 568 with the keyboard up (320 × 300)", { width: 320, height: 300 }, 900],
    ["320 × 568 with the keyboard up (320 × 300)", { width: 320, height: 300 }, 1400],
    ["740 × 160: landscape with the keyboard up", { width: 740, height: 160 }, 900],
    ["740 × 160: landscape with the keyboard up", { width: 740, height: 160 }, 1400],
  ].map(([screen, viewport, later]) => ({
    habit: `240 typed and OK tapped, then a second tap where OK was, ${later} ms later, on ${screen}`,
    viewport,
    steps: ["type 240", "tap #ok", `retap ${later}`, "wait 300"],
    follows: "the run is not left, whatever has come there; a tap on Start again once it has been still for a moment starts a new run",
    check: async (page) => {
      await waitForProgram(page);
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 0);
      assert.equal((await echoes(page))[0], "240\n");
      if (viewport.width !== 320) return;
      assert.deepEqual(await echoes(page), ["240\n"]);
      await act(page, "wait 500");
      await act(page, "tap #restart");
      await act(page, "answer");
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 1);
    },
  })),
  // A scroll moves the buttons on the screen, and they are still again once
  // it stops: the first tap a second later counts.
  ...[
    ["Copy", "#copy", async (page) => {
      await page.waitForFunction(() => document.querySelector("#end").textContent === "The run is copied, as text.", { timeout: 5000 });
    }],
    ["Start again", "#again", async (page) => {
      await act(page, "answer");
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 1);
    }],
    ["Change PHYSICS", '::-p-aria([name="Change PHYSICS, B3"][role="button"])', async (page) => {
      await page.waitForFunction(() => document.querySelector("#answer").value === "B3", { timeout: 60000 });
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 1);
    }],
  ].map(([name, selector, check]) => ({
    habit: `the page scrolled at the end, on 360 × 740, then one tap on ${name} a second later`,
    viewport: { width: 360, height: 740 },
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3", "key Escape",
      "pause 4", "key Escape", "pause 5", "key Escape", "ended", "wait 1000", "swipe #total -150", "scrolled", `tap ${selector}`],
    follows: `the tap counts: ${name} does what it says`,
    check,
  })),
  {
    habit: "the answers opened at CHEMISTRY on 360 × 400 (the keyboard up), the page scrolled, then one tap on C4 a second later",
    viewport: { width: 360, height: 400 },
    steps: ["paste 240 S A1 B2 B3", "answer", "tap #show-answers", "wait 500", 'swipe [role="group"] -100', "scrolled", "choose C4", "answer"],
    follows: "the tap counts: C4 answers CHEMISTRY",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3\n", "C4\n"]);
      assert.ok((await programText(page)).endsWith("CHEMISTRY: BIOLOGY: "));
    },
  },
  // (Composed, the 0 goes where the 6, selected as the second pause came,
  // was: the page puts the caret after it first.)
  ...[["", "type"], [" composed", "compose"]].map(([how, step]) => ({
    habit: `6 typed at the first pause, 0${how} at the second, Enter at the third, Enter at POST UTME SCORE`,
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "type 6", "pause 2", `${step} 0`, "pause 3", "key Enter", "answer",
      "quick key Enter", "wait 300"],
    follows: "the keys are kept in order, 60, and held with a word that they were typed at pauses; Enter once it is read hands 60 over",
    check: async (page) => {
      assert.equal(await field(page), "60");
      assert.match(await alert(page), /^“60” was typed at the pauses/);
      assert.equal((await echoes(page)).length, 1);
      await act(page, "key Enter");
      await finish(page);
      assert.deepEqual((await echoes(page)).slice(-1), ["60\n"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  })),
  {
    habit: "250, Enter, then at once Backspace and 9, while the check of 250 runs (slowed)",
    steps: ["answer", "slowcheck 1500", "type 250", "quick soft Enter", "busy", "soft Backspace", "type 9", "wait 3000", "answer"],
    follows: "250 goes to the program as it was entered; what was typed after it stays in the field: 9",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["250\n"]);
      assert.equal(await field(page), "9");
    },
  },
  {
    habit: "240, S and A1, each with Enter, typed while a check runs (slowed), then Ctrl+D",
    steps: ["answer", "slowcheck 1500", "type 240", "quick soft Enter", "busy", "type S", "quick soft Enter", "type A1",
      "quick soft Enter", "quick key Control+KeyD", "exited"],
    follows: "each line answers its own question, in order, and then the input ends: nothing is glued",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n"]);
      assert.ok((await programText(page)).includes("MATHEMATICS: ENGLISH LANGUAGE: \nNo readable answer."), await programText(page));
      assert.equal(await exitStatus(page), 1);
    },
  },
  // Typed input in other orders (the model of it, web/typing.js, is tried
  // with random orders in typing.test.mjs; these rows are the same orders
  // made with the keyboard, the field and the buttons of a phone).
  {
    habit: "2 40 held at JAMB SCORE, then, once the warning is read, Ctrl+D, Enter and Enter",
    steps: ["answer", "type 2 40", "key Enter", "answer", "wait 1100", "quick key Control+KeyD", "soft Enter", "soft Enter",
      "answer"],
    follows: "Ctrl+D hands 2 40 over as it is, in its place, its warning gone; the Enters after it add no answer: the stream question waits",
    check: async (page) => {
      assert.deepEqual((await echoes(page)).filter((echo) => echo !== "\n"), ["2 40\n"]);
      assert.equal(await field(page), "");
      assert.equal(await alert(page), "");
      assert.ok((await programText(page)).endsWith("Enter S for Science, C for Commercial: "));
    },
  },
  {
    habit: "A 1 and B2, each with Enter, while the check of A 1 runs (slowed); A 1 is held; erased; Enter; then a tap on A1",
    steps: ["paste 240 S", "answer", "slowcheck 3000", "type A 1", "quick soft Enter", "busy", "type B2", "quick soft Enter",
      "answer", "quick soft Backspace", "quick soft Enter", "answer"],
    follows: "A 1 erased is gone, and B2 goes after its check, to MATHEMATICS; the tap on A1 then answers ENGLISH LANGUAGE: nothing stalls",
    check: async (page) => {
      // (The Enter adds a blank line where the check of B2 was over first.)
      const answers = async () => (await echoes(page)).filter((echo) => echo !== "\n");
      assert.deepEqual(await answers(), ["240 S\n", "B2\n"]);
      assert.ok((await programText(page)).endsWith("MATHEMATICS: ENGLISH LANGUAGE: "));
      await act(page, "choose A1");
      await act(page, "answer");
      assert.deepEqual(await answers(), ["240 S\n", "B2\n", "A1\n"]);
      assert.ok((await programText(page)).endsWith("ENGLISH LANGUAGE: PHYSICS: "));
    },
  },
  {
    habit: "A 1 and B2, each with Enter, while the check of A 1 runs (slowed); A 1 is held; Ctrl+D once its warning is read; then C4 and Enter",
    steps: ["paste 240 S", "answer", "slowcheck 3000", "type A 1", "quick soft Enter", "busy", "type B2", "quick soft Enter",
      "answer", "wait 1100", "quick key Control+KeyD", "type C4", "quick soft Enter", "answer"],
    follows: "the program gets A 1, B2, C4, in the order they were entered, B2 and C4 each checked where it lands",
    check: async (page) => {
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["240 S\n", "A 1\n", "B2\n", "C4\n"]);
      assert.ok((await programText(page)).endsWith("PHYSICS: CHEMISTRY: BIOLOGY: "));
    },
  },
  {
    habit: "2 40 and Enter (the check slowed), S A1 typed meanwhile, 2 40 held; 2 50 over it and Enter, held too; then 250",
    steps: ["answer", "slowcheck 3000", "type 2 40", "quick soft Enter", "busy", "type S A1", "answer", "type 2 50",
      "quick soft Enter", "answer"],
    follows: "S A1, typed meanwhile, is promised back at each hold, and comes back into the field once 250 has gone",
    check: async (page) => {
      assert.equal(await field(page), "2 50");
      assert.match(await alert(page), /“S A1”, typed meanwhile, comes back once it has gone\.$/);
      await act(page, "type 250");
      await act(page, "quick soft Enter");
      await act(page, "answer");
      assert.deepEqual(await echoes(page), ["250\n"]);
      assert.equal(await field(page), "S A1");
      assert.equal(await alert(page), "");
    },
  },
  {
    habit: "2, Ctrl+D, 40 and Enter (one answer, 240), the rest to the end; Start again, and Answer again as before",
    steps: ["answer", "type 2", "quick key Control+KeyD", "type 40", "key Enter", "answer", "key Enter",
      "paste S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3", "key Escape", "pause 4",
      "key Escape", "pause 5", "key Escape", "ended", "wait 900", "tap #again", "answer"],
    follows: "the offer is the answers by question, 240 first; one tap gives them again, the pauses passing by themselves: TOTAL COMPOSITE: 64",
    check: async (page) => {
      assert.equal(await page.$eval("#redo", (button) => button.checkVisibility() && button.textContent),
        "Answer again as before: 240 · S · A1 · B2 · B3 · C4 · A1 · 60");
      await act(page, "tap #redo");
      await act(page, "ended");
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  },
  {
    habit: "abc, 240 and S pasted at once (the run ends at abc); Start again, and Answer again as before",
    steps: ['insert "abc\\n240\\nS\\n"', "ended", "wait 900", "tap #again", "answer"],
    follows: "abc, which ended the run, is offered to correct: the tap puts it in the field, selected, and nothing goes",
    check: async (page) => {
      assert.equal(await page.$eval("#redo", (button) => button.textContent), "Answer again as before: abc to correct");
      await act(page, "tap #redo");
      await act(page, "answer");
      assert.equal(await field(page), "abc");
      assert.equal(await selected(page), "abc");
      assert.equal(await page.$$eval(".answer", (shown) => shown.filter((answer) => !answer.closest(".earlier")).length), 0);
      await act(page, "type 240");
      await act(page, "key Enter");
      await act(page, "answer");
      assert.ok((await programText(page)).endsWith("Enter S for Science, C for Commercial: "));
    },
  },
  {
    habit: "240 S, then A, Ctrl+D, and a tap on B2",
    steps: ["paste 240 S", "answer", "type A", "quick key Control+KeyD", "answer", "choose B2", "answer"],
    follows: "the tap is not joined to A: a word says so, and MATHEMATICS still waits for the rest of A",
    check: async (page) => {
      assert.match(await alert(page), /^“B2” was not taken: it would join what Ctrl\+D handed over without a line end\./);
      assert.deepEqual(await echoes(page), ["240 S\n", "A"]);
      assert.ok((await programText(page)).endsWith("Commercial: MATHEMATICS: "));
    },
  },
  {
    habit: "61 typed and held at POST UTME SCORE, then, after a rest, 60 typed",
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "key Enter", "pause 2", "key Enter", "pause 3", "key Enter", "answer",
      "type 61", "key Enter", "wait 1100", "type 60"],
    follows: "the held line is selected, so 60 replaces it; one Enter hands 60 over",
    check: async (page) => {
      assert.equal(await field(page), "60");
      await act(page, "quick key Enter");
      await finish(page);
      assert.deepEqual((await echoes(page)).slice(-1), ["60\n"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  },
  // A hurried thumb (every line of these a fault once): typing on over a
  // held line without a rest, Change with a line held or half typed, taps
  // deliberately soon after a button came or after the last.
  {
    habit: "everything typed at once, a key every 150 ms, without looking: 2 40, Enter, S, Enter, A1, Enter, … 60, Enter",
    steps: ["answer", `apart 150 ${keysOf(["2 40", "S", "A1", "B2", "B3", "C4", "A1", "60"])}`, "answer", "wait 1100"],
    follows: "2 40 is held, and nothing typed on takes its place: the lines wait behind it, named in order; 240 over it, and TOTAL COMPOSITE: 64",
    check: async (page) => {
      assert.deepEqual(await echoes(page), []);
      assert.equal(await field(page), "2 40");
      assert.equal(await selected(page), "2 40");
      assert.match(await alert(page), /^JAMB SCORE would be 2, .* Typed after it, waiting their turn: “S”, “A1”, “B2”, “B3”, “C4”, “A1”, “60”\.$/);
      await act(page, "type 240");
      await act(page, "quick soft Enter");
      await finish(page);
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n", "B3\n", "C4\n", "A1\n", "60\n"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  },
  {
    habit: "240 S A1 B2 pasted; then, a key every 150 ms, B3, Enter, B, Enter (no grade), C4, Enter, A1, Enter, 60, Enter",
    steps: ["paste 240 S A1 B2", "answer", `apart 150 ${keysOf(["B3", "B", "C4", "A1", "60"])}`, "answer", "wait 1100"],
    follows: "B is held at CHEMISTRY, the lines after it waiting behind it in order; B erased, they answer their own questions: TOTAL COMPOSITE: 64",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240 S A1 B2\n", "B3\n"]);
      assert.equal(await selected(page), "B");
      assert.match(await alert(page), /CHEMISTRY would count 0\..* Typed after it, waiting their turn: “C4”, “A1”, “60”\.$/);
      await act(page, "quick soft Backspace");
      await finish(page);
      assert.deepEqual(await echoes(page), ["240 S A1 B2\n", "B3\n", "C4\n", "A1\n", "60\n"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  },
  ...[
    ["61 typed and held", ["type 61", "key Enter", "answer"], "61", "type 250", "61 comes back at POST UTME SCORE, held again"],
    ["1 typed (no Enter)", ["type 1"], "1", "type 250", "1 comes back into the field at POST UTME SCORE"],
  ].map(([what, typed, kept]) => ({
    habit: `${what} at POST UTME SCORE, then Change of JAMB SCORE`,
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "key Enter", "pause 2", "key Enter", "pause 3", "key Enter", "answer",
      ...typed, "tap #show-answers", 'tap ::-p-aria([name="Change JAMB SCORE, 240"][role="button"])', "answer"],
    follows: `the field holds 240, selected, and ${kept} waits for POST UTME SCORE, named; 250 answers JAMB SCORE, and ${kept} comes back there`,
    check: async (page) => {
      const answers = () => page.$$eval(".answer", (shown) => shown.filter((answer) => !answer.closest(".earlier")).map((answer) => answer.textContent));
      assert.equal(await field(page), "240");
      assert.equal(await selected(page), "240");
      assert.deepEqual(await answers(), []);
      assert.match(await alert(page), new RegExp(`^“${kept}” waits for POST UTME SCORE\\.$`));
      await act(page, "type 250");
      await act(page, "key Enter");
      await act(page, "answer");
      assert.ok((await programText(page)).endsWith("POST UTME SCORE: "));
      assert.equal((await answers())[0], "250\n");
      assert.equal(await field(page), kept);
      assert.doesNotMatch(await alert(page), /waits for/);
    },
  })),
  {
    habit: "S tapped, then, 0.35 s later, the grade that came where S was, then A1, B2, B3, C4 and A1",
    steps: ["paste 240", "answer", "choose S", "retap 350", "answer"],
    follows: "the grade that had just come under the finger is not taken, and says so at once; the next taps answer their own questions",
    check: async (page) => {
      assert.match(await alert(page), /^“[A-F]\d” was not taken: it had just appeared there\. Tap it again\.$/);
      assert.deepEqual(await echoes(page), ["240\n", "S\n"]);
      for (const grade of ["A1", "B2", "B3", "C4", "A1"]) await act(page, `choose ${grade}`);
      await act(page, "pause 1");
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n", "B3\n", "C4\n", "A1\n"]);
    },
  },
  {
    habit: "S tapped, then A1 tapped 0.65 s after it came",
    steps: ["paste 240", "answer", "choose S", "answer", "wait 650", "quick choose A1", "answer"],
    follows: "A1 is taken: MATHEMATICS A1",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n"]);
      assert.ok((await programText(page)).endsWith("MATHEMATICS: ENGLISH LANGUAGE: "));
    },
  },
  {
    habit: "A1 tapped twice, 0.37 s apart, for MATHEMATICS and ENGLISH LANGUAGE",
    steps: ["paste 240 S", "answer", "choose A1", "retap 370", "answer"],
    follows: "both are taken: no double tap",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240 S\n", "A1\n", "A1\n"]);
      assert.ok((await programText(page)).endsWith("ENGLISH LANGUAGE: PHYSICS: "));
    },
  },
  {
    habit: "A typed at MATHEMATICS (no Enter), then A1 tapped",
    steps: ["paste 240 S", "answer", "type A", "choose A1", "answer"],
    follows: "A1 answers MATHEMATICS and the field is empty, a word saying that the A was left for it",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240 S\n", "A1\n"]);
      assert.equal(await field(page), "");
      assert.match(await alert(page), /^“A” was left for “A1”\.$/);
    },
  },
  {
    habit: "240, Ctrl+D (no line end) at JAMB SCORE, then A 1 and Enter",
    steps: ["answer", "type 240", "quick key Control+KeyD", "answer", "type A 1", "key Enter", "answer"],
    follows: "A 1 is held: it lands on the stream question, which rejects A",
    check: async (page) => {
      assert.match(await alert(page), /^The stream question: the program would read A, say “Invalid input\. Try Again!” and ask again\./);
      assert.deepEqual(await echoes(page), ["240"]);
    },
  },
  {
    habit: "350 C A1 A1 A1 A1 A1 A1 B2 98 pasted, to the end",
    steps: ["paste 350 C A1 A1 A1 A1 A1 A1 B2 98", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3",
      "key Escape", "pause 4", "key Escape", "pause 5", "key Escape", "ended"],
    follows: "the result's parts are the program's own figures: post-UTME 29.4, 0.3 × 98",
    check: async (page) => {
      assert.ok((await programText(page)).endsWith("CURRENT COMPOSITE is 71.0833%\n\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 100.483\n\n"));
      await page.waitForFunction(() => document.querySelector("#parts").checkVisibility(), { timeout: 60000 });
      assert.equal(await page.$eval("#parts", (shown) => shown.textContent), "Parts: UTME 43.75 + O'level 27.3333 + post-UTME 29.4");
    },
  },
  {
    habit: "well-formed answers typed one by one, and a line typed ahead",
    steps: ["type 240", "key Enter", "type c", "key Enter", "type a1", "key Enter", "type F9", "key Enter",
      "type 0", "key Enter", "type B2 b3 C4 c5", "key Enter", "pause 1", "key Enter", "pause 2", "key Enter",
      "pause 3", "key Enter", "type 60", "key Enter"],
    follows: "no alert ever; the commercial run ends with its total",
    check: async (page) => {
      await finish(page);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 61.3333\n\n"), await programText(page));
      assert.deepEqual(await page.evaluate(() => window.alerts), []);
      const again = await profiles[page.touch ? "phone" : "desktop"]();
      await act(again, "answer");
      await again.evaluate(watchAlerts);
      for (const step of ["type 240 S A1 B2 B3 C4 A1 60", "key Enter", "pause 1"]) await act(again, step);
      assert.deepEqual(await again.evaluate(() => window.alerts), []);
      await again.close();
    },
  },
  {
    habit: "the worked example answered by the buttons under the field, where it has them",
    steps: ["answer"],
    follows: "the keyboard the field asks for and the buttons fit each question; the hint names Ctrl+D only on the desktop",
    check: async (page) => {
      const seen = () => page.evaluate(() => {
        const group = document.querySelector('[role="group"]');
        return {
          inputMode: document.querySelector("#answer").inputMode,
          buttons: group.checkVisibility() ? [...group.querySelectorAll("button")].map((button) => button.textContent) : [],
          small: [...group.querySelectorAll("button")].filter((button) => button.getBoundingClientRect().height < 48).length,
        };
      });
      assert.deepEqual(await seen(), { inputMode: "decimal", buttons: [], small: 0 });
      const hint = await page.$eval("#answer", (answer) => answer.getAttribute("aria-describedby"))
        .then((id) => page.$eval(`#${id}`, (shown) => shown.textContent));
      assert.equal(/Ctrl\+D/.test(hint), !page.touch, hint);
      await act(page, "paste 240");
      await act(page, "answer");
      assert.deepEqual(await seen(), { inputMode: "text", buttons: ["S", "C"], small: 0 });
      await act(page, "choose S");
      const codes = ["A1", "B2", "B3", "C4", "C5", "C6", "D7", "E8", "F9"];
      for (const grade of ["A1", "B2", "B3", "C4", "A1"]) {
        await act(page, "answer");
        assert.deepEqual(await seen(), { inputMode: "text", buttons: codes, small: 0 });
        await act(page, `choose ${grade}`);
      }
      for (const pause of [1, 2, 3]) {
        await act(page, `pause ${pause}`);
        assert.deepEqual((await seen()).buttons, []);
        await act(page, "key Escape");
      }
      await act(page, "answer");
      assert.deepEqual(await seen(), { inputMode: "numeric", buttons: [], small: 0 });
      await act(page, "type 60");
      await act(page, "key Enter");
      await finish(page);
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n", "B3\n", "C4\n", "A1\n", "60\n"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
    },
  },
  ...[
    ["Enter pressed twice at the last pause", ["key Enter", "key Enter"]],
    ["a double tap on Continue at the last pause", ["doubletap #continue"]],
    ["a double tap low on the screen at the last pause", ["doubletap 180 700"]],
    ["Enter, Space, a tap on the console and typing after the end", ["key Escape", "ended", "key Enter", "key Space",
      'tap [role="log"]', "type 240", "key Enter"]],
  ].map(([habit, last]) => ({
    habit,
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3",
      "key Escape", "pause 4", "key Escape", "pause 5", ...last],
    follows: "the result stays: TOTAL COMPOSITE marked out with its three parts; Start again has not the focus",
    check: async (page) => {
      await act(page, "ended");
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await act(page, "ended");
      assert.equal(await exitStatus(page), 0);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 0);
      const seen = await page.evaluate(() => ({
        focus: document.activeElement.textContent,
        total: [...document.querySelectorAll("p")].find((shown) => shown.checkVisibility() && /^TOTAL COMPOSITE/.test(shown.textContent))?.textContent,
        parts: [...document.querySelectorAll("p")].find((shown) => shown.checkVisibility() && /UTME 30 \+ O'level 16 \+ post-UTME 18/.test(shown.textContent)) !== undefined,
      }));
      assert.notEqual(seen.focus, "Start again");
      assert.equal(seen.total, "TOTAL COMPOSITE: 64");
      assert.ok(seen.parts);
    },
  })),
  ...[
    ["360 × 740", undefined],
    ["320 × 568", { width: 320, height: 568 }],
  ].map(([screen, viewport]) => ({
    habit: `a double tap on S, then on A1, on ${screen}`,
    viewport,
    steps: ["paste 240", "answer", "doubletap S", "wait 300", "answer"],
    follows: "S answers the stream question once, A1 MATHEMATICS once, and a tap a moment later the next; the field keeps the focus",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240\n", "S\n"]);
      assert.ok((await programText(page)).endsWith("Commercial: MATHEMATICS: "));
      assert.equal(await focused(page), "answer");
      for (const step of ["doubletap A1", "wait 300", "answer"]) await act(page, step);
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n"]);
      assert.ok((await programText(page)).endsWith("MATHEMATICS: ENGLISH LANGUAGE: "));
      for (const step of ["choose B2", "answer"]) await act(page, step);
      assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n"]);
      assert.equal(await focused(page), "answer");
    },
  })),
  {
    habit: "a double tap on the last grade, then on Continue",
    steps: ["paste 240 S A1 B2 B3 C4", "answer", "tap #answer", "doubletap A1", "wait 300", "pause 1"],
    follows: "A1 answers BIOLOGY once and the first pause waits; Continue then ends one pause; the field keeps the focus",
    check: async (page) => {
      assert.deepEqual(await echoes(page), ["240 S A1 B2 B3 C4\n", "A1\n"]);
      assert.equal(await focused(page), "answer");
      for (const step of ["doubletap #continue", "wait 300", "pause 2"]) await act(page, step);
      assert.equal(await focused(page), "answer");
    },
  },
  {
    habit: "a double tap on Start again after a run that ended on an unreadable answer",
    steps: ["paste 240 S A1 B2 B3 C4 A1", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3", "key Escape",
      "answer", "type sixty", "key Enter", "key Enter", "ended", "wait 900", "doubletap #again", "wait 300", "answer"],
    follows: "one new run, waiting at JAMB SCORE with nothing handed over and the offer to answer again in sight",
    check: async (page) => {
      assert.equal(await page.$$eval(".earlier", (earlier) => earlier.length), 1);
      assert.equal(await page.$$eval(".answer", (shown) => shown.filter((answer) => !answer.closest(".earlier")).length), 0);
      assert.ok(await page.$eval("#redo", (button) => button.checkVisibility()));
      assert.equal(await focused(page), "answer");
    },
  },
  {
    habit: "Copy, Share and Start again at the end, once it has settled",
    steps: ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape", "pause 3",
      "key Escape", "pause 4", "key Escape", "pause 5", "key Escape", "ended"],
    follows: "the result, then the run's text, on the clipboard and shared; a new run starts below the old one, which stays",
    check: async (page) => {
      const shown = await page.$eval('[role="log"]', (log) => log.textContent);
      await act(page, "tap #copy");
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.ok(copied.startsWith("TOTAL COMPOSITE: 64\n") && copied.endsWith(`\n\n${shown}`), copied);
      assert.ok(shown.endsWith("TOTAL COMPOSITE: 64\n\nPress any key to continue . . . \n"));
      assert.equal(await page.$eval("#share", (button) => button.hidden), true);
      await act(page, "wait 900");
      await act(page, "tap #again");
      await act(page, "answer");
      assert.equal(await page.$eval(".earlier", (earlier) => earlier.textContent), shown);
      assert.equal(await programText(page), "\t\t***KELVORAN\n\t\tTallimark v1.0.0\n\t\tBrought to you  by www.kelvoran.example\n\n\nJAMB SCORE: ");
      assert.equal(await page.evaluate(() => document.activeElement.id), "answer");
      // Where the browser shares, the run goes to what the person chooses.
      await page.evaluate(() => { navigator.share = async (data) => { window.shared = data; }; });
      await finish(page, ["240 S A1 B2 B3 C4 A1 60"]);
      await act(page, "tap #share");
      assert.ok((await page.evaluate(() => window.shared.text)).endsWith("TOTAL COMPOSITE: 64\n\nPress any key to continue . . . \n"));
    },
  },
  {
    habit: "sixty at POST UTME SCORE handed over with a second Enter, then Start again",
    steps: ["type 240", "key Enter", "type S", "key Enter", "type A1 B2 B3 C4 A1", "key Enter", "pause 1", "key Escape",
      "pause 2", "key Escape", "pause 3", "key Escape", "type sixty", "key Enter", "key Enter", "ended", "wait 900",
      "tap #again", "answer"],
    follows: "the new run offers the answers by question, sixty to correct; one tap gives them again and puts sixty in the field, selected",
    check: async (page) => {
      const offer = await page.$eval("#redo", (button) => button.checkVisibility() && button.textContent);
      assert.equal(offer, "Answer again as before: 240 · S · A1 · B2 · B3 · C4 · A1 · sixty to correct");
      await act(page, "tap #redo");
      await act(page, "answer");
      assert.equal(await selected(page), "sixty");
      await finish(page, ["60"]);
      assert.ok((await programText(page)).endsWith("TOTAL COMPOSITE: 64\n\n"));
      assert.equal(await page.$eval("#redo", (button) => button.checkVisibility()), false);
    },
  },
  ...[
    ["a reload at the first question, before any answer", [], []],
    ["a reload mid-run", ["type 240", "key Enter", "answer"], ["beforeunload"]],
    ["a reload after the end", ["paste 240 S A1 B2 B3 C4 A1 60", "pause 1", "key Escape", "pause 2", "key Escape",
      "pause 3", "key Escape", "pause 4", "key Escape", "pause 5", "key Escape", "ended"], []],
  ].map(([habit, steps, asked]) => ({
    habit,
    steps,
    follows: asked.length ? "the browser asks before leaving" : "the page goes without a question",
    check: async (page) => {
      const dialogs = [];
      page.on("dialog", (dialog) => {
        dialogs.push(dialog.type());
        dialog.accept();
      });
      await page.reload();
      assert.deepEqual(dialogs, asked);
    },
  })),
  ...[
    ["320 × 568", { width: 320, height: 568 }],
    ["740 × 360, a phone turned to landscape", { width: 740, height: 360 }],
    ["320 × 300: 320 × 568 with the on-screen keyboard up", { width: 320, height: 300 }],
    ["740 × 170: landscape with the on-screen keyboard up", { width: 740, height: 170 }],
    ["640 × 400: a desktop of 1280 × 800 at 200 % zoom", { width: 640, height: 400 }],
  ].map(([screen, viewport]) => ({
    habit: `the worked example answered on ${screen}`,
    viewport,
    steps: [],
    follows: "at every question its line is in sight, just above the field, with no sideways scroll",
    check: async (page) => {
      const answers = ["240", "S", "A1", "B2", "B3", "C4", "A1", "61", "60"];
      while (answers.length > 0) {
        const state = await waitForProgram(page);
        if (state === "key") {
          await page.keyboard.press("Escape");
          continue;
        }
        await questionInSight(page, answers[0]);
        if (answers[0] === "A1" && answers.length === 7) {
          await page.screenshot({ path: path.join(buildDir, `habit-${page.touch ? "phone" : "desktop"}-${viewport.width}x${viewport.height}.png`) });
        }
        await act(page, `paste ${answers.shift()}`);
      }
      await finish(page);
      assert.equal(await exitStatus(page), 0);
    },
  })),
  ...[[320, 300], [360, 300]].map(([width, height]) => ({
    habit: `A 1 typed at MATHEMATICS on ${width} × ${height} (a phone with the keyboard up), and Enter`,
    viewport: { width, height },
    steps: ["paste 240 S", "answer", "type A 1", "key Enter"],
    follows: "the field, the warning's first line and the grades A1 to C6 are in sight together, each 44 px or more",
    check: async (page) => {
      assert.match(await alert(page), /“A” is not a grade code/);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await page.screenshot({ path: path.join(buildDir, `habit-grades-${page.touch ? "phone" : "desktop"}-${width}x${height}.png`) });
      const seen = await page.evaluate(() => {
        const bottom = window.visualViewport.height;
        const inSight = (box) => box.top >= 0 && box.bottom <= bottom && box.left >= 0 && box.right <= window.innerWidth;
        const warning = document.querySelector('[role="alert"]');
        const range = document.createRange();
        range.setStart(warning.firstChild.firstChild, 0);
        range.setEnd(warning.firstChild.firstChild, 1);
        const grades = [...document.querySelectorAll('[role="group"] button')].filter((button) => /^(A1|B2|B3|C4|C5|C6)$/.test(button.textContent));
        return {
          field: inSight(document.querySelector("#answer").getBoundingClientRect()),
          warning: inSight(range.getBoundingClientRect()),
          grades: grades.filter((button) => {
            const box = button.getBoundingClientRect();
            return inSight(box) && box.width >= 44 && box.height >= 44;
          }).map((button) => button.textContent),
        };
      });
      assert.deepEqual(seen, { field: true, warning: true, grades: ["A1", "B2", "B3", "C4", "C5", "C6"] });
    },
  })),
  ...[
    ["360 × 740", { width: 360, height: 740 }],
    ["320 × 568", { width: 320, height: 568 }],
    ["740 × 160: landscape with the on-screen keyboard up", { width: 740, height: 160 }],
    ["568 × 140: a smaller phone in landscape with the on-screen keyboard up", { width: 568, height: 140 }],
    ["180 × 370: 360 × 740 at 200 % zoom", { width: 180, height: 370 }],
    ["640 × 400: 1280 × 800 at 200 % zoom", { width: 640, height: 400 }],
  ].map(([screen, viewport]) => ({
    habit: `A 1 typed at MATHEMATICS on ${screen}, and Enter`,
    viewport,
    steps: ["paste 240 S", "answer", "type A 1", "key Enter"],
    follows: "the warning in sight, whole, above the field, with the question's line and the field's label",
    check: async (page) => {
      assert.match(await alert(page), /“A” is not a grade code/);
      await page.screenshot({ path: path.join(buildDir, `habit-warning-${page.touch ? "phone" : "desktop"}-${viewport.width}x${viewport.height}.png`) });
      await questionInSight(page, screen, true);
    },
  })),
  {
    habit: "the phone turned mid-answer, and turned back",
    steps: ["paste 240", "answer", "type S"],
    follows: "the question stays in sight above the field, and the answer typed so far in it",
    check: async (page) => {
      for (const [width, height] of [[740, 360], [360, 740], [740, 170], [360, 400]]) {
        await page.setViewport({ width, height, ...(page.touch ? { isMobile: true, hasTouch: true, deviceScaleFactor: 2 } : {}) });
        await questionInSight(page, `S at ${width} × ${height}`);
        assert.equal(await field(page), "S");
      }
    },
  },
];

// The line being answered (the last of the program's text) is inside the
// console's box, above the field; the field is on screen; nothing is wider
// than the screen. With `warned`, the warning and the field's label are on
// screen too, whole, and the warning above the field.
async function questionInSight(page, what, warned = false) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const seen = await page.evaluate(() => {
    const log = document.querySelector('[role="log"]');
    const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
    let last = null;
    for (let text; (text = walker.nextNode());) {
      if (!text.parentElement.closest(".answer, .pause, .earlier") && /\S/.test(text.data)) last = text;
    }
    const at = last.data.trimEnd().length - 1;
    const range = document.createRange();
    range.setStart(last, at);
    range.setEnd(last, at + 1);
    const line = range.getBoundingClientRect();
    const box = log.getBoundingClientRect();
    const field = document.querySelector("#answer").getBoundingClientRect();
    const height = window.visualViewport.height;
    const onScreen = (element) => {
      const shown = element.getBoundingClientRect();
      return shown.height > 0 && shown.top >= 0 && shown.bottom <= height && shown.left >= 0 && shown.right <= window.innerWidth;
    };
    return {
      line: [line.top, line.bottom],
      console: [box.top, box.bottom],
      field: [field.top, field.bottom],
      height,
      inConsole: line.top >= box.top - 1 && line.bottom <= box.bottom + 1,
      aboveField: line.bottom <= field.top,
      fieldOnScreen: field.top >= 0 && field.bottom <= height,
      sideways: document.documentElement.scrollWidth > window.innerWidth,
      warning: onScreen(document.querySelector('[role="alert"]')),
      label: onScreen(document.querySelector("#answer").labels[0]),
      warningAboveField: document.querySelector('[role="alert"]').getBoundingClientRect().bottom <= field.top,
    };
  });
  assert.ok(seen.inConsole && seen.aboveField && seen.fieldOnScreen && !seen.sideways, `${what}: ${JSON.stringify(seen)}`);
  if (warned) assert.ok(seen.warning && seen.label && seen.warningAboveField, `${what}: ${JSON.stringify(seen)}`);
}

// The alert once the page waits again (a typed line is checked in a moment).
async function alert(page) {
  await waitForProgram(page);
  return page.$eval('[role="alert"]', (shown) => shown.textContent);
}

// Every text the alert ever shows.
function watchAlerts() {
  window.alerts = [];
  const shown = document.querySelector('[role="alert"]');
  if (!shown) return;
  new MutationObserver(() => { if (shown.textContent) window.alerts.push(shown.textContent); })
    .observe(shown, { childList: true, characterData: true, subtree: true });
}

let row = 0;
for (const profile of Object.keys(profiles)) {
  for (const { habit, steps, follows, check, viewport } of habits) {
    if (!inLane(row++)) continue;
    test(`${profile}: ${habit}: ${follows}`, async () => {
      const page = await profiles[profile]();
      // A row that fails leaves no page behind to take the focus or the
      // processor from the rows after it.
      try {
        if (viewport) await page.setViewport({ ...viewport, ...(page.touch ? { isMobile: true, hasTouch: true } : {}) });
        assert.equal(await waitForProgram(page), "answer");
        await page.evaluate(() => {
          window.preventedKeys = [];
          window.addEventListener("keydown", (event) => {
            if (event.ctrlKey && event.key !== "Control") window.preventedKeys.push(event.defaultPrevented);
          });
        });
        await page.evaluate(watchAlerts);
        for (const step of steps) await act(page, step);
        await check(page);
        assert.deepEqual(page.problems, []);
      } finally {
        await page.close();
      }
    });
  }
}
