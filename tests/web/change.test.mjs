// A slip seen late, on a phone: an answer changed at the result or mid-run
// (its Change button beside it in the list of answers), the new run given
// the other answers by question and going on by itself up to where the old
// one had got; Start again mid-run, and the old answers given again; the
// copied text, result first; a tab that the phone ends and loads again,
// back where it was. Typed and tapped as on the phone profile, with
// an Android on-screen keyboard; a button is tapped once it has been in
// sight for a moment, a warning overridden once it has been read.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  accessibilityViolations, browserAndServer, passPauses, paste, phonePage, pressSoftKey, programText, settled, tap, typeText,
  wait, waitForProgram,
} from "./browser.mjs";

const { browser, server } = await browserAndServer({ clipboard: true, phone: true });

async function phone() {
  const page = await phonePage(browser);
  await page.goto(server.url);
  assert.equal(await waitForProgram(page), "answer");
  return page;
}

// Each answer typed and entered when the program asks; each pause ended by
// the keyboard's Space.
async function answer(page, answers) {
  for (const text of answers) {
    await passPauses(page, () => pressSoftKey(page, "Space"));
    await typeText(page, text);
    await pressSoftKey(page, "Enter");
  }
}

async function toEnd(page) {
  assert.equal(await passPauses(page, () => pressSoftKey(page, "Space")), "ended");
}

// The button of that accessible name, brought into sight, tapped once it
// has been there a moment.
async function tapButton(page, name) {
  const button = await page.waitForSelector(`::-p-aria([name="${name}"][role="button"])`, { visible: true });
  await button.evaluate((shown) => shown.scrollIntoView({ block: "nearest" }));
  await settled(page, button, 1200);
  const box = await button.boundingBox();
  assert.ok(box.height >= 44, `${name}: ${box.height} px tall`);
  await tap(page, [box.x + box.width / 2, box.y + box.height / 2]);
}

function seen(page) {
  return page.evaluate(() => {
    const field = document.querySelector("#answer");
    return {
      label: field.labels[0].textContent,
      field: field.value,
      selected: field.value.slice(field.selectionStart, field.selectionEnd),
      focused: document.activeElement === field,
      warning: document.querySelector('[role="alert"]').textContent,
    };
  });
}

// The list of answers: each line its question and answer.
function listed(page) {
  return page.$$eval("#answers dl div", (rows) => rows.map((row) =>
    `${row.querySelector("dt").textContent}: ${row.querySelector("dd").textContent}`));
}

// The answers echoed in the run going on.
function echoes(page) {
  return page.$$eval(".answer", (shown) => shown.filter((echo) => !echo.closest(".earlier")).map((echo) => echo.textContent));
}

const workedExample = ["240", "S", "A1", "B2", "B3", "C4", "A1", "60"];
const ending = (total) => `\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: ${total}\n\n`;

