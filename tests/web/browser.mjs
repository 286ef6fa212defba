// What the page tests share: Debian's Chromium, headless, driven through
// puppeteer-core; the page as the build made it; and the page's contract
// for reading it: the console is the element with role="log", an echoed
// answer is a .answer element in it, a pause prompt a .pause element, an
// earlier run kept above the one going on a .earlier element, and once the
// run has ended the console has data-exit-status.
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import zlib from "node:zlib";
import { after } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { _keyDefinitions as keyDefinitions } from "puppeteer-core/internal/common/USKeyboardLayout.js";

const here = path.dirname(fileURLToPath(import.meta.url));
export const transcripts = path.join(here, "..", "transcripts");
export const buildDir = path.resolve(process.env.PAGE_BUILD_DIR || path.join(here, "..", "..", "build-web"));
export const pagePath = path.join(buildDir, "tallimark.html");
export const pageUrl = pathToFileURL(pagePath).href;

// The transcript cases: name and exit status, from transcripts/cases.
export function transcriptCases() {
  return fs.readFileSync(path.join(transcripts, "cases"), "utf8")
    .split("\n")
    .filter((line) => /^[a-z]/.test(line))
    .map((line) => {
      const [name, status] = line.split(/ +/);
      return { name, status: Number(status) };
    });
}

export function readTranscript(name, extension) {
  return fs.readFileSync(path.join(transcripts, `${name}.${extension}`), "utf8");
}

// What axe-core finds to fault on the page as it is now.
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
export async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map((violation) =>
    `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(" ")).join(", ")})`);
}

// Whether this process runs the row of a table at `index` (from 0): with
// TEST_LANE=K/N (tests/web/run), only every Nth row from the Kth, so that N
// processes side by side, each with a browser of its own, run the table
// once between them; without it, every row.
export function inLane(index) {
  const lane = process.env.TEST_LANE;
  if (!lane) return true;
  const [, k, n] = /^([1-9][0-9]*)\/([1-9][0-9]*)$/.exec(lane) || [];
  if (!n || Number(k) > Number(n)) throw new Error(`TEST_LANE=${lane}: K/N, with 1 <= K <= N`);
  return index % Number(n) === Number(k) - 1;
}

// A phone's processor for every page of a browser: each renderer started
// through slower.py, which lets it run a quarter of the time and keeps it
// stopped the rest. DevTools' own slowing (page.emulateCPUThrottling) keeps
// a processor busy for each page it slows, even while the page waits, by
// stalling the page's thread in a loop that spins: with the C++ builds
// beside the tests, that took a core from them for as long as the phone's
// rows ran. Chromium splits the prefix at spaces.
const slower = path.join(here, "slower.py");
if (/\s/.test(slower)) throw new Error(`the phone's processor needs a folder without spaces, not ${slower}`);

// A browser of its own for each test file: no profile, no network of its
// own; with `phone`, every page on a processor four times slower.
export async function launchBrowser({ phone = false } = {}) {
  const profile = fs.mkdtempSync(path.join(buildDir, "chromium-profile-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    timeout: 120000,  // to start: a bound for a slow, busy machine
    protocolTimeout: 600000,
    userDataDir: profile,
    args: [
      "--no-sandbox", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--no-first-run", "--disable-sync",
      "--disable-dev-shm-usage",
      ...(phone ? [`--renderer-cmd-prefix=/usr/bin/python3 ${slower} 4`] : []),
    ],
  });
  browser.phone = phone;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  return browser;
}

