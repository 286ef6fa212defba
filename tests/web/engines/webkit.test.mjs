// The page's scenarios in WebKitGTK, Debian's: its MiniBrowser in a virtual
// X display (Xvfb), driven through WebKitWebDriver by selenium-webdriver.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import { Builder, Origin } from "selenium-webdriver";
import { testEngine } from "./scenarios.mjs";

// Debian's MiniBrowser, under the folder of the WebKitGTK API it is built for.
function miniBrowser() {
  for (const folder of fs.readdirSync("/usr/lib", { withFileTypes: true })) {
    if (!folder.isDirectory()) continue;
    const lib = `/usr/lib/${folder.name}`;
    for (const api of fs.readdirSync(lib).filter((name) => /^webkit2gtk-4\.\d$/.test(name)).sort().reverse()) {
      if (fs.existsSync(`${lib}/${api}/MiniBrowser`)) return `${lib}/${api}/MiniBrowser`;
    }
  }
  throw new Error("no MiniBrowser under /usr/lib/*/webkit2gtk-4.*: install webkit2gtk-driver");
}

// A process that must stay up: its end before `close` fails what waits on it.
function start(command, args, options) {
  const child = spawn(command, args, options);
  child.ended = new Promise((resolve, reject) => {
    child.on("error", reject);
    child.on("exit", (code, signal) => resolve(`${command} ended (${signal || code})`));
  });
  return child;
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Up to two minutes: a bound for a slow, busy machine.
async function waitForDriver(url, driver) {
  for (const until = Date.now() + 120000; Date.now() < until;) {
    try {
      if ((await fetch(`${url}/status`)).ok) return;
    } catch {
      // Not listening yet.
    }
    const ended = await Promise.race([driver.ended, new Promise((resolve) => setTimeout(resolve, 50, null))]);
    if (ended) throw new Error(ended);
  }
  throw new Error("WebKitWebDriver did not answer");
}

testEngine("WebKitGTK", async () => {
  // A display of its own: Xvfb picks a free one and writes its number.
  const xvfb = start("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "inherit", "pipe"] });
  const display = await Promise.race([
    new Promise((resolve) => {
      let text = "";
      xvfb.stdio[3].on("data", (data) => {
        text += data;
        if (text.endsWith("\n")) resolve(`:${text.trim()}`);
      });
    }),
    xvfb.ended.then((ended) => { throw new Error(ended); }),
  ]);
  const port = await freePort();
  const webDriver = start("WebKitWebDriver", [`--port=${port}`],
    { stdio: ["ignore", "ignore", "inherit"], env: { ...process.env, DISPLAY: display } });
  const server = `http://127.0.0.1:${port}`;
  const stop = () => {
    webDriver.kill();
    xvfb.kill();
  };
  let driver;
  try {
    await waitForDriver(server, webDriver);
    driver = await new Builder().usingServer(server).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary: process.env.MINIBROWSER || miniBrowser(), args: ["--automation"] },
    }).build();
    console.log(`# WebKitGTK ${(await driver.getCapabilities()).get("browserVersion")}`);
    await driver.manage().window().setRect({ width: 1024, height: 768 });
  } catch (error) {
    stop();
    throw error;
  }
  return {
    open: (url) => driver.get(url),
    evaluate: (expression) => driver.executeScript(`return (${expression});`),
    type: (text) => driver.actions().sendKeys(text).perform(),
    enter: () => driver.actions().sendKeys("\uE007").perform(),
    tapAt: (x, y) => driver.actions().move({ x, y, origin: Origin.VIEWPORT }).press().release().perform(),
    async close() {
      await driver.quit();
      stop();
    },
  };
});
