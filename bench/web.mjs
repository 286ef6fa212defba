// The web page's figures (bash bench/web), beside those of the page of an
// earlier commit, BEFORE_PAGE (bench/web builds it), measured in the same
// run: the page gzipped; the time from the start of its load to its first
// prompt on screen on a phone (360 CSS px, 4x slower processor) on three
// networks, the page served gzipped over HTTP; and the time from a paste of
// all of the worked example's answers to TOTAL COMPOSITE on screen, each
// pause ended by a key as soon as it shows, on this machine as it is and on
// the phone; and on the phone, the time from Enter on a typed answer to its
// echo and to the next question, the page checking it first in a dry run of
// the program; and what a person sees: from the first Enter of a page, an
// on-screen keyboard's, to the next question painted, and from a tap on an
// answer button after it to the question after that painted. Medians of
// several runs, each in a fresh page, the two pages taking turns to go first.
import fs from "node:fs";
import zlib from "node:zlib";
import {
  launchBrowser, pagePath, paste, phonePage, pressSoftKey, readTranscript, startServer, tap, typeText, wait,
  waitForProgram,
} from "../tests/web/browser.mjs";

const runs = 9;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The phone's networks: what it gets down and sends up, in bytes per
// second, and the time of a round trip.
const networks = [
  { name: "phone (1.6 Mbit/s, 150 ms)", download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150, target: 0.75 },
  { name: "slow 3G (400 kbit/s, 400 ms)", download: 400e3 / 8, upload: 400e3 / 8, latency: 400, target: 1.25 },
  { name: "2G (250 kbit/s, 300 ms)", download: 250e3 / 8, upload: 50e3 / 8, latency: 300, target: 1.35 },
];

// Installed before the page's own script: the moment the first prompt is in
// the console and the program waits, and the next frame after it (which may
// come after the page's load event).
function watchFirstPrompt() {
  window.firstPromptShown = new Promise((resolve) => {
    new MutationObserver((changes, observer) => {
      const log = document.querySelector('[role="log"]');
      if (!log || log.getAttribute("aria-busy") !== "false" || !log.textContent.includes("JAMB SCORE: ")) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now()));
    }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  });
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

// From Enter on a typed line to its echo in the console, and to the next
// question on screen with the program waiting for its answer (the next
// frame after it): the page checks the line first, in a dry run of the
// program (web/check.js).
function enterToNextPrompt() {
  const log = document.querySelector('[role="log"]');
  const field = document.querySelector("#answer");
  return new Promise((resolve) => {
    const start = performance.now();
    let echo = null;
    new MutationObserver((changes, observer) => {
      if (echo === null && log.querySelector(".answer")) echo = performance.now() - start;
      if (log.textContent.includes("Commercial: ") && log.getAttribute("aria-busy") === "false") {
        observer.disconnect();
        requestAnimationFrame(() => resolve({ echo, prompt: performance.now() - start }));
      }
    }).observe(log, { subtree: true, childList: true, characterData: true, attributes: true });
    field.value = "240";
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
  });
}

