// The web page's figures (bash bench/web): the page gzipped; the time from
// the start of its load to its first prompt on screen, on a phone (360 CSS
// px, 4x slower processor, 1.6 Mbit/s with 150 ms round trips), the page
// served gzipped over HTTP; and the time from a paste of all of the worked
// example's answers to TOTAL COMPOSITE on screen, each pause ended by a key
// as soon as it shows, on this machine as it is and on the phone; and on the
// phone, the time from Enter on a typed answer to its echo, the page
// checking it first in a dry run of the program. Medians of several runs,
// each in a fresh page.
import fs from "node:fs";
import zlib from "node:zlib";
import {
  launchBrowser, pagePath, paste, phonePage, readTranscript, startServer, waitForProgram,
} from "../tests/web/browser.mjs";

const runs = 7;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Installed before the page's own script: the moment the first prompt is in
// the console and the program waits, and the next frame after it.
function watchFirstPrompt() {
  new MutationObserver((changes, observer) => {
    const log = document.querySelector('[role="log"]');
    if (!log || log.getAttribute("aria-busy") !== "false" || !log.textContent.includes("JAMB SCORE: ")) return;
    observer.disconnect();
    window.firstPromptShown = new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}

// From the paste to TOTAL COMPOSITE in the console and on screen (the next
// frame); a pause is ended by a key as soon as its prompt is there.
function watchPasteToTotal() {
  const log = document.querySelector('[role="log"]');
  let pasted = null;
  document.addEventListener("beforeinput", () => { if (pasted === null) pasted = performance.now(); }, true);
  window.pasteToTotal = new Promise((resolve) => {
    new MutationObserver((changes, observer) => {
      const pauses = log.querySelectorAll(".pause");
      const last = pauses[pauses.length - 1];
      if (last && !last.textContent.endsWith("\n")) {
        document.dispatchEvent(new KeyboardEvent("keydown", { key: " ", bubbles: true }));
      }
      if (pasted !== null && log.textContent.includes("TOTAL COMPOSITE: ")) {
        observer.disconnect();
        const inConsole = performance.now() - pasted;
        requestAnimationFrame(() => resolve({ inConsole, onScreen: performance.now() - pasted }));
      }
    }).observe(log, { subtree: true, childList: true, characterData: true });
  });
}

// From Enter on a typed line to its echo in the console: the page checks
// the line first, in a dry run of the program (web/check.js).
function enterToEcho() {
  const log = document.querySelector('[role="log"]');
  const field = document.querySelector("#answer");
  return new Promise((resolve) => {
    const start = performance.now();
    new MutationObserver((changes, observer) => {
      if (log.querySelector(".answer")) {
        observer.disconnect();
        resolve(performance.now() - start);
      }
    }).observe(log, { subtree: true, childList: true });
    field.value = "240";
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
  });
}

async function pasteToTotal(page) {
  await waitForProgram(page);
  await page.evaluate(watchPasteToTotal);
  await paste(page, readTranscript("worked_example", "in"));
  return page.evaluate(() => window.pasteToTotal);
}

const browser = await launchBrowser();
const server = await startServer();
const firstPrompt = [];
const desktop = [];
const phone = [];
const checked = [];
try {
  for (let run = 0; run < runs; ++run) {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(watchFirstPrompt);
    await page.goto(server.url);
    firstPrompt.push(await page.evaluate(() => window.firstPromptShown));
    phone.push(await pasteToTotal(page));
    await page.close();

    const typing = await phonePage(browser);
    await typing.goto(server.url);
    await waitForProgram(typing);
    checked.push(await typing.evaluate(enterToEcho));
    await typing.close();

    const plain = await browser.newPage();
    await plain.goto(server.url);
    desktop.push(await pasteToTotal(plain));
    await plain.close();
  }
} finally {
  await browser.close();
  await server.close();
}

const gzipped = zlib.gzipSync(fs.readFileSync(pagePath), { level: 9 }).length;
const row = (figure, value, target = "", verdict = "") =>
  console.log(`${figure.padEnd(52)} ${value.padStart(10)}  ${target.padEnd(10)} ${verdict}`.trimEnd());
const met = (good) => (good ? "met" : "MISSED");
console.log(`the web page, ${pagePath}: medians of ${runs} runs, each in a fresh page`);
console.log();
row("figure", "value", "target", "verdict");
row("the page, gzipped (-9)", `${(gzipped / 1024).toFixed(1)} KiB`, "<= 40 KiB", met(gzipped <= 40 * 1024));
const first = median(firstPrompt);
row("first prompt on screen, phone", `${(first / 1000).toFixed(3)} s`, "<= 1.5 s", met(first <= 1500));
row("Enter to a typed line's echo (checked first), phone", `${median(checked).toFixed(1)} ms`);
for (const [label, times, target] of [["this machine", desktop, 50], ["phone", phone, null]]) {
  const inConsole = median(times.map((time) => time.inConsole));
  const onScreen = median(times.map((time) => time.onScreen));
  row(`paste to TOTAL COMPOSITE in the console, ${label}`, `${inConsole.toFixed(1)} ms`);
  if (target === null) row(`paste to TOTAL COMPOSITE on screen, ${label}`, `${onScreen.toFixed(1)} ms`);
  else row(`paste to TOTAL COMPOSITE on screen, ${label}`, `${onScreen.toFixed(1)} ms`, `<= ${target} ms`, met(onScreen <= target));
}
