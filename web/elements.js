// The page around the program: the console shows what the program writes
// and echoes each answer after its prompt, as a terminal does; the answer
// field feeds one stream of bytes that the program reads from; a pause
// waits for a key or a tap. Nothing is stored and nothing is fetched.
// These scripts run in this order, in one function scope: first the page's
// elements, and what kind of screen it is on.
const log = document.getElementById("console");
const field = document.getElementById("answer");
const end = document.getElementById("end");
const again = document.getElementById("again");
const asking = document.getElementById("asking");
const result = document.getElementById("result");
const total = document.getElementById("total");
const parts = document.getElementById("parts");
const copy = document.getElementById("copy");
const share = document.getElementById("share");
const redo = document.getElementById("redo");
let view = null;  // the run's own part of the console
const label = document.getElementById("label");
const entry = document.getElementById("entry");
const proceed = document.getElementById("continue");
const warning = document.getElementById("warning");
const choices = document.getElementById("choices");
const keys = document.getElementById("keys");
// On a touch screen there is no Ctrl+D to speak of, and no Enter at hand.
const touch = matchMedia("(pointer: coarse)").matches;
const pausedLabel = touch ? "Paused: tap Continue" : "Paused: press Enter or Continue";
if (touch) {
  keys.textContent = "OK, Enter, or a button under the field hands your answer over. At a pause, tap Continue.";
}
const encoder = newEncoder();
