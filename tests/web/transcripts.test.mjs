// Every golden transcript through the page: its answers pasted at once,
// each pause ended with a key, Ctrl+D where the input ends. The program's
// text in the console equals the transcript's output byte for byte, and the
// console tells the run's exit status.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  exitStatus, finishRun, launchBrowser, openPage, paste, programText, readTranscript, transcriptCases, typeAnswers,
} from "./browser.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

for (const { name, status } of transcriptCases()) {
  test(`transcript ${name}`, async () => {
    const page = await openPage(browser);
    const answers = readTranscript(name, "in");
    if (answers !== "") await paste(page, answers);
    await finishRun(page);
    assert.equal(await programText(page), readTranscript(name, "out"));
    assert.equal(await exitStatus(page), status);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}

// Typed rather than pasted: each answer typed when its prompt waits, and
// handed over with Enter; each is echoed after its prompt. The odd 61 is
// held at the first Enter with a warning, and goes at the second.
test("the worked example typed line by line", async () => {
  const page = await openPage(browser);
  await typeAnswers(page, readTranscript("worked_example", "in").split("\n").filter((l) => l !== ""), undefined, ["61"]);
  await finishRun(page);
  assert.equal(await programText(page), readTranscript("worked_example", "out"));
  assert.equal(await exitStatus(page), 0);
  const echoes = await page.$$eval(".answer", (shown) => shown.map((answer) => answer.textContent));
  assert.deepEqual(echoes, ["240\n", "S\n", "A1\n", "B2\n", "B3\n", "C4\n", "A1\n", "61\n", "60\n"]);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The answer stream is the UTF-8 of the field's text: "é" at the stream
// question is two bytes, each an invalid stream of its own.
test("an answer's characters reach the program as UTF-8 bytes", async () => {
  const page = await openPage(browser);
  await paste(page, "240\né\nS A1 B2 B3 C4 A1 60\n");
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);
  const text = await programText(page);
  assert.equal(text.split("Invalid input. Try Again!").length - 1, 2, text);
  assert.ok(text.endsWith("TOTAL COMPOSITE: 64\n\n"), text);
  await page.close();
});
