// The page on a phone, served over HTTP: readable at 360 CSS px without
// zooming and without sideways scroll, the answer field inside the screen
// and above an on-screen keyboard, large enough to tap, and free of
// capitals, corrections and suggestions; the worked example typed with
// Enter, its pauses ended by taps. A screenshot is left in the build folder.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import {
  browserAndServer, buildDir, exitStatus, phonePage, programText, readTranscript, typeAnswers, waitForProgram,
} from "./browser.mjs";

export const screenshot = path.join(buildDir, "phone.png");

const { browser, server } = await browserAndServer({ phone: true });

function layout(page) {
  return page.evaluate(() => {
    const field = document.querySelector("#answer");
    const box = field.getBoundingClientRect();
    const again = document.querySelector("#again");
    return {
      layoutWidth: window.innerWidth,
      pageWidth: document.documentElement.scrollWidth,
      field: { left: box.left, top: box.top, right: box.right, bottom: box.bottom, height: box.height },
      fieldFont: parseFloat(getComputedStyle(field).fontSize),
      consoleFont: parseFloat(getComputedStyle(document.querySelector('[role="log"]')).fontSize),
      attributes: ["autocapitalize", "autocomplete", "autocorrect", "spellcheck"]
        .map((name) => `${name}=${field.getAttribute(name)}`),
      againHeight: again.hidden ? null : again.getBoundingClientRect().height,
    };
  });
}

test("the worked example on a phone: typed with Enter, pauses ended by taps", async () => {
  const page = await phonePage(browser);
  await page.goto(server.url);
  assert.equal(await waitForProgram(page), "answer");

  const first = await layout(page);
  assert.equal(first.layoutWidth, 360);
  assert.ok(first.pageWidth <= 360, `the page is ${first.pageWidth} px wide`);
  assert.ok(first.field.left >= 0 && first.field.right <= 360 && first.field.top >= 0 && first.field.bottom <= 740,
            JSON.stringify(first.field));
  assert.ok(first.field.height >= 44, `the field is ${first.field.height} px high`);
  assert.ok(first.fieldFont >= 16 && first.consoleFont >= 16, JSON.stringify(first));
  assert.deepEqual(first.attributes, ["autocapitalize=off", "autocomplete=off", "autocorrect=off", "spellcheck=false"]);

  await page.tap("#answer");
  // A person's taps, a moment apart: two at one place within 400 ms are a
  // double tap, and end one pause only.
  let lastTap = 0;
  const tapConsole = async () => {
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, lastTap + 450 - Date.now())));
    await page.tap('[role="log"]');
    lastTap = Date.now();
  };
  await typeAnswers(page, readTranscript("worked_example", "in").split("\n").filter((l) => l !== ""), tapConsole, ["61"]);
  for (let pauses = 0; (await waitForProgram(page)) === "key"; ++pauses) {
    assert.ok(pauses < 5);
    await tapConsole();
  }
  assert.equal(await waitForProgram(page), "ended", JSON.stringify(await page.$eval('[role="log"]', (log) => log.textContent)));
  assert.equal(await programText(page), readTranscript("worked_example", "out"));
  assert.equal(await exitStatus(page), 0);

  const last = await layout(page);
  assert.ok(last.pageWidth <= 360, `the page is ${last.pageWidth} px wide`);
  assert.ok(last.field.bottom <= 740 && last.againHeight >= 44, JSON.stringify(last));
  await page.screenshot({ path: screenshot });

  // An on-screen keyboard takes the lower part of the screen: the page fits
  // itself to what is left, and the answer field stays in view.
  await page.setViewport({ width: 360, height: 400, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const withKeyboard = await layout(page);
  assert.ok(withKeyboard.field.top >= 0 && withKeyboard.field.bottom <= 400, JSON.stringify(withKeyboard.field));
  assert.ok(withKeyboard.pageWidth <= 360);
  assert.deepEqual(page.problems, []);
  await page.close();
});
