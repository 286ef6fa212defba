// The page's program runs on a stack of 64 KiB (the link names it in
// CMakeLists.txt), where a function's frame of more would write below the
// stack, over the program's own memory: an Input of 64 KiB built as a
// temporary once did. Each source that the page's build compiled is
// compiled again as it was, with every function's frame reported, and
// none may take more than 16 KiB; the build itself must refuse such a frame.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { buildDir } from "./browser.mjs";

const frameMost = 16384;
// Kept by the build that tests/web/prepare configures.
const compiled = JSON.parse(fs.readFileSync(path.join(buildDir, "compile_commands.json"), "utf8"));

test("every source of the page's program is compiled with a frame of more than 16 KiB an error", () => {
  assert.ok(compiled.length > 0);
  for (const { file, command } of compiled) {
    assert.ok(command.includes(` -Wframe-larger-than=${frameMost} `) && command.includes(" -Werror=frame-larger-than "),
      `${file}: ${command}`);
  }
});

for (const { directory, file, command } of compiled) {
  test(`no frame of more than 16 KiB in ${path.basename(file)}`, (t) => {
    const object = path.join(buildDir, `frames-${path.basename(file)}.o`);
    // Every frame above 0 bytes reported, as a warning.
    const again = spawnSync(`${command.replace(/ -o \S+/, ` -o ${object}`)} -Wframe-larger-than=0 -Wno-error=frame-larger-than`,
      { cwd: directory, shell: true, encoding: "utf8" });
    fs.rmSync(object, { force: true });
    assert.equal(again.status, 0, again.stderr);
    const frames = [...again.stderr.matchAll(/stack frame size \((\d+)\) exceeds limit \(0\) in (?:function )?'([^']*)'/g)]
      .map(([, size, name]) => ({ name, size: Number(size) }));
    // Each report read, whatever the words around it.
    assert.equal(frames.length, (again.stderr.match(/\[-Wframe-larger-than\]/g) || []).length, again.stderr);
    const largest = frames.reduce((most, frame) => (frame.size > most.size ? frame : most), { name: "none", size: 0 });
    t.diagnostic(`largest frame: ${largest.size} bytes, ${largest.name}`);
    const over = frames.filter((frame) => frame.size > frameMost);
    assert.deepEqual(over, [], `frames over ${frameMost} bytes`);
  });
}
