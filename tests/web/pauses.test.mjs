// The pauses: a key that types a character, Enter, Space or Escape ends
// one, and so does a tap; a modifier key alone does not, nor do the keys
// that move or edit in the field, nor a scroll or a drag over the console.
// The key is never an answer handed over (a character stays in the field,
// to be seen, and is selected once another pause comes, so that what is
// typed next replaces it), and answers typed ahead survive the pauses.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  exitStatus, finishRun, launchBrowser, openPage, paste, programText, readingMilliseconds, readTranscript, typeAnswers, wait,
  waitForProgram,
} from "./browser.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

function pauseCount(page) {
  return page.$$eval(".pause", (pauses) => pauses.length);
}

test("a post-UTME score typed on the last grade's line survives the report's pauses, each ended by another key", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, ["240", "S", "A1 B2 B3 C4 A1 60"]);
  const keys = [
    () => page.keyboard.press("KeyX"),
    () => page.keyboard.press("Enter"),
    () => page.keyboard.press("Escape"),
    () => page.tap("[role=log]"),
    () => page.keyboard.press("Space"),
  ];
  for (const [index, endPause] of keys.entries()) {
    assert.equal(await waitForProgram(page), "key", `pause ${index + 1}`);
    assert.equal(await pauseCount(page), index + 1);
    await endPause();
  }
  assert.equal(await waitForProgram(page), "ended");
  assert.equal(await programText(page), readTranscript("typed_ahead_score", "out"));
  assert.equal(await exitStatus(page), 0);
  // Neither x nor Enter went to the answers; the x stays in the field, seen
  // and never handed over, and selected.
  const echoes = await page.$$eval(".answer", (shown) => shown.map((answer) => answer.textContent));
  assert.deepEqual(echoes, ["240\n", "S\n", "A1 B2 B3 C4 A1 60\n"]);
  assert.equal(await page.$eval("#answer", (field) => field.value), "x");
  assert.deepEqual(await page.$eval("#answer", (field) => [field.selectionStart, field.selectionEnd]), [0, 1]);
  const pauses = await page.$$eval(".pause", (shown) => shown.map((pause) => pause.textContent));
  assert.deepEqual(pauses, Array(5).fill("Press any key to continue . . . \n"));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("a modifier key, an arrow, a scroll or a drag over the console do not end a pause; an unfinished answer stays in the field across pauses", async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 480, height: 320 });
  await typeAnswers(page, ["240 S A1 B2 B3 C4"]);
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, "A1\n6");
  assert.equal(await waitForProgram(page), "key");
  assert.equal(await page.$eval("#answer", (field) => field.value), "6");
  const box = await (await page.$('[role="log"]')).boundingBox();
  const scroll = async () => {
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: -200 });
  };
  const drag = async () => {
    await page.mouse.move(box.x + 20, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 200, box.y + 60, { steps: 5 });
    await page.mouse.up();
  };
  for (const [name, action] of [
    ...["Shift", "Control", "Alt", "Meta", "CapsLock", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]
      .map((key) => [key, () => page.keyboard.press(key)]),
    ["a scroll of the console", scroll],
    ["a drag over the console", drag],
  ]) {
    await action();
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await waitForProgram(page), "key", name);
    assert.equal(await pauseCount(page), 1, name);
  }
  assert.ok(await page.$eval('[role="log"]', (log) => log.scrollHeight - log.scrollTop - log.clientHeight > 50));
  await page.focus("#answer");
  await page.keyboard.press("End");
  for (let pause = 1; pause <= 3; ++pause) {
    assert.equal(await waitForProgram(page), "key");
    await page.keyboard.press("Enter");
  }
  assert.equal(await waitForProgram(page), "answer");
  assert.equal(await page.$eval("#answer", (field) => field.value), "6");
  await page.keyboard.type("0");
  await page.keyboard.press("Enter");
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);
  const text = await programText(page);
  assert.ok(text.endsWith("\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: 64\n\n"), text);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("Backspace and Delete at a pause correct the field and end no pause, held or not", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, ["240 S A1 B2 B3 C4"]);
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, "A1\n6789");
  assert.equal(await waitForProgram(page), "key");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("Delete");
  assert.equal(await page.$eval("#answer", (field) => field.value), "67");
  for (let press = 0; press < 5; ++press) await page.keyboard.down("Backspace");
  await page.keyboard.up("Backspace");
  assert.equal(await page.$eval("#answer", (field) => field.value), "");
  assert.equal(await waitForProgram(page), "key");
  assert.equal(await pauseCount(page), 1);
  await page.keyboard.press("Enter");
  assert.equal(await waitForProgram(page), "key");
  assert.equal(await pauseCount(page), 2);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("start again: a new run from the banner, by the keyboard alone", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, ["abc"]);
  // The first Enter only warned: abc is no number.
  assert.equal(await waitForProgram(page), "answer");
  await wait(readingMilliseconds);
  await page.keyboard.press("Enter");
  assert.equal(await waitForProgram(page), "ended");
  assert.equal(await exitStatus(page), 1);
  // The result has the focus, and Start again is a few Tabs on, past Copy.
  for (let tabs = 0; tabs < 5 && !(await page.evaluate(() => document.activeElement.textContent === "Start again")); ++tabs) {
    await page.keyboard.press("Tab");
  }
  await page.keyboard.press("Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.equal(await exitStatus(page), null);
  assert.equal(await programText(page), readTranscript("empty_input", "out").split("\nNo readable")[0]);
  await page.close();
});
