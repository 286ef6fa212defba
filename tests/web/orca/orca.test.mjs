// The page heard through a screen reader: Orca, Debian's, under Xvfb with
// AT-SPI, in Firefox ESR and in Chromium, each a visible browser on that
// display. The keys go through the X server (xdotool), as a person's do:
// the page is opened by typing its address into the address bar, and the
// worked example is typed, its 61 held with a warning, then the result, then
// Tab through the answers. What Orca says is read from its debug log (the
// "SPEECH OUTPUT" records), cut at each step; a step waits until what it
// must hear has been said, then for Orca to fall silent, and asserts on
// phrases heard in its part of the log, not on exact sequences (Orca's own
// words around them vary from run to run).
//
// Run by tests/web/orca/run, inside a D-Bus session of its own
// (dbus-run-session), which this file sets up the rest of: the display,
// AT-SPI's bus, the setting that turns accessibility on, and Orca.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.env.PAGE_BUILD_DIR || path.join(here, "..", "..", "..", "build-web"));
const pageUrl = pathToFileURL(path.join(buildDir, "tallimark.html")).href;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tallimark-orca-"));
const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Processes started here, ended (by their own id) when the file ends.
const started = [];
function start(command, args, name, env = process.env) {
  const out = fs.openSync(path.join(work, `${name}.out`), "a");
  const child = spawn(command, args, { env, stdio: ["ignore", out, out], detached: true });
  started.push(child);
  return child;
}
function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const gone = new Promise((resolve) => child.once("exit", resolve));
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    return Promise.resolve();
  }
  return Promise.race([gone, sleep(5000).then(() => {
    try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
  })]);
}

function xdotool(...args) {
  return execFileSync("xdotool", args, { env: process.env, encoding: "utf8", timeout: 180000 });
}

// The browser's window, once it is shown. A starting browser opens windows
// that go again at once: one that goes while xdotool looks at it ends the
// search with X's BadWindow (seen with the machine busy), and the search is
// made again.
function browserWindow(windowClass) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return xdotool("search", "--sync", "--onlyvisible", "--class", windowClass).trim().split("\n")[0];
    } catch (error) {
      if (attempt === 10 || !/BadWindow/.test(`${error.stderr}`)) throw error;
    }
  }
}