test("PHYSICS changed from B3 to A1 at the result: 65.3333 with nothing else typed; the copied text, result first", async () => {
  const page = await phone();
  await answer(page, workedExample);
  await toEnd(page);
  assert.deepEqual(await listed(page), ["JAMB SCORE: 240", "Stream: S", "MATHEMATICS: A1", "ENGLISH LANGUAGE: B2",
    "PHYSICS: B3", "CHEMISTRY: C4", "BIOLOGY: A1", "POST UTME SCORE: 60"]);
  assert.deepEqual(await accessibilityViolations(page), []);
  const before = await page.$eval('[role="log"]', (log) => log.textContent);

  await tapButton(page, "Change PHYSICS, B3");
  assert.equal(await waitForProgram(page), "answer");
  const asked = await seen(page);
  assert.match(asked.label, /PHYSICS/);
  assert.deepEqual([asked.field, asked.selected, asked.focused], ["B3", "B3", true]);
  assert.ok((await programText(page)).endsWith("MATHEMATICS: ENGLISH LANGUAGE: PHYSICS: "));
  await typeText(page, "A1");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "ended");
  assert.ok((await programText(page)).endsWith(ending("65.3333")));
  assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n", "A1\n", "C4\n", "A1\n", "60\n"]);
  // The old run stays above, whole.
  assert.equal(await page.$eval(".earlier", (earlier) => earlier.textContent), before);
  assert.equal((await listed(page))[4], "PHYSICS: A1");

  await page.waitForFunction(() => document.querySelector("#parts").checkVisibility());
  await tapButton(page, "Copy");
  await page.waitForFunction(() => document.querySelector('[role="status"]').textContent === "The run is copied, as text.");
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.deepEqual(copied.split("\n").slice(0, 12), ["TOTAL COMPOSITE: 65.3333",
    "Parts: UTME 30 + O'level 17.3333 + post-UTME 18", "JAMB SCORE: 240", "Stream: S", "MATHEMATICS: A1",
    "ENGLISH LANGUAGE: B2", "PHYSICS: A1", "CHEMISTRY: C4", "BIOLOGY: A1", "POST UTME SCORE: 60", "",
    "\t\t***KELVORAN"]);
  assert.ok(copied.endsWith("TOTAL COMPOSITE: 65.3333\n\nPress any key to continue . . . \n"));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("JAMB SCORE changed to 250 while the run waits at CHEMISTRY: the new run waits there too, and gives 65.25", async () => {
  const page = await phone();
  await answer(page, ["240", "S", "A1", "B2", "B3"]);
  assert.equal(await waitForProgram(page), "answer");
  await tapButton(page, "Your answers");
  assert.deepEqual(await listed(page), ["JAMB SCORE: 240", "Stream: S", "MATHEMATICS: A1", "ENGLISH LANGUAGE: B2",
    "PHYSICS: B3"]);
  assert.deepEqual(await accessibilityViolations(page), []);

  await tapButton(page, "Change JAMB SCORE, 240");
  assert.equal(await waitForProgram(page), "answer");
  const asked = await seen(page);
  assert.match(asked.label, /JAMB SCORE/);
  assert.deepEqual([asked.field, asked.selected], ["240", "240"]);
  await typeText(page, "250");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.ok((await programText(page)).endsWith("ENGLISH LANGUAGE: PHYSICS: CHEMISTRY: "));
  assert.deepEqual(await echoes(page), ["250\n", "S\n", "A1\n", "B2\n", "B3\n"]);
  assert.match((await seen(page)).label, /CHEMISTRY/);
  await answer(page, ["C4", "A1", "60"]);
  await toEnd(page);
  assert.ok((await programText(page)).endsWith(ending("65.25")));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("the stream changed from S to C at the result: the commercial subjects it lacks are asked, and the rest given", async () => {
  const page = await phone();
  await answer(page, workedExample);
  await toEnd(page);
  await tapButton(page, "Change the stream, S");
  assert.equal(await waitForProgram(page), "answer");
  assert.deepEqual(await seen(page).then(({ field, selected }) => [field, selected]), ["S", "S"]);
  await typeText(page, "C");
  await pressSoftKey(page, "Enter");
  for (const [subject, grade] of [["ECONOMICS", "C4"], ["FINANCIAL ACCOUNTING", "A1"], ["COMMERCE", "B2"],
    ["GOVERNMENT", "0"], ["GEOGRAPHY", "A1"]]) {
    assert.equal(await waitForProgram(page), "answer");
    assert.ok((await programText(page)).endsWith(`${subject}: `), subject);
    assert.match((await seen(page)).label, new RegExp(subject));
    await typeText(page, grade);
    await pressSoftKey(page, "Enter");
  }
  assert.equal(await waitForProgram(page), "ended");
  assert.deepEqual(await echoes(page), ["240\n", "C\n", "A1\n", "B2\n", "C4\n", "A1\n", "B2\n", "0\n", "A1\n", "60\n"]);
  assert.ok((await programText(page)).endsWith(ending("68.6667")));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("a changed answer of 2 40 is held with a warning, and goes as it is at Enter again", async () => {
  const page = await phone();
  await answer(page, ["240", "S"]);
  assert.equal(await waitForProgram(page), "answer");
  await tapButton(page, "Your answers");
  await tapButton(page, "Change JAMB SCORE, 240");
  assert.equal(await waitForProgram(page), "answer");
  await typeText(page, "2 40");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  const held = await seen(page);
  assert.match(held.warning, /JAMB SCORE would be 2, and “40” would then answer the stream question/);
  assert.equal(held.field, "2 40");
  assert.deepEqual(await echoes(page), []);
  await wait(1500);
  await pressSoftKey(page, "Enter");
  // The stream question takes 4 and 0, rejects them, and is given S again.
  assert.equal(await waitForProgram(page), "answer");
  assert.deepEqual(await echoes(page), ["2 40\n", "S\n"]);
  assert.ok((await programText(page)).endsWith("Commercial: MATHEMATICS: "));
  assert.deepEqual(page.problems, []);
  await page.close();
});

// Each start of the program (the new run, each check) takes `milliseconds`
// longer from now on: what is typed meanwhile races it, every time.
function slowStarts(page, milliseconds) {
  return page.evaluate((delay) => {
    const start = window.createTallimark;
    window.createTallimark = (options) => start(options).then((program) =>
      new Promise((resolve) => setTimeout(() => resolve(program), delay)));
  }, milliseconds);
}

test("JAMB SCORE changed while the run waits at CHEMISTRY: 500, rejected, then 250: the replay goes on to CHEMISTRY", async () => {
  const page = await phone();
  await answer(page, ["240", "S", "A1", "B2", "B3"]);
  assert.equal(await waitForProgram(page), "answer");
  await tapButton(page, "Your answers");
  await tapButton(page, "Change JAMB SCORE, 240");
  assert.equal(await waitForProgram(page), "answer");
  await typeText(page, "500");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.match((await seen(page)).warning, /say “Invalid JAMB score\. Try Again!” and ask again/);
  await wait(1200);
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.ok((await programText(page)).endsWith("Invalid JAMB score. Try Again!\nJAMB SCORE: "), await programText(page));
  await typeText(page, "250");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  assert.deepEqual(await echoes(page), ["500\n", "250\n", "S\n", "A1\n", "B2\n", "B3\n"]);
  assert.ok((await programText(page)).endsWith("ENGLISH LANGUAGE: PHYSICS: CHEMISTRY: "));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("PHYSICS changed at the result, then JAMB SCORE while the new run waits at PHYSICS: 250, and B3 is back in the field at PHYSICS; A1 gives 66.5833", async () => {
  const page = await phone();
  await answer(page, workedExample);
  await toEnd(page);
  await tapButton(page, "Change PHYSICS, B3");
  assert.equal(await waitForProgram(page), "answer");
  assert.match((await seen(page)).label, /PHYSICS/);
  await tapButton(page, "Your answers");
  await tapButton(page, "Change JAMB SCORE, 240");
  assert.equal(await waitForProgram(page), "answer");
  assert.match((await seen(page)).label, /JAMB SCORE/);
  await typeText(page, "250");
  await pressSoftKey(page, "Enter");
  assert.equal(await waitForProgram(page), "answer");
  const asked = await seen(page);
  assert.match(asked.label, /PHYSICS/);
  assert.deepEqual([asked.field, asked.selected, asked.warning], ["B3", "B3", ""]);
  assert.equal(await page.$eval('[role="status"]', (line) => line.textContent), "PHYSICS: the old answer is in the field. Change it, then Enter or OK.");
  await typeText(page, "A1");
  await pressSoftKey(page, "Enter");
  await toEnd(page);
  assert.deepEqual(await echoes(page), ["250\n", "S\n", "A1\n", "B2\n", "A1\n", "C4\n", "A1\n", "60\n"]);
  assert.ok((await programText(page)).endsWith(ending("66.5833")));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("JAMB SCORE changed at the result, the new run slow to start, and 320 typed and entered at once: 320 answers it, 74", async () => {
  const page = await phone();
  await answer(page, workedExample);
  await toEnd(page);
  await slowStarts(page, 1500);
  await tapButton(page, "Change JAMB SCORE, 240");
  // The old answer is in the field at once, selected, for what is typed.
  const asked = await seen(page);
  assert.deepEqual([asked.field, asked.selected, asked.focused], ["240", "240", true]);
  await typeText(page, "320");
  await pressSoftKey(page, "Enter");
  assert.equal(await passPauses(page, () => pressSoftKey(page, "Space")), "ended");
  assert.deepEqual(await echoes(page), ["320\n", "S\n", "A1\n", "B2\n", "B3\n", "C4\n", "A1\n", "60\n"]);
  assert.ok((await programText(page)).endsWith(ending("74")));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("PHYSICS changed at the result: A1 and Enter, then at once C5 and Enter: C5 answers CHEMISTRY, the rest as before", async () => {
  const page = await phone();
  await answer(page, workedExample);
  await toEnd(page);
  // Both typed before the new run has come to PHYSICS.
  await slowStarts(page, 3000);
  await tapButton(page, "Change PHYSICS, B3");
  await typeText(page, "A1");
  await pressSoftKey(page, "Enter");
  await typeText(page, "C5");
  await pressSoftKey(page, "Enter");
  assert.equal(await passPauses(page, () => pressSoftKey(page, "Space")), "ended");
  assert.deepEqual(await echoes(page), ["240\n", "S\n", "A1\n", "B2\n", "A1\n", "C5\n", "A1\n", "60\n"]);
  assert.ok((await programText(page)).endsWith(ending("64.6667")));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("Start again at a grade question: the run left stays above, and its answers are offered again", async () => {
  const page = await phone();
  await answer(page, ["240", "S", "A1"]);
  assert.equal(await waitForProgram(page), "answer");
  const left = await page.$eval('[role="log"]', (log) => log.textContent);
  await tapButton(page, "Start again");
  assert.equal(await waitForProgram(page), "answer");
  assert.equal(await page.$eval(".earlier", (earlier) => earlier.textContent), left);
  assert.ok((await programText(page)).endsWith("\n\n\nJAMB SCORE: "));
  assert.equal((await seen(page)).focused, true);
  await tapButton(page, "Answer again as before: 240 · S · A1");
  assert.equal(await waitForProgram(page), "answer");
  assert.ok((await programText(page)).endsWith("MATHEMATICS: ENGLISH LANGUAGE: "));
  // A reload asks first, as closing the tab does (which ends what it keeps).
  const dialogs = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    dialog.accept();
  });
  await page.reload();
  assert.deepEqual(dialogs, ["beforeunload"]);
  await page.close();
});

// A tab that the phone ends while the person is away, and loads again when
// they come back: its renderer crashes (chrome://crash), so that the page
// gets none of its leaving's events; then it is loaded again in the same
// tab. With `refused`, the tab's session storage throws at every touch, as
// a private window that forbids it does, from before the page's scripts run.
async function endedTab({ refused = false } = {}) {
  const page = await phonePage(browser);
  if (refused) {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "sessionStorage", {
        get() { throw new DOMException("The operation is insecure.", "SecurityError"); },
      });
    });
  }
  await page.goto(server.url);
  assert.equal(await waitForProgram(page), "answer");
  page.loadAgain = async () => {
    const crashed = new Promise((resolve) => page.once("error", resolve));
    await page.goto("chrome://crash").catch(() => {});
    assert.match((await crashed).message, /crashed/);
    await page.reload();
    return waitForProgram(page);
  };
  return page;
}

// What the tab keeps (none where its storage is refused).
const kept = (page) => page.evaluate(() => {
  try {
    return JSON.parse(sessionStorage.getItem("tallimark-run"));
  } catch {
    return null;
  }
});
const backLine = (page) => page.$eval('[role="status"]', (line) => line.textContent);

// Loaded again with nothing kept: a run from its start, without a word.
async function loadedEmpty(page) {
  assert.equal(await page.loadAgain(), "answer");
  assert.deepEqual([await kept(page), await echoes(page), await backLine(page)], [null, [], ""]);
  assert.deepEqual(page.problems, []);
  await page.close();
}

const comingBack = [
  {
    left: "at CHEMISTRY",
    before: async (page) => answer(page, ["240", "S", "A1", "B2", "B3"]),
    back: "CHEMISTRY", rest: ["C4", "A1", "60"], total: "64",
  },
  {
    left: "at the pause after CHEMISTRY and BIOLOGY",
    before: async (page) => {
      await answer(page, ["240", "S", "A1", "B2", "B3", "C4", "A1"]);
      assert.equal(await waitForProgram(page), "key");
    },
    back: "POST UTME SCORE", rest: ["60"], total: "64",
  },
  {
    left: "with 61 held at the post-UTME score",
    before: async (page) => {
      await answer(page, ["240", "S", "A1", "B2", "B3", "C4", "A1", "61"]);
      assert.equal(await waitForProgram(page), "answer");
      assert.match((await seen(page)).warning, /Enter again hands it over as it is/);
    },
    back: "POST UTME SCORE", rest: ["60"], total: "64",
  },
  {
    left: "at JAMB SCORE, changed at CHEMISTRY, its old answer in the field",
    before: async (page) => {
      await answer(page, ["240", "S", "A1", "B2", "B3"]);
      assert.equal(await waitForProgram(page), "answer");
      await tapButton(page, "Your answers");
      await tapButton(page, "Change JAMB SCORE, 240");
      assert.equal(await waitForProgram(page), "answer");
    },
    back: "JAMB SCORE", field: "240", rest: ["250", "C4", "A1", "60"], total: "65.25",
    said: "JAMB SCORE: the old answer is in the field. Change it, then Enter or OK.",
  },
];

for (const { left, before, back, field = "", rest, total, said = "" } of comingBack) {
  test(`a tab ended ${left}, its renderer crashed, and loaded again: back at ${back}, then ${total}`, async () => {
    const page = await endedTab();
    await before(page);
    assert.equal(await page.loadAgain(), "answer");
    const asked = await seen(page);
    assert.match(asked.label, new RegExp(back));
    assert.deepEqual([asked.field, asked.warning], [field, ""]);
    assert.equal(await backLine(page), `Your answers so far are back, kept in this tab alone until the run ends. ${said}`);
    await answer(page, rest);
    await toEnd(page);
    assert.ok((await programText(page)).endsWith(ending(total)));
    assert.equal(await kept(page), null);
    // Nothing comes back after the end.
    await loadedEmpty(page);
  });
}

test("Start again empties what the tab keeps, and a second tab starts empty", async () => {
  const page = await endedTab();
  await answer(page, ["240", "S", "A1"]);
  assert.equal(await waitForProgram(page), "answer");
  assert.deepEqual((await kept(page)).answers.map(({ text }) => text), ["240", "S", "A1"]);
  const other = await phone();
  assert.deepEqual([await kept(other), await echoes(other), await backLine(other)], [null, [], ""]);
  await other.close();
  await tapButton(page, "Start again");
  assert.equal(await waitForProgram(page), "answer");
  assert.equal(await kept(page), null);
  await loadedEmpty(page);
});

test("session storage refused: the worked example gives 64 without a word of it, and nothing comes back", async () => {
  const page = await endedTab({ refused: true });
  await answer(page, workedExample);
  await toEnd(page);
  assert.ok((await programText(page)).endsWith(ending("64")));
  await loadedEmpty(page);
});

// The program keeps a record of 64 reads, and past them says only that more
// came: the list is made up to the last read it keeps, and no further.
test("64 answers read, 63 of them rejected JAMB scores, are listed by question; the stream's, one more, cannot be", async () => {
  const page = await phone();
  const asks = (prompt) => page.waitForFunction((end) => {
    const log = document.querySelector('[role="log"]').cloneNode(true);
    for (const shown of log.querySelectorAll(".answer, .pause, .earlier")) shown.remove();
    return log.getAttribute("aria-busy") === "false" && log.textContent.endsWith(end);
  }, { timeout: 120000 }, prompt);
  const none = () => page.$eval("#answers-none", (shown) => (shown.hidden ? "" : shown.textContent));
  await paste(page, "500\n".repeat(63) + "240\n");
  await asks("Enter S for Science, C for Commercial: ");
  await tapButton(page, "Your answers");
  assert.deepEqual(await listed(page), ["JAMB SCORE: 240"]);
  assert.equal(await none(), "");
  await page.waitForSelector('::-p-aria([name="Change JAMB SCORE, 240"][role="button"])', { visible: true });
  await paste(page, "S\n");
  await asks("MATHEMATICS: ");
  assert.deepEqual(await listed(page), []);
  assert.equal(await none(), "More answers were given than the page keeps, and they cannot be listed by question.");
  assert.deepEqual(page.problems, []);
  await page.close();
});
