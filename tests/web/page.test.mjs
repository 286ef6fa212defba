// The page as a static host serves it: it asks for nothing but itself,
// before its load or after it; it stores nothing but the unfinished run's
// answers in the tab's session storage, and nothing once the run has ended;
// axe-core finds nothing to
// fault, at the first prompt, at an alert, at a pause and after a run.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import { test } from "node:test";
import {
  accessibilityViolations, browserAndServer, exitStatus, finishRun, openPage, pagePath, paste, programText,
  readTranscript, waitForProgram,
} from "./browser.mjs";

const { browser, server } = await browserAndServer();

// The page's JavaScript heap, once what is garbage has been collected.
async function heapInUse(page) {
  const session = await page.createCDPSession();
  await session.send("HeapProfiler.collectGarbage");
  await session.detach();
  return (await page.metrics()).JSHeapUsedSize;
}

// Everything the page may have stored, in every kind of storage the page's
// origin has.
function stored(page) {
  return page.evaluate(async () => ({
    cookie: document.cookie,
    localStorage: localStorage.length,
    sessionStorage: Object.keys(sessionStorage),
    indexedDB: (await indexedDB.databases()).length,
    caches: (await caches.keys()).length,
    serviceWorkers: (await navigator.serviceWorker.getRegistrations()).length,
  }));
}
const nothing = { cookie: "", localStorage: 0, sessionStorage: [], indexedDB: 0, caches: 0, serviceWorkers: 0 };

test("one request, for the page itself; nothing stored but the unfinished run, in session storage; accessible throughout", async () => {
  const page = await openPage(browser, server.url);
  const seen = [];
  page.on("request", (request) => seen.push(request.url()));
  assert.deepEqual(await accessibilityViolations(page), []);
  assert.equal(await page.$eval('[role="log"]', (log) => log.getAttribute("aria-busy")), "false");

  await paste(page, readTranscript("worked_example", "in"));
  assert.equal(await waitForProgram(page), "key");
  assert.deepEqual(await stored(page), { ...nothing, sessionStorage: ["tallimark-run"] });
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);
  assert.equal(await page.$eval('[role="log"]', (log) => log.getAttribute("aria-busy")), "false");
  assert.deepEqual(await accessibilityViolations(page), []);

  assert.deepEqual(await stored(page), nothing);
  assert.deepEqual(await browser.cookies(), []);
  assert.deepEqual(page.problems, []);
  await page.close();
  // After the page has gone, the server's log holds everything the browser
  // ever asked of it: the page, once (no favicon).
  assert.deepEqual(server.requests, ["/tallimark.html"]);
  assert.deepEqual(seen, []);
});

