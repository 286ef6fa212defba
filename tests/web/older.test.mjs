// The page in every browser that has WebAssembly at all (Chrome 57, Safari
// 11, Firefox 52, Edge 16), and what it says in those that cannot run it.
// Its scripts are in syntax those browsers read, the first in the oldest
// syntax of all, and its WebAssembly of the first version; without what browsers added since, the worked example
// runs all the same; with the policy read as a browser older than
// 'wasm-unsafe-eval' reads it, the program runs. Without WebAssembly,
// where the program is refused, and without JavaScript, the page says what
// the browser lacks, which browsers run it and how the composite is worked
// out by hand, with the answer field put away, for axe-core without fault.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import * as acorn from "acorn";
import {
  accessibilityViolations, buildDir, exitStatus, finishRun, launchBrowser, pagePath, pageUrl, paste, programText,
  readingMilliseconds, readTranscript, wait, waitForProgram,
} from "./browser.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Chrome 57 reads ES2017 but for one thing: a comma before a closing
// parenthesis, in a call or a function's parameters (from Chrome 58).
test("every script of the page in syntax that the oldest browsers with WebAssembly read", () => {
  const scripts = [...fs.readFileSync(pagePath, "utf8").matchAll(/<script>([\s\S]*?)<\/script>/g)]
    .map((found) => found[1]);
  assert.equal(scripts.length, 3);
  const names = ["the support check", "the program", "the page's script"];
  // The support check decides what to show in any browser that runs a script.
  assert.doesNotThrow(() => acorn.parse(scripts[0], { ecmaVersion: 3 }), names[0]);
  scripts.forEach((script, index) => {
    const tokens = [];
    try {
      acorn.parse(script, { ecmaVersion: 2017, sourceType: "script", onToken: tokens });
    } catch (error) {
      assert.fail(`${names[index]}: ${error.message}: ${JSON.stringify(script.slice(error.pos - 60, error.pos + 20))}`);
    }
    const comma = tokens.findIndex((token, at) =>
      token.type === acorn.tokTypes.comma && tokens[at + 1].type === acorn.tokTypes.parenR);
    assert.equal(comma, -1, comma < 0 ? "" : `${names[index]}: ${script.slice(tokens[comma].start - 60, tokens[comma].end + 1)}`);
  });
});

// Binaryen's validator (Emscripten's own) with every later feature off.
test("the program's WebAssembly of the format's first version, which every browser with WebAssembly runs", () => {
  const built = fs.readFileSync(pagePath, "utf8");
  // A character for each byte, its code less 32, modulo 256 (web/program.js).
  const program = built.match(/<script id="program" type="text\/plain">([^<]*)<\/script>/)[1];
  const file = path.join(buildDir, "program.wasm");
  fs.writeFileSync(file, Buffer.from([...program].map((character) => (character.codePointAt(0) - 32) & 255)));
  execFileSync(process.env.WASM_OPT || "wasm-opt", ["--mvp-features", file, "-o", os.devNull], { stdio: "pipe" });
});

// Opens the page as a browser would that lacks what `takeAway` takes away
// before the page's scripts run.
async function openWithout(takeAway, url = pageUrl) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(`page error: ${error.message}`));
  page.on("console", (message) => page.problems.push(`console ${message.type()}: ${message.text()}`));
  if (takeAway) await page.evaluateOnNewDocument(takeAway);
  await page.goto(url);
  return page;
}

// What the tests' Chromium has and the oldest browsers that run the page
// lack (or some of them: Edge before 79 has no TextEncoder).
function takeAwayNewer() {
  const newer = [
    [window, ["ResizeObserver", "visualViewport", "TextEncoder", "TextDecoder", "globalThis"]],
    [Element.prototype, ["append", "replaceChildren"]],
    [HTMLTextAreaElement.prototype, ["setRangeText"]],
    [HTMLElement.prototype, ["inputMode"]],
    [Navigator.prototype, ["clipboard", "share"]],
    [Promise.prototype, ["finally"]],
    [String.prototype, ["replaceAll"]],
    [Array.prototype, ["flat", "flatMap"]],
    [Object, ["fromEntries"]],
  ];
  window.notTakenAway = [];
  for (const [owner, names] of newer) {
    for (const name of names) {
      delete owner[name];
      if (name in owner) window.notTakenAway.push(name);
    }
  }
}