// What Orca said, from its debug log: each record begins with a time; a
// spoken one is "SPEECH OUTPUT: 'TEXT'" followed by the voice, its lines
// after the first indented by the log.
let logPath = path.join(work, "orca.log");
function speechSince(offset) {
  let text = "";
  try {
    text = fs.readFileSync(logPath).subarray(offset).toString("utf8").replace(/\r\n/g, "\n");
  } catch {
    return [];
  }
  const said = [];
  for (const record of text.split(/\n(?=\d\d:\d\d:\d\d\.\d+ - )/)) {
    const at = record.indexOf(" - SPEECH OUTPUT: '");
    if (at < 0 || at > 20) continue;
    // The text, then the voice: {'established': ...}, or a list of them.
    const body = record.slice(at + 19);
    const voice = body.search(/' ?\[?\{'|'\s*$/);
    said.push(body.slice(0, voice < 0 ? body.length : voice).replace(/\n {18}/g, "\n").replace(/\s+/g, " ").trim());
  }
  return said;
}
const logSize = () => (fs.existsSync(logPath) ? fs.statSync(logPath).size : 0);

// Waits until every phrase of `hear` (with `any`, one of them) has been
// said since `offset`, then until Orca has said nothing for `quiet` ms;
// returns what was said.
async function heard(offset, hear, { within = 30000, quiet = 1500, any = false } = {}) {
  const deadline = Date.now() + within;
  const all = () => speechSince(offset).join(" | ");
  const told = (phrase) => all().includes(phrase);
  while (Date.now() < deadline && !(any ? hear.some(told) : hear.every(told))) await sleep(200);
  let count = speechSince(offset).length;
  let still = Date.now();
  while (Date.now() - still < quiet && Date.now() < deadline + quiet * 4) {
    await sleep(200);
    const now = speechSince(offset).length;
    if (now !== count) {
      count = now;
      still = Date.now();
    }
  }
  return speechSince(offset);
}

// The processes named orca that this user runs, as Orca itself finds them
// (pgrep -u USER -x orca).
function orcasOfThisUser() {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (fs.statSync(`/proc/${entry}`).uid !== process.getuid()) continue;
      if (fs.readFileSync(`/proc/${entry}/comm`, "utf8").trim() === "orca") found.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

// Orca runs in a session of its own under script(1), out of reach of the
// signal to script's group: once none ran at the start (and other runs of
// this test wait their turn), every Orca of this user is one started here,
// ended whatever became of it, so that the next start (or run) finds none.
let aloneAtStart = false;
async function endOrcasStartedHere() {
  if (!aloneAtStart) return;
  for (let wait = 0; wait < 50; ++wait) {
    const left = orcasOfThisUser();
    if (left.length === 0) return;
    for (const pid of left) {
      try { process.kill(pid, "SIGKILL"); } catch { /* gone */ }
    }
    await sleep(100);
  }
}

let xvfb = null;
let orca = null;
before(async () => {
  // A display, and a home of its own (Orca's and the browsers' settings).
  const home = path.join(work, "home");
  const runtime = path.join(work, "runtime");
  fs.mkdirSync(home);
  fs.mkdirSync(runtime, { mode: 0o700 });
  Object.assign(process.env, {
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_DATA_HOME: path.join(home, ".local", "share"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
    GNOME_ACCESSIBILITY: "1",
    NO_AT_BRIDGE: "0",
  });
  const displayPipe = path.join(work, "display");
  xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"], detached: true,
  });
  started.push(xvfb);
  const display = await new Promise((resolve, reject) => {
    let got = "";
    xvfb.stdio[3].on("data", (data) => {
      got += data;
      if (got.includes("\n")) resolve(got.trim());
    });
    xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
  });
  fs.writeFileSync(displayPipe, display);
  process.env.DISPLAY = `:${display}`;
  execFileSync("gsettings", ["set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"]);
  start("/usr/libexec/at-spi-bus-launcher", ["--launch-immediately"], "at-spi");
  // Orca allows one of it to each user on a machine: with --replace it
  // kills the others (a screen reader in use at this desk, or the Orca of
  // a run of this test beside this one), and without it will not start
  // beside them. tests/web/orca/run has runs of this test take turns; an
  // Orca of another kind is left alone, and the test says so.
  const others = orcasOfThisUser();
  if (others.length > 0) {
    throw new Error(`an Orca of this user runs already (process ${others.join(", ")}), and Orca starts beside no other: end it, or run this test as another user`);
  }
  aloneAtStart = true;
  // Orca, started again if its start hangs (it gives up on itself after
  // ten seconds of a slow bus, and then hears nothing): it is ready once
  // it has said so.
  // Its speech server, Speech Dispatcher, with a voice that says nothing
  // into ALSA's null device (there is no sound here): what Orca says is in
  // its log all the same.
  const speechd = path.join(work, "speechd");
  fs.mkdirSync(path.join(speechd, "modules"), { recursive: true });
  fs.writeFileSync(path.join(speechd, "speechd.conf"),
    'AddModule "silent" "sd_generic" "silent.conf"\nDefaultModule silent\nDefaultLanguage "en"\nAudioOutputMethod "alsa"\n');
  fs.writeFileSync(path.join(speechd, "modules", "silent.conf"), 'GenericExecuteSynth "true"\nAddVoice "en" "MALE1" "silent"\n');
  fs.writeFileSync(path.join(home, ".asoundrc"), "pcm.!default { type null }\n");
  start("speech-dispatcher", ["--run-single", "--timeout", "0", "--config-dir", speechd, "--log-dir", work], "speechd");
  const socket = path.join(runtime, "speech-dispatcher", "speechd.sock");
  for (let wait = 0; wait < 300 && !fs.existsSync(socket); ++wait) await sleep(100);
  for (let attempt = 1; ; ++attempt) {
    logPath = path.join(work, `orca-${attempt}.log`);
    // Its log goes to a terminal (script(1)), which Python writes line by
    // line, and script(1) on to the file at once: a file of its own would
    // hold the last lines back while Orca waits.
    orca = start("script", ["--quiet", "--flush", "--return", "--command",
      "orca --debug-file /dev/stdout", logPath], "orca");
    const said = await heard(0, ["Screen reader on"], { within: 40000, quiet: 500 });
    const hung = fs.existsSync(logPath) && fs.readFileSync(logPath, "utf8").includes("something has hung");
    if (said.some((line) => line.includes("Screen reader on")) && !hung) break;
    await stop(orca);
    await endOrcasStartedHere();
    if (attempt === 3) throw new Error(`Orca did not start: see ${logPath}`);
  }
});

after(async () => {
  for (const child of started.reverse()) await stop(child);
  await endOrcasStartedHere();
  if (process.env.KEEP_ORCA_LOG) console.log(`# Orca's log: ${logPath}`);
  else fs.rmSync(work, { recursive: true, force: true });
});

const engines = [
  {
    name: "Firefox ESR",
    windowClass: "firefox",
    launch(profile) {
      fs.mkdirSync(profile);
      // No first-run pages, which would take the keys meant for the page.
      fs.writeFileSync(path.join(profile, "user.js"), [
        ["browser.aboutwelcome.enabled", false], ["browser.startup.homepage_override.mstone", "\"ignore\""],
        ["browser.shell.checkDefaultBrowser", false], ["datareporting.policy.dataSubmissionEnabled", false],
        ["toolkit.telemetry.reportingpolicy.firstRun", false], ["browser.startup.page", 0],
        ["startup.homepage_welcome_url", "\"\""], ["browser.newtabpage.enabled", false],
      ].map(([name, value]) => `user_pref("${name}", ${value});\n`).join(""));
      return start(process.env.FIREFOX || "firefox-esr",
        ["--no-remote", "--new-instance", "--profile", profile, "about:blank"], "firefox");
    },
  },
  {
    name: "Chromium",
    windowClass: "chromium",
    launch(profile) {
      return start(process.env.CHROMIUM || "chromium", [
        "--force-renderer-accessibility", `--user-data-dir=${profile}`, "--no-first-run",
        "--no-default-browser-check", "--no-sandbox", "--disable-gpu", "--password-store=basic",
        "--window-size=1280,1000", "--window-position=0,0", "about:blank",
      ], "chromium");
    },
  },
];

// The worked example, step by step: the keys, what must be heard then
// (each phrase at least once), and what must not (a line of the step
// before). The console read again from its banner is looked for over the
// whole run: the banner is heard once at most (at load, where a slow
// browser may say it after the first key).
const banner = "KELVORAN";
const steps = [
  { keys: ["type:240", "Return"], hear: ["240", "O' LEVEL:", "Enter S for Science, C for Commercial:"], notHear: [] },
  { keys: ["type:S", "Return"], hear: ["MATHEMATICS:"], notHear: ["O' LEVEL:"] },
  { keys: ["type:A1", "Return"], hear: ["ENGLISH LANGUAGE:"], notHear: ["MATHEMATICS:"] },
  { keys: ["type:B2", "Return"], hear: ["PHYSICS:"], notHear: ["MATHEMATICS:"] },
  { keys: ["type:B3", "Return"], hear: ["CHEMISTRY:"], notHear: ["PHYSICS:"] },
  { keys: ["type:C4", "Return"], hear: ["BIOLOGY:"], notHear: ["CHEMISTRY:"] },
  { keys: ["type:A1", "Return"], hear: ["JAMB AVERAGE IS 30", "Press any key to continue"], notHear: ["BIOLOGY:"] },
  { keys: ["Return"], hear: ["O' LEVEL AVERAGE IS 16", "Press any key to continue"], notHear: ["JAMB AVERAGE"] },
  { keys: ["Return"], hear: ["CURRENT COMPOSITE is 46%", "Press any key to continue"], notHear: ["O' LEVEL AVERAGE"] },
  { keys: ["Return"], hear: ["POST UTME SCORE:"], notHear: ["CURRENT COMPOSITE"] },
  // 61 is held, with a warning; Enter again (once it can have been read)
  // hands it over, and the program rejects it.
  { keys: ["type:61", "Return"], hear: ["would read 61", "Enter again hands it over as it is"], notHear: ["Try Again! POST UTME SCORE"] },
  { keys: ["Return"], hear: ["Invalid POST UTME SCORE. Try Again!", "POST UTME SCORE:"], notHear: ["would read 61"], settle: 1500 },
  { keys: ["type:60", "Return"], hear: ["60", "Press any key to continue"], notHear: ["Invalid POST UTME SCORE"] },
  { keys: ["Return"], hear: ["TOTAL COMPOSITE: 64", "Press any key to continue"], notHear: ["POST UTME SCORE:"] },
  // The end: the result takes the focus, named by the total and its parts.
  {
    keys: ["Return"],
    hear: ["TOTAL COMPOSITE: 64", "UTME 30", "O'level 16", "post-UTME 18"],
    notHear: ["Press any key to continue"],
    once: ["post-UTME 18"],
  },
];

for (const engine of engines) {
  test(`${engine.name} with Orca: each question, echo and line once, the warning, the result, the answers`, async () => {
    // Orca may tell of the new window before xdotool has found it: what it
    // says is looked for from before the browser starts.
    const launched = logSize();
    const browser = engine.launch(path.join(work, `${engine.windowClass}-profile`));
    try {
      const window = browserWindow(engine.windowClass);
      // The address is typed once Orca has told of the browser's window,
      // or of its address bar where that has the focus from the start and
      // the window goes untold (Firefox, often), then of its address bar
      // (keys typed into a browser still starting up go astray).
      await heard(launched, ["frame", "address"], { within: 120000, quiet: 2500, any: true });
      // Up to three tries at the page, each with the address bar asked for
      // up to four times until Orca tells of it (Chromium's, which has the
      // focus from the start, is told of at launch only, not again).
      let offset = logSize();
      let everything = offset;
      let atLoad = [];
      for (let load = 1; load <= 3 && !atLoad.join(" ").includes("JAMB SCORE"); ++load) {
        for (let ask = 1; ask <= 4; ++ask) {
          xdotool("windowfocus", window);
          const bar = logSize();
          xdotool("key", "--clearmodifiers", "ctrl+l");
          if (/address/i.test((await heard(bar, [], { within: 20000, quiet: 1000 })).join(" "))) break;
        }
        xdotool("type", "--delay", "40", pageUrl);
        await heard(logSize(), [], { within: 10000, quiet: 1000 });
        offset = everything = logSize();
        xdotool("key", "Return");
        atLoad = await heard(offset, ["JAMB SCORE"], { within: 60000, quiet: 2500 });
      }
      assert.ok(atLoad.join(" ").includes("JAMB SCORE"), `the first question at load; heard: ${atLoad.join(" | ")}`);
      for (const step of steps) {
        await sleep(step.settle || 0);
        offset = logSize();
        for (const key of step.keys) {
          if (key.startsWith("type:")) xdotool("type", "--delay", "60", key.slice(5));
          else xdotool("key", key);
        }
        const said = (await heard(offset, step.hear)).join(" | ");
        const what = `after ${step.keys.join(" ")}, heard: ${said}`;
        for (const phrase of step.hear) assert.ok(said.includes(phrase), `"${phrase}" ${what}`);
        for (const phrase of step.notHear) assert.ok(!said.includes(phrase), `not "${phrase}" ${what}`);
        for (const phrase of step.once || []) assert.equal(said.split(phrase).length - 1, 1, `"${phrase}" once ${what}`);
      }
      // Tab through what follows the result, to the answers: each Change
      // button says its question and its answer.
      offset = logSize();
      for (let tab = 0; tab < 12 && !speechSince(offset).join(" ").includes("Change POST UTME SCORE"); ++tab) {
        xdotool("key", "Tab");
        await heard(logSize(), [], { within: 3000, quiet: 700 });
      }
      const said = (await heard(offset, [])).join(" | ");
      for (const phrase of ["Change JAMB SCORE, 240", "Change the stream, S", "Change PHYSICS, B3", "Change POST UTME SCORE, 60"]) {
        assert.ok(said.includes(phrase), `"${phrase}" on Tab through the answers; heard: ${said}`);
      }
      // The banner was heard at most once, at load.
      const whole = speechSince(everything).join(" | ");
      assert.ok(whole.split(banner).length <= 2, `the console never read again from its banner; heard: ${whole}`);
    } finally {
      await stop(browser);
    }
  });
}
