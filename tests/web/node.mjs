// The page's program in Node, for the tests that import the page's own
// modules (web/*.js) without a browser: its WebAssembly and runtime from the
// build folder (PAGE_BUILD_DIR), as the page has them, and what the page's
// modules find around them there. Import it before any of them.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { buildDir } from "./browser.mjs";

// The program's WebAssembly in #program, a character for each byte
// (web/inline.cmake).
const wasm = fs.readFileSync(path.join(buildDir, "tallimark.wasm"));
let programText = "";
for (const byte of wasm) programText += String.fromCharCode(byte + 32);
globalThis.Element = class {};
globalThis.HTMLTextAreaElement = class {};
globalThis.matchMedia = () => ({ matches: false });
globalThis.document = { getElementById: (id) => ({ textContent: id === "program" ? programText : "" }), currentScript: null };
vm.runInThisContext(fs.readFileSync(path.join(buildDir, "program.js"), "utf8"));
