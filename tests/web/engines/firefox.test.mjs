// The page's scenarios in Firefox ESR, Debian's, headless, driven over
// WebDriver BiDi by puppeteer-core.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { buildDir } from "../browser.mjs";
import { testEngine } from "./scenarios.mjs";

testEngine("Firefox ESR", async () => {
  const profile = fs.mkdtempSync(path.join(buildDir, "firefox-profile-"));
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    timeout: 120000,  // a bound for a slow, busy machine
    userDataDir: profile,
  }).catch((error) => {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    throw error;
  });
  console.log(`# ${await browser.version()}`);
  let page = null;
  return {
    async open(url) {
      if (page) await page.close();
      page = await browser.newPage();
      await page.goto(url);
    },
    evaluate: (expression) => page.evaluate(expression),
    type: (text) => page.keyboard.type(text),
    enter: () => page.keyboard.press("Enter"),
    tapAt: (x, y) => page.mouse.click(x, y),
    async close() {
      await browser.close();
      // A browser may still write its profile as it ends: tried again a while.
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    },
  };
});