test("a flood of a million rejected answers, pasted at once, ends with the console's scrollback bounded", async () => {
  const page = await openPage(browser, server.url);
  await paste(page, "500\n".repeat(1000000) + "240\nS\nA1 B2 B3 C4 A1 60\n");
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);
  const shown = await page.$eval('[role="log"]', (log) => log.textContent);
  assert.ok(shown.length >= 64 * 1024 && shown.length <= 256 * 1024, `${shown.length} characters shown`);
  assert.ok(shown.endsWith("TOTAL COMPOSITE: 64\n\nPress any key to continue . . . \n"));
  const heap = await heapInUse(page);
  assert.ok(heap < 16 * 1024 * 1024, `${heap} bytes of JavaScript heap in use`);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("ten megabytes of one answer, pasted at once, end as an unreadable JAMB score", async () => {
  const page = await openPage(browser, server.url);
  await paste(page, "x".repeat(10 * 1024 * 1024) + "\n");
  assert.equal(await waitForProgram(page), "ended");
  assert.equal(await exitStatus(page), 1);
  const shown = await page.$eval('[role="log"]', (log) => log.textContent.length);
  assert.ok(shown <= 256 * 1024, `${shown} characters shown`);
  const heap = await heapInUse(page);
  assert.ok(heap < 16 * 1024 * 1024, `${heap} bytes of JavaScript heap in use`);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The scrollback's trimming once it reaches a pause prompt that a key has
// ended: the prompt's line end is text of its own, after the prompt's.
test("the scrollback trimmed past an ended pause prompt", { timeout: 120000 }, async () => {
  const page = await openPage(browser, server.url);
  await paste(page, "240 S A1 B2 B3 C4 A1\n");
  for (let pause = 1; pause <= 3; ++pause) {
    assert.equal(await waitForProgram(page), "key");
    await page.keyboard.press("Space");
  }
  assert.equal(await waitForProgram(page), "answer");
  for (let flood = 0; flood < 2; ++flood) {
    await paste(page, " ".repeat(50000) + "1\n");
    assert.equal(await waitForProgram(page), "answer");
  }
  await paste(page, "60\n");
  await finishRun(page);
  assert.equal(await exitStatus(page), 0);
  const shown = await page.$eval('[role="log"]', (log) => log.textContent);
  assert.ok(shown.length >= 64 * 1024 && shown.length <= 96 * 1024, `${shown.length} characters shown`);
  assert.ok(shown.endsWith("TOTAL COMPOSITE: 64\n\nPress any key to continue . . . \n"));
  assert.deepEqual(page.problems, []);
  await page.close();
});

// An answer line longer than the scrollback shows its end, as it would
// scroll by on a terminal: the part that holds the answer itself.
test("an answer line longer than the scrollback is echoed by its end", async () => {
  const page = await openPage(browser, server.url);
  await paste(page, " ".repeat(70000) + "240\n");
  assert.equal(await waitForProgram(page), "answer");
  const echoes = await page.$$eval(".answer", (shown) => shown.map((answer) => answer.textContent));
  assert.equal(echoes.join("").length, 64 * 1024);
  assert.ok(echoes.join("").endsWith(" 240\n"), JSON.stringify(echoes.join("").slice(-20)));
  assert.ok((await programText(page)).endsWith("\nO' LEVEL: \nEnter S for Science, C for Commercial: "));
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The Content-Security-Policy names the page's own scripts and style by their
// hashes: they run (the other tests), and script or style put in later
// does not. They may compile WebAssembly: 'unsafe-eval' for browsers older
// than 'wasm-unsafe-eval' (older.test.mjs runs the page as they read it).
test("only the page's own script and style run, named by their hashes", async () => {
  const built = fs.readFileSync(pagePath, "utf8");
  const policy = built.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
  assert.doesNotMatch(policy, /unsafe-inline/);
  const hashes = (element) => [...built.matchAll(new RegExp(`<${element}>([\\s\\S]*?)</${element}>`, "g"))]
    .map((found) => `'sha256-${crypto.createHash("sha256").update(found[1], "utf8").digest("base64")}'`);
  assert.equal(hashes("script").length, 3);
  assert.equal(hashes("style").length, 1);
  const directive = (name) => policy.split(/; */).find((part) => part.startsWith(`${name} `)).split(" ").slice(1);
  assert.deepEqual(directive("script-src"), ["'unsafe-eval'", "'wasm-unsafe-eval'", ...hashes("script")]);
  assert.deepEqual(directive("style-src"), hashes("style"));

  const page = await openPage(browser, server.url);
  const refused = await page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    document.addEventListener("securitypolicyviolation", (event) => {
      seen.push(event.effectiveDirective);
      if (seen.length === 2) resolve({ seen, ran: window.ran === true, red: getComputedStyle(document.body).color });
    });
    const script = document.createElement("script");
    script.textContent = "window.ran = true;";
    document.body.append(script);
    const style = document.createElement("style");
    style.textContent = "body { color: rgb(255, 0, 0); }";
    document.head.append(style);
  }));
  assert.deepEqual(refused.seen.sort(), ["script-src-elem", "style-src-elem"]);
  assert.equal(refused.ran, false);
  assert.notEqual(refused.red, "rgb(255, 0, 0)");
  await page.close();
});

test("accessible at an alert, at a pause, and after a run that ended on an unreadable answer", async () => {
  const page = await openPage(browser, server.url);
  await page.focus("#answer");
  await page.keyboard.type("sixty");
  await page.keyboard.press("Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.match(await page.$eval('[role="alert"]', (alert) => alert.textContent), /sixty/);
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await paste(page, "240 S A1 B2 B3 C4 A1\n");
  assert.equal(await waitForProgram(page), "key");
  assert.deepEqual(await accessibilityViolations(page), []);
  for (let pause = 0; pause < 3; ++pause) {
    assert.equal(await waitForProgram(page), "key");
    await page.keyboard.press("Escape");
  }
  assert.equal(await waitForProgram(page), "answer");
  await paste(page, "sixty\n");
  assert.equal(await waitForProgram(page), "ended");
  assert.equal(await exitStatus(page), 1);
  assert.deepEqual(await accessibilityViolations(page), []);
  assert.deepEqual(page.problems, []);
  await page.close();
});