test("without what browsers added since the oldest that run the page, the worked example typed, and Copy", async () => {
  const page = await openWithout(takeAwayNewer);
  assert.equal(await waitForProgram(page), "answer");
  assert.deepEqual(await page.evaluate(() => window.notTakenAway), []);
  await page.keyboard.type("240");
  await page.keyboard.press("Enter");
  // Each byte of é (2) and 😀 (4) is an answer to the stream question that
  // the program rejects, before S.
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, "é😀S\n");
  assert.equal(await waitForProgram(page), "answer");
  await page.keyboard.type("A1 B2 B3 C4 A1");
  await page.keyboard.press("Enter");
  for (const pause of [1, 2]) {
    assert.equal(await waitForProgram(page), "key", `pause ${pause}`);
    await page.keyboard.press("Space");
  }
  // A character typed at a pause ends it and stays in the field.
  assert.equal(await waitForProgram(page), "key");
  await page.keyboard.type("6");
  assert.equal(await waitForProgram(page), "answer");
  await page.keyboard.type("1");
  assert.equal(await page.$eval("#answer", (answer) => answer.value), "61");
  // The odd 61 is held at the first Enter, with a warning; the second hands
  // it over as typed.
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector('[role="alert"]').textContent !== "");
  await wait(readingMilliseconds);
  await page.keyboard.press("Enter");
  assert.equal(await waitForProgram(page), "answer");
  await page.keyboard.type("60");
  await page.keyboard.press("Enter");
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);

  const prompt = "Enter S for Science, C for Commercial: ";
  const rejections = readTranscript("stream_rejections", "out");
  const first = rejections.indexOf(prompt) + prompt.length;
  const rejection = rejections.slice(first, rejections.indexOf(prompt, first) + prompt.length);
  assert.equal(await programText(page), readTranscript("worked_example", "out").replace(prompt, prompt + rejection.repeat(6)));

  await page.click("#copy");
  assert.match(await page.$eval('[role="status"]', (status) => status.textContent), /The run is (copied|selected)/);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The built page, its policy without KEYWORDS, as a browser reads it that
// does not know them: a file of its own beside it.
function pageWithPolicyWithout(name, keywords) {
  const built = fs.readFileSync(pagePath, "utf8");
  const policy = built.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
  let read = policy;
  for (const keyword of keywords) read = read.replace(` '${keyword}'`, "");
  assert.notEqual(read, policy);
  const file = path.join(buildDir, `policy-${name}.html`);
  fs.writeFileSync(file, built.replace(policy, read));
  return pathToFileURL(file).href;
}

test("with the policy as a browser older than 'wasm-unsafe-eval' reads it, the program runs", async () => {
  const page = await openWithout(null, pageWithPolicyWithout("older", ["wasm-unsafe-eval"]));
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, readTranscript("worked_example", "in"));
  await finishRun(page);
  assert.equal(await programText(page), readTranscript("worked_example", "out"));
  assert.equal(await exitStatus(page), 0);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// What the page shows in place of the dialogue: the lines the person reads.
function shownInstead(page) {
  return page.evaluate(() => {
    const visible = (selector) => document.querySelector(selector).checkVisibility();
    return {
      text: document.querySelector("#unable").innerText,
      unable: visible("#unable"),
      field: visible("#answer"),
      console: visible('[role="log"]'),
      sideways: document.documentElement.scrollWidth > window.innerWidth,
    };
  });
}

function assertToldByHand(shown, lack) {
  assert.deepEqual({ ...shown, text: "" }, { text: "", unable: true, field: false, console: false, sideways: false });
  assert.match(shown.text, lack);
  for (const told of [
    /Chrome and Android's browser 57 or later/, /Safari 11 or later \(on an iPhone or iPad: iOS 11/, /Firefox 52 or later/,
    /Samsung Internet 7\.2 or later/, /Edge 16 or later/,
    /UTME: the JAMB score \(0 to 400\) ÷\s8/, /two thirds of the grade points of the 5 science subjects/,
    /7 commercial/, /A1 is 6 points, B2 5, B3 4, C4 3, C5 2, C6 1, any other grade 0/, /Current composite: UTME \+ O'level/,
    /post-UTME score \(an even whole number\) ×\s0\.3/, /Total composite: current composite \+ post-UTME/,
  ]) assert.match(shown.text, told);
}

test("without WebAssembly, the page says so, with the browsers that run it and the composite by hand", async () => {
  const page = await openWithout(() => { delete window.WebAssembly; });
  await page.setViewport({ width: 320, height: 568 });
  assertToldByHand(await shownInstead(page), /It has no WebAssembly/);
  assert.deepEqual(await accessibilityViolations(page), []);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("where a policy forbids the program's WebAssembly, the page says so, and the composite by hand", async () => {
  const page = await openWithout(null, pageWithPolicyWithout("forbidding", ["unsafe-eval", "wasm-unsafe-eval"]));
  await page.waitForFunction(() => document.querySelector("#unable").checkVisibility(), { timeout: 60000 });
  assertToldByHand(await shownInstead(page), /It has WebAssembly, but could not start the program/);
  assert.equal(await page.evaluate(() => document.activeElement.id), "unable");
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.close();
});

test("without JavaScript, the page says so, with the browsers that run it and the composite by hand", async () => {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.setViewport({ width: 320, height: 568 });
  await page.goto(pageUrl);
  const shown = await shownInstead(page);
  assertToldByHand(shown, /It runs no JavaScript for this page/);
  assert.doesNotMatch(shown.text, /WebAssembly/);
  // axe-core's own script, once the page has been read without any.
  await page.setJavaScriptEnabled(true);
  assert.equal(await page.evaluate(() => document.documentElement.className), "");
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.close();
});
