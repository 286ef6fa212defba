// The actions of the model of typed input (web/typing.js) carried out: the
// same for the page (web/lines.js) and for the model test
// (tests/web/typing.test.mjs), each with a `carry` of its own.
import { endInput } from "./loop.js";
import { check } from "./check.js";
import { readMilliseconds, update } from "./typing.js";

// Gives `event` to the model `typing` and carries out what it returns,
// returned. `carry` is where: current() is the run going on (web/loop.js);
// send(event) gives the model another event (a check's verdict, a rest);
// later(milliseconds, event) sends one after a while; checked(verdict,
// action) is the check's verdict, a promise, as it is let come; and there
// is a function for each other kind of action, given the action: hand
// (answers handed over), run (a new run, for a change), field (the field
// set), range (its selection), type (text typed into it), warn, say (the
// line under the field), busy.
export function carryOut(typing, event, carry) {
  const actions = update(typing, event);
  for (const action of actions) {
    const { kind } = action;
    const run = carry.current();
    if (kind === "end") endInput(run);
    else if (kind === "endPause") run.endPause();
    else if (kind === "rest") carry.later(readMilliseconds, { type: "rest", id: action.id });
    else if (kind === "check") {
      const { id } = action;
      carry.checked(check(run, action.line).catch(() => ""), action).then((word) => {
        if (carry.current() === run) carry.send({ type: "verdict", id, word });
      });
    } else carry[kind](action);
  }
  return actions;
}
