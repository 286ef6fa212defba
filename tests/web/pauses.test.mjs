// The pauses: a key that types a character, Enter, Space or Escape ends
// one, and so does a tap; a modifier key alone does not. The key is never
// an answer handed over (a character stays in the field, to be seen), and
// answers typed ahead survive the pauses.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  exitStatus, finishRun, launchBrowser, openPage, paste, programText, readTranscript, typeAnswers, waitForProgram,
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
  // and never handed over.
  const echoes = await page.$$eval(".answer", (shown) => shown.map((answer) => answer.textContent));
  assert.deepEqual(echoes, ["240\n", "S\n", "A1 B2 B3 C4 A1 60\n"]);
  assert.equal(await page.$eval("#answer", (field) => field.value), "x");
  const pauses = await page.$$eval(".pause", (shown) => shown.map((pause) => pause.textContent));
  assert.deepEqual(pauses, Array(5).fill("Press any key to continue . . . \n"));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("a modifier key alone does not end a pause; an unfinished answer stays in the field across pauses", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, ["240 S A1 B2 B3 C4"]);
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, "A1\n6");
  assert.equal(await waitForProgram(page), "key");
  assert.equal(await page.$eval("#answer", (field) => field.value), "6");
  for (const modifier of ["Shift", "Control", "Alt", "Meta", "CapsLock"]) {
    await page.keyboard.press(modifier);
    assert.equal(await waitForProgram(page), "key", modifier);
    assert.equal(await pauseCount(page), 1);
  }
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

test("start again: a new run from the banner, by the keyboard alone", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, ["abc"]);
  // The first Enter only warned: abc is no number.
  assert.equal(await waitForProgram(page), "answer");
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
