// The check of a typed line (web/check.js), rule by rule, in Node, with the
// real program deciding: the page's own WebAssembly and runtime
// (tests/web/node.mjs), a run of it waiting at a question after the answers
// given before, and the check's dry run. For each rule a line that it holds,
// with its words, and a line near it that passes; then lines that pass
// every rule.
//
//   PAGE_BUILD_DIR=build-web node --test tests/web/check.test.mjs
import "./node.mjs";
import assert from "node:assert/strict";
import { test } from "node:test";
import { check } from "../../web/check.js";
import { questionOf } from "../../web/questions.js";
import { give, newStream, nextRead, noteText } from "../../web/stream.js";

// A run of the program given `answers` at once (without a line end at the
// last, as Ctrl+D hands a part over), as web/run.js runs it: resolves to its
// state once it waits for more, at a question.
function waitingAfter(answers) {
  return new Promise((resolve, reject) => {
    const state = newStream();
    state.takeAnswers = async (room) => {
      if (state.chunks.length === 0) {
        state.question = questionOf(state.shownText);
        resolve(state);
        await new Promise(() => {});
      }
      return nextRead(state, room);
    };
    state.showText = (bytes) => {
      noteText(state, bytes);
      return true;
    };
    state.waitForKey = async () => {};
    give(state, new TextEncoder().encode(answers));
    createTallimark(state).then((program) => {
      state.program = program;
      program._record_answers_from(0);
      return program.main();
    }).then((status) => reject(new Error(`the run ended (${status}) before it waited`)), reject);
  });
}

const toPutme = "240\nS\nA1\nB2\nB3\nC4\nA1\n";
const grades = "(A1, B2, B3, C4, C5, C6, D7, E8, F9)";
const putmeTry = "say “Invalid POST UTME SCORE. Try Again!” and ask again.";

// [rule, answers given before, a line it holds, its words, a line near it
// that passes], in the order the rules apply; a rule's row again where its
// words differ, at a question after the first.
const rules = [
  ["left over", toPutme, "60 70", "POST UTME SCORE would be 60, and “70” would be left over after the last question.", "60 ."],
  ["left over", "", "240 S A1 B2 B3 C4 A1 60 70",
    "JAMB SCORE would be 240, POST UTME SCORE would be 60, and “70” would be left over after the last question.", "240 S A1 B2 B3 C4 A1 60"],
  ["joins", "24", "0", "JAMB SCORE: “0” would join what was handed over before it, and the program would read 240.", " S"],
  ["unreadable", "", "abc", "JAMB SCORE: “abc” is not a number the program can read, and the run would end.", "240"],
  ["unreadable", "", "240 S A1 B2 B3 C4 A1 abc",
    "JAMB SCORE would be 240, and “abc” would then answer POST UTME SCORE: it is not a number the program can read, and the run would end.",
    "240 S A1 B2 B3 C4 A1 60"],
  ["rejected", toPutme, "61", `POST UTME SCORE: the program would read 61, ${putmeTry}`, "60"],
  ["rejected", toPutme, "61x", `POST UTME SCORE: the program would read 61 from “61x”, ${putmeTry}`, "60"],
  ["rejected", "", "24 0",
    "JAMB SCORE would be 24, and “0” would then answer the stream question: the program would say “Invalid input. Try Again!” and ask again.", "24 S"],
  ["no grade", "240\nS\n", "A 1",
    `“A” is not a grade code ${grades}: MATHEMATICS would count 0. A blank ends an answer: “1” would answer ENGLISH LANGUAGE.`, "A1"],
  ["no grade", "240\nS\n", "0", `“0” is not a grade code ${grades}: MATHEMATICS would count 0.`, "f9"],
  ["no grade", "240\nC\n", "x", `“x” is not a grade code ${grades}: MATHEMATICS would count 0.`, "0"],
  ["post-UTME score outside 0 to 100", toPutme, "160",
    "POST UTME SCORE: post-UTME scores are from 0 to 100, and the program would take 160 as it is.", "100"],
  ["post-UTME score outside 0 to 100", toPutme, "-60",
    "POST UTME SCORE: post-UTME scores are from 0 to 100, and the program would take -60 as it is.", "0"],
  ["post-UTME score outside 0 to 100", "", "240 S A1 B2 B3 C4 A1 160",
    "JAMB SCORE would be 240, and “160” would then answer POST UTME SCORE: post-UTME scores are from 0 to 100, and the program would take it as it is.",
    "240 S A1 B2 B3 C4 A1 100"],
  ["read in part, the rest the next question's", "", "2,40",
    "JAMB SCORE would be 2, read from “2,40”, and “,40” would then answer the next question, the stream question.", "240"],
  ["read in part, the rest the next question's", "240\n", "Science",
    "The stream question would be S, read from “Science”, and “cience” would then answer the next question, MATHEMATICS.", "S"],
  ["read in part, the rest left over", toPutme, "60x",
    "POST UTME SCORE would be 60, read from “60x”, and “x” would be left over after the last question.", "60."],
];

for (const [rule, before, line, words, near] of rules) {
  test(`${rule}: “${line}” held, “${near}” passes (after ${JSON.stringify(before)})`, async () => {
    const state = await waitingAfter(before);
    assert.equal(await check(state, line), words);
    assert.equal(await check(state, near), "");
  });
}

// [answers given before, a line that every rule passes].
const passing = [
  ["", "240"],
  ["", "240e"],
  ["", "400.00000001 S"],
  ["240", "S"],  // after 240 and Ctrl+D: the line answers the next question
  ["240\nC\n", "C6 0 0"],
  [toPutme, "60,"],
  // Too long to be typed by hand: not checked.
  ["", "x".repeat(4096)],
];

for (const [before, line] of passing) {
  test(`“${line.slice(0, 20)}” passes (after ${JSON.stringify(before)})`, async () => {
    assert.equal(await check(await waitingAfter(before), line), "");
  });
}
