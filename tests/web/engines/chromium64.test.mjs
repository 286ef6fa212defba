// The page's scenarios in Chromium 64, of 2018: the headless shell that the
// npm package chrome-aws-lambda 64.0.3264 carries, unpacked into the build
// folder once, and driven over its DevTools websocket in the protocol of
// its day, which puppeteer no longer speaks.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import zlib from "node:zlib";
import WebSocket from "ws";
import { buildDir } from "../browser.mjs";
import { testEngine } from "./scenarios.mjs";

const version = "64.0.3264";

// The shell, brotli-compressed in the package; unpacked beside the page,
// under a name of its own first, so that a half-written one is never run.
function shell() {
  const unpacked = path.join(buildDir, `chromium-${version}`, "chromium");
  if (fs.existsSync(unpacked)) return unpacked;
  const packaged = createRequire(import.meta.url).resolve("chrome-aws-lambda/package.json");
  const { version: packageVersion } = JSON.parse(fs.readFileSync(packaged, "utf8"));
  if (packageVersion !== version) throw new Error(`chrome-aws-lambda is ${packageVersion}, not ${version}: run npm ci in tests/web`);
  fs.mkdirSync(path.dirname(unpacked), { recursive: true });
  const writing = `${unpacked}.${process.pid}`;
  fs.writeFileSync(writing, zlib.brotliDecompressSync(fs.readFileSync(path.join(path.dirname(packaged), "bin", "chromium.br"))));
  fs.chmodSync(writing, 0o755);
  fs.renameSync(writing, unpacked);
  return unpacked;
}

// One DevTools connection: commands answered by id, events to listeners.
async function connect(url) {
  const socket = new WebSocket(url, { perMessageDeflate: false });
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  let lastId = 0;
  const waiting = new Map();
  const listeners = new Map();
  socket.on("message", (data) => {
    const message = JSON.parse(data);
    if (message.id !== undefined) {
      const { resolve, reject, method } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else {
      for (const listener of listeners.get(message.method) || []) listener(message.params);
    }
  });
  socket.on("close", () => {
    for (const { reject, method } of waiting.values()) reject(new Error(`${method}: the browser closed its connection`));
    waiting.clear();
  });
  return {
    send: (method, params = {}) => new Promise((resolve, reject) => {
      const id = ++lastId;
      waiting.set(id, { resolve, reject, method });
      socket.send(JSON.stringify({ id, method, params }));
    }),
    once: (method) => new Promise((resolve) => {
      const listener = (params) => {
        listeners.set(method, listeners.get(method).filter((other) => other !== listener));
        resolve(params);
      };
      listeners.set(method, [...(listeners.get(method) || []), listener]);
    }),
    close: () => socket.close(),
  };
}

// The keys typed here, as a US keyboard names them.
function key(character) {
  if (/^[0-9]$/.test(character)) return { key: character, code: `Digit${character}`, windowsVirtualKeyCode: character.charCodeAt(0) };
  if (/^[a-zA-Z]$/.test(character)) {
    const upper = character.toUpperCase();
    return { key: character, code: `Key${upper}`, windowsVirtualKeyCode: upper.charCodeAt(0) };
  }
  if (character === " ") return { key: " ", code: "Space", windowsVirtualKeyCode: 32 };
  throw new Error(`no key for ${JSON.stringify(character)}`);
}

testEngine("Chromium 64", async () => {
  const executable = process.env.CHROMIUM_64 || shell();
  const profile = fs.mkdtempSync(path.join(buildDir, "chromium-64-profile-"));
  const browser = spawn(executable, [
    "--headless", "--no-sandbox", "--single-process", "--no-zygote", "--disable-gpu", "--remote-debugging-port=0",
    `--user-data-dir=${profile}`, "--window-size=1024,768", "about:blank",
  ], { stdio: ["ignore", "ignore", "pipe"] });
  const stop = () => {
    browser.kill();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  let session;
  try {
    // It tells where it listens on its standard error, among its warnings.
    const listening = await new Promise((resolve, reject) => {
      let said = "";
      // A bound for a slow, busy machine: it listens within a second or two.
      setTimeout(() => reject(new Error(`Chromium ${version} did not listen within 120 s: ${said}`)), 120000).unref();
      browser.on("error", reject);
      browser.on("exit", (code, signal) => reject(new Error(`Chromium ${version} ended (${signal || code}): ${said}`)));
      browser.stderr.on("data", (data) => {
        said += data;
        const found = said.match(/DevTools listening on ws:\/\/([^/\s]+)\//);
        if (found) resolve(found[1]);
      });
    });
    browser.stderr.resume();
    const targets = await (await fetch(`http://${listening}/json/list`)).json();
    const tab = targets.find((target) => target.type === "page");
    session = await connect(tab.webSocketDebuggerUrl);
    const { product } = await session.send("Browser.getVersion").catch(() => ({ product: `(${tab.description || "?"})` }));
    console.log(`# ${product}`);
    await session.send("Page.enable");
  } catch (error) {
    stop();
    throw error;
  }
  const keyEvent = async (pressed, text = null) => {
    const down = text === null ? { type: "rawKeyDown" } : { type: "keyDown", text, unmodifiedText: text };
    await session.send("Input.dispatchKeyEvent", { ...down, ...pressed });
    await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...pressed });
  };
  return {
    async open(url) {
      const loaded = session.once("Page.loadEventFired");
      await session.send("Page.navigate", { url });
      await loaded;
    },
    async evaluate(expression) {
      const { result, exceptionDetails } = await session.send("Runtime.evaluate", { expression, returnByValue: true });
      if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text}`);
      return result.value;
    },
    async type(text) {
      for (const character of text) await keyEvent(key(character), character);
    },
    enter: () => keyEvent({ key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 }, "\r"),
    async tapAt(x, y) {
      await session.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
      for (const type of ["mousePressed", "mouseReleased"]) {
        await session.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      }
    },
    async close() {
      session.close();
      stop();
    },
  };
}, process.arch === "x64" ? null : `the Chromium ${version} shell is built for x86-64 only, and this is ${process.arch}`);
