// The page's elements, and what kind of screen it is on.
import { newEncoder } from "./older.js";

export const log = document.getElementById("console");
export const field = document.getElementById("answer");
export const end = document.getElementById("end");
export const again = document.getElementById("again");
export const asking = document.getElementById("asking");
export const result = document.getElementById("result");
export const total = document.getElementById("total");
export const parts = document.getElementById("parts");
export const copy = document.getElementById("copy");
export const share = document.getElementById("share");
export const redo = document.getElementById("redo");
export const label = document.getElementById("label");
export const entry = document.getElementById("entry");
export const proceed = document.getElementById("continue");
export const warning = document.getElementById("warning");
export const choices = document.getElementById("choices");
export const keys = document.getElementById("keys");
// On a touch screen there is no Ctrl+D to speak of, and no Enter at hand.
export const touch = matchMedia("(pointer: coarse)").matches;
export const pausedLabel = touch ? "Paused: tap Continue" : "Paused: press Enter or Continue";
if (touch) {
  keys.textContent = "OK, Enter, or a button under the field hands your answer over. At a pause, tap Continue.";
}
export const encoder = newEncoder();