// The page as a static host serves it: one file, on the loopback address.
// Every request it gets is logged. Like most hosts, it sends the page
// compressed to a browser that takes gzip. (The benchmark serves another
// build of the page beside it, from `file`.)
export async function startServer(file = pagePath) {
  const page = fs.readFileSync(file);
  const compressed = zlib.gzipSync(page, { level: 9 });
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url === "/tallimark.html") {
      const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
      const body = gzip ? compressed : page;
      response.writeHead(200, {
        "Content-Type": "text/html; charset=utf-8",
        "Content-Length": body.length,
        ...(gzip ? { "Content-Encoding": "gzip" } : {}),
      });
      response.end(body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/tallimark.html`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Opens the page and waits for the program's first wait. Any error on the
// page, or a message on its console, fails the test that asks for them.
export async function openPage(browser, url = pageUrl) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.problems = problems;
  await page.goto(url);
  await waitForProgram(page);
  return page;
}

// What the page is doing once the program waits: "answer", "key" (a pause)
// or "ended"; waits while the program works.
export async function waitForProgram(page) {
  await page.waitForFunction(() => {
    const log = document.querySelector('[role="log"]');
    return log.getAttribute("aria-busy") === "false";
  }, { timeout: 120000 });
  return page.evaluate(() => {
    const log = document.querySelector('[role="log"]');
    if (log.hasAttribute("data-exit-status")) return "ended";
    const pauses = log.querySelectorAll(".pause");
    const last = pauses[pauses.length - 1];
    return last && !last.textContent.endsWith("\n") ? "key" : "answer";
  });
}

// The program's own text in the run going on or just ended: the console's
// text without echoes, pause prompts, and the earlier runs kept above it.
export function programText(page) {
  return page.evaluate(() => {
    const log = document.querySelector('[role="log"]').cloneNode(true);
    for (const shown of log.querySelectorAll(".answer, .pause, .earlier")) shown.remove();
    return log.textContent;
  });
}

export async function exitStatus(page) {
  const status = await page.$eval('[role="log"]', (log) => log.getAttribute("data-exit-status"));
  return status === null ? null : Number(status);
}

export async function paste(page, text) {
  await page.focus("#answer");
  const session = await page.createCDPSession();
  await session.send("Input.insertText", { text });
  await session.detach();
}

export async function controlD(page) {
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyD");
  await page.keyboard.up("Control");
}

// Goes on until the run ends: each pause ended with `endPause` (a key by
// default), and wherever the program waits for an answer, Ctrl+D: what the
// field holds goes without a line end, and an empty field ends the input.
export async function finishRun(page, endPause = () => page.keyboard.press("Space")) {
  for (let steps = 0; steps < 1000; ++steps) {
    const state = await waitForProgram(page);
    if (state === "ended") return;
    if (state === "key") await endPause();
    else await controlD(page);
  }
  throw new Error("the run did not end");
}

// Types each line when the program waits for an answer, and ends it with
// Enter; a pause on the way is ended with `endPause` (a key by default).
// The lines in `held` must be held at that Enter with a warning that names
// them (the program would read them otherwise than they look, or reject
// them), and go over at a second Enter; with `held` given, every other
// line must go over at once.
// How long a warning is in sight before Enter again can hand its line
// over (a second), and how long a button is in sight at its place before a
// tap on it counts, with a margin each. A warning's time is counted from
// when the test has seen it, after the page started counting; a button's
// on the page's clock, from a frame (`settled`).
export const readingMilliseconds = 1100;
export const settledMilliseconds = 1000;
// Waits until what a tap aims at has been in sight at one place for
// `milliseconds`, on the page's own clock and counted from a frame drawn,
// as the page counts (it takes a tap only on a button that has been in
// sight a moment): so the margin holds however late the frames come on a
// busy machine. `where` is a selector, an element, the answer button
// { label }, or a point [x, y] (whatever is there). Up to a minute, while
// it is not there yet.
export async function settled(page, where, milliseconds = settledMilliseconds) {
  // Puppeteer's own selectors (::-p-aria) are found here, the page knows
  // only CSS.
  const aimed = typeof where === "string" && where.startsWith("::-p-") ? await page.waitForSelector(where) : where;
  return page.evaluate((aim, wanted) => new Promise((resolve, reject) => {
    const find = () => {
      if (aim instanceof Element) return aim;
      if (Array.isArray(aim)) return document.elementFromPoint(aim[0], aim[1]);
      if (typeof aim === "object") {
        return [...document.querySelectorAll('[role="group"] button')].find((button) => button.textContent === aim.label);
      }
      return document.querySelector(aim);
    };
    const started = performance.now();
    let element = null;
    let place = "";
    let since = 0;
    const look = () => {
      const now = performance.now();
      let shown;
      try {
        shown = find();
      } catch (error) {
        return reject(error);
      }
      const box = shown && shown.isConnected ? shown.getBoundingClientRect() : null;
      const at = box && (box.width > 0 || box.height > 0) ? [box.left, box.top, box.width, box.height].join() : "";
      if (shown !== element || at !== place) [element, place, since] = [shown, at, now];
      if (place !== "" && now - since >= wanted) return resolve();
      if (now - started > 60000) return reject(new Error(`${JSON.stringify(aim)} was not in sight at one place for ${wanted} ms`));
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }), aimed, milliseconds);
}

// Lets the pages that `server` serves read and write the clipboard, as Copy
// does, without asking.
export function allowClipboard(browser, server) {
  return browser.defaultBrowserContext().overridePermissions(new URL(server.url).origin,
    ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
}

// A test file's browser and server, started at once and closed after its
// last test; with `clipboard`, the page may read and write the clipboard;
// with `phone`, the browser's pages are on a phone's processor (phonePage).
export async function browserAndServer({ clipboard = false, phone = false } = {}) {
  const [browser, server] = await Promise.all([launchBrowser({ phone }), startServer()]);
  if (clipboard) await allowClipboard(browser, server);
  after(async () => {
    await browser.close();
    await server.close();
  });
  return { browser, server };
}

export function wait(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Ends the pauses, each with `press`, up to the next question or the end,
// and says which. A pause that no press ends fails the test at once,
// rather than leaving it pressing for ever.
export async function passPauses(page, press) {
  let state;
  for (let presses = 0; (state = await waitForProgram(page)) === "key"; ++presses) {
    if (presses === 100) throw new Error("a pause that 100 presses did not end");
    await press();
  }
  return state;
}

export async function typeAnswers(page, lines, endPause = () => page.keyboard.press("Space"), held = null) {
  for (const line of lines) {
    const state = await passPauses(page, endPause);
    if (state !== "answer") throw new Error(`the run ended before the answer ${JSON.stringify(line)}`);
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
    if (held === null) continue;
    await waitForProgram(page);
    const warning = await page.$eval('[role="alert"]', (alert) => alert.textContent);
    if (!held.includes(line)) {
      if (warning !== "") throw new Error(`${JSON.stringify(line)} was held: ${warning}`);
      continue;
    }
    if (!warning.includes(line)) throw new Error(`${JSON.stringify(line)} was not held: ${JSON.stringify(warning)}`);
    await wait(readingMilliseconds);
    await page.keyboard.press("Enter");
  }
}

// A phone as the page must serve it: a layout viewport of 360 × 740 CSS px,
// touch, a processor four times slower, and a network of 1.6 Mbit/s down
// with 150 ms round trips. Its `touch` tells the helpers below to type and
// tap as on a phone. The processor is the browser's where it was launched
// as a phone's (the tests), otherwise DevTools' slowing (the benchmark,
// whose figures are those that DevTools gives).
export async function phonePage(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.problems = problems;
  await page.setUserAgent(
    "Mozilla/5.0 (Linux; Android 12; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36");
  await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.setCacheEnabled(false);
  if (!browser.phone) await page.emulateCPUThrottling(4);
  await page.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 });
  page.touch = true;
  return page;
}

// Where a row tries the time between keys (a key typed on at once, Enter
// pressed twice, a key held), the keys carry their times in their events,
// as taps do (tapWhen): `when`, on the clock of the events the page gets
// (ms since 1970, as Date.now()), each sent no sooner, and read by the page
// however late a busy machine delivers it. Without `when`, a key carries
// the time the browser is handed it.
const stamp = (when) => (when === undefined ? {} : { timestamp: when / 1000 });

// A key pressed at `when`: puppeteer's name of a key without modifiers
// ("6", "Enter", "Space"), a keydown and a keyup, as page.keyboard.press
// sends them.
export async function keyWhen(page, name, when) {
  await wait(when - Date.now());
  const { key, code, keyCode: windowsVirtualKeyCode, text = key.length === 1 ? key : "" } = keyDefinitions[name];
  const session = await page.createCDPSession();
  const sent = { key, code, windowsVirtualKeyCode, ...stamp(when) };
  await session.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", ...sent, text, unmodifiedText: text });
  await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...sent });
  await session.detach();
}

// A key of an Android on-screen keyboard: a keydown and a keyup that name no
// key ("Unidentified", keyCode 229), and between them what the key does:
// `during(session)` inserts text, or `commands` edit as the key would;
// pressed at `when`, if given.
export async function softKey(page, during, commands = [], when = undefined) {
  if (when !== undefined) await wait(when - Date.now());
  const session = await page.createCDPSession();
  const unnamed = { key: "Unidentified", code: "", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, ...stamp(when) };
  await session.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...unnamed, commands });
  if (during) await during(session);
  await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...unnamed });
  await session.detach();
}

// Text typed as this profile types: keys on the desktop; on the phone, what
// an on-screen keyboard sends, one character at a time; at `when`, if
// given, every key of it.
export async function typeText(page, text, when = undefined) {
  for (const character of text) {
    if (page.touch) await softKey(page, (session) => session.send("Input.insertText", { text: character }), [], when);
    else if (when !== undefined) await keyWhen(page, character, when);
    else await page.keyboard.type(character);
  }
}

// What the keys Enter, Backspace, Delete and Space do on this profile: on the
// phone as an on-screen keyboard sends them (Enter as a line end inserted
// as text), on the desktop as keys; at `when`, if given.
const softKeys = {
  Enter: { text: "\n" },
  Space: { text: " " },
  Backspace: { commands: ["deleteBackward"] },
  Delete: { commands: ["deleteForward"] },
};
export async function pressSoftKey(page, name, when = undefined) {
  const { text, commands } = softKeys[name];
  if (!page.touch) return when === undefined ? page.keyboard.press(name) : keyWhen(page, name, when);
  return softKey(page, text && ((session) => session.send("Input.insertText", { text })), commands, when);
}

// A tap on the phone, a click on the desktop, at the middle of an element
// or at a point of the layout viewport.
export async function tap(page, where) {
  let x;
  let y;
  if (typeof where === "string") {
    const box = await (await page.$(where)).boundingBox();
    [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  } else {
    [x, y] = where;
  }
  // Where and when the tap was, and what was there just before, for a
  // second tap.
  page.lastTap = [x, y];
  page.lastTapAt = Date.now();
  page.lastTapped = await page.evaluate((left, top) => {
    const there = document.elementFromPoint(left, top);
    return there ? there.textContent : "";
  }, x, y);
  if (page.touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// A tap (or a click) at a point, at `when` on the clock of the events the
// page gets (ms since 1970, as Date.now()): given, the page reads that
// time in the events however late a busy machine delivers them.
export async function tapWhen(page, [x, y], when) {
  const session = await page.createCDPSession();
  const at = (milliseconds) => (when + milliseconds) / 1000;
  if (page.touch) {
    await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }], timestamp: at(0) });
    await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: at(10) });
  } else {
    await session.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y, timestamp: at(0) });
    for (const type of ["mousePressed", "mouseReleased"]) {
      await session.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1, timestamp: at(10) });
    }
  }
  await session.detach();
}

// Two taps (or clicks) at a point, `apart` ms apart on the clock of the
// events the page gets, however late a busy machine delivers the second:
// a double tap stays one.
export async function doubleTap(page, point, apart = 120) {
  const first = Date.now();
  await tapWhen(page, point, first);
  await tapWhen(page, point, first + apart);
}