// From the next key or touch that the page gets, at the time the event
// carries, to the frame after `prompt` is at the end of the console and the
// program waits for its answer: the first task after that frame's rendering
// (its style, layout and paint), which a task posted from its
// requestAnimationFrame waits for.
function watchPainted(prompt) {
  const log = document.querySelector('[role="log"]');
  window.painted = new Promise((resolve) => {
    let start = null;
    const began = (event) => {
      if (start === null) start = event.timeStamp;
    };
    for (const type of ["keydown", "pointerdown"]) document.addEventListener(type, began, { capture: true, once: true });
    new MutationObserver((changes, observer) => {
      if (start === null || !log.textContent.endsWith(prompt) || log.getAttribute("aria-busy") !== "false") return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - start);
        channel.port2.postMessage(null);
      });
    }).observe(log, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

// The first Enter of a page, once it is idle, then a tap on S: each to the
// next question painted.
async function enterThenTap(page) {
  await waitForProgram(page);
  await wait(1000);
  await typeText(page, "240");
  await page.evaluate(watchPainted, "Enter S for Science, C for Commercial: ");
  await pressSoftKey(page, "Enter");
  const enter = await page.evaluate(() => window.painted);
  await waitForProgram(page);
  await wait(1000);
  await page.evaluate(watchPainted, "MATHEMATICS: ");
  await tap(page, "#choices button");
  return { enter, tap: await page.evaluate(() => window.painted) };
}

async function pasteToTotal(page) {
  await waitForProgram(page);
  await page.evaluate(watchPasteToTotal);
  await paste(page, readTranscript("worked_example", "in"));
  return page.evaluate(() => window.pasteToTotal);
}

// One run of every figure on the page that `server` serves, into `times`.
async function measure(browser, server, times) {
  for (const network of networks) {
    const page = await phonePage(browser);
    await page.emulateNetworkConditions(network);
    await page.evaluateOnNewDocument(watchFirstPrompt);
    await page.goto(server.url);
    times.firstPrompt[network.name].push(await page.evaluate(() => window.firstPromptShown));
    if (network === networks[0]) times.phone.push(await pasteToTotal(page));
    await page.close();
  }

  const typing = await phonePage(browser);
  await typing.goto(server.url);
  await waitForProgram(typing);
  times.checked.push(await typing.evaluate(enterToNextPrompt));
  await typing.close();

  const seen = await phonePage(browser);
  await seen.goto(server.url);
  times.painted.push(await enterThenTap(seen));
  await seen.close();

  const plain = await browser.newPage();
  await plain.goto(server.url);
  times.desktop.push(await pasteToTotal(plain));
  await plain.close();
}

const pages = [{ label: "now", file: pagePath }];
if (process.env.BEFORE_PAGE) pages.unshift({ label: process.env.BEFORE_LABEL || "before", file: process.env.BEFORE_PAGE });
for (const page of pages) {
  page.gzipped = zlib.gzipSync(fs.readFileSync(page.file), { level: 9 }).length;
  page.times = { firstPrompt: {}, desktop: [], phone: [], checked: [], painted: [] };
  for (const network of networks) page.times.firstPrompt[network.name] = [];
}

const browser = await launchBrowser();
const servers = [];
try {
  for (const page of pages) servers.push(await startServer(page.file));
  for (let run = 0; run < runs; ++run) {
    for (let turn = 0; turn < pages.length; ++turn) {
      const which = (run + turn) % pages.length;
      await measure(browser, servers[which], pages[which].times);
    }
  }
} finally {
  await browser.close();
  for (const server of servers) await server.close();
}

// A row of figures, one for each page; the target and the verdict are for
// the page of this build, the last.
const row = (figure, values, target = "", good = null) => {
  const verdict = good === null ? "" : good ? "met" : "MISSED";
  const cells = values.map((value) => value.padStart(20)).join(" ");
  console.log(`${figure.padEnd(52)} ${cells}  ${target.padEnd(10)} ${verdict}`.trimEnd());
};
const now = pages[pages.length - 1];
const seconds = (time) => `${(time / 1000).toFixed(3)} s`;
const milliseconds = (time) => `${time.toFixed(1)} ms`;
for (const page of pages) console.log(`${page.label}: ${page.file}`);
console.log(`medians of ${runs} runs, each in a fresh page, the pages taking turns`);
console.log();
row("figure", pages.map((page) => page.label), "target", null);
row("the page, gzipped (-9, as served)", pages.map((page) => `${page.gzipped} B`), "<= 22528 B",
  now.gzipped <= 22528);
for (const network of networks) {
  const first = (page) => median(page.times.firstPrompt[network.name]);
  row(`first prompt on screen, ${network.name}`, pages.map((page) => seconds(first(page))),
    `<= ${network.target} s`, first(now) <= network.target * 1000);
}
const checked = (page, part) => median(page.times.checked.map((time) => time[part]));
row("Enter to a typed line's echo (checked first), phone", pages.map((page) => milliseconds(checked(page, "echo"))));
row("Enter to the next question on screen, phone", pages.map((page) => milliseconds(checked(page, "prompt"))),
  "<= 50 ms", checked(now, "prompt") <= 50);
// The median, and the least and the most of the runs.
for (const [label, part] of [["first Enter", "enter"], ["a tap on S", "tap"]]) {
  const times = (page) => page.times.painted.map((time) => time[part]);
  const spread = (page) => `${milliseconds(median(times(page)))} (${Math.min(...times(page)).toFixed(0)}–${Math.max(...times(page)).toFixed(0)})`;
  row(`${label} to the next question painted, phone`, pages.map(spread), "<= 35 ms", median(times(now)) <= 35);
}
for (const [label, kind, target] of [["this machine", "desktop", 50], ["phone", "phone", null]]) {
  const inConsole = (page) => median(page.times[kind].map((time) => time.inConsole));
  const onScreen = (page) => median(page.times[kind].map((time) => time.onScreen));
  row(`paste to TOTAL COMPOSITE in the console, ${label}`, pages.map((page) => milliseconds(inConsole(page))));
  if (target === null) row(`paste to TOTAL COMPOSITE on screen, ${label}`, pages.map((page) => milliseconds(onScreen(page))));
  else {
    row(`paste to TOTAL COMPOSITE on screen, ${label}`, pages.map((page) => milliseconds(onScreen(page))),
      `<= ${target} ms`, onScreen(now) <= target);
  }
}
