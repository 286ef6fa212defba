// The page's program runs on a stack of 64 KiB (the link names it in
// CMakeLists.txt), where a function's frame of more would write below the
// stack, over the program's own memory: an Input of 64 KiB built as a
// temporary once did. No function's frame may take more than 16 KiB. The
// build compiles with link-time optimization, so its objects hold no code
// and no frames yet: the frames are made at the link, which must refuse
// one over the limit (a small program with a 40,000-byte frame is linked
// as the page's program is, and must fail). Each source is compiled again
// as the build compiled it but without link-time optimization, to a real
// WebAssembly object, with every function's frame reported, and none may
// take more than 16 KiB.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { buildDir } from "./browser.mjs";

const frameMost = 16384;
// Kept by the build that tests/web/prepare configures.
const compiled = JSON.parse(fs.readFileSync(path.join(buildDir, "compile_commands.json"), "utf8"));
const linked = fs.readFileSync(path.join(buildDir, "CMakeFiles", "tallimark.dir", "link.txt"), "utf8").trim();

function shell(command, directory) {
  return spawnSync(command, { cwd: directory, shell: true, encoding: "utf8" });
}

// The same command for another source and object.
function compileAgain(command, file, source, object) {
  return command.replace(/ -o \S+/, ` -o ${object}`).replace(` -c ${file}`, ` -c ${source}`);
}

test("the page's build refuses a frame of more than 16 KiB: its sources limited, its link's report an error", () => {
  assert.ok(compiled.length > 0);
  for (const { file, command } of compiled) {
    assert.ok(command.includes(` -Wframe-larger-than=${frameMost} `) && command.includes(" -Werror=frame-larger-than "),
      `${file}: ${command}`);
  }
  assert.ok(linked.includes(" -Wl,--fatal-warnings "), linked);
  // main, compiled as the build compiles the program's main, and linked in
  // its place, calls a function with a frame of 40,000 bytes.
  const { directory, file, command } = compiled.find((source) => path.basename(source.file) === "composite.cpp");
  const object = path.join(buildDir, "frames-large");
  fs.writeFileSync(`${object}.cpp`, [
    "__attribute__((noinline)) int large_frame(int at) {",
    "    volatile char room[40000];",
    "    for (int i = 0; i < 40000; ++i) room[i] = static_cast<char>(i + at);",
    "    return room[at];",
    "}",
    "int main(int count, char**) { return large_frame(count); }",
    "",
  ].join("\n"));
  try {
    const compiling = shell(compileAgain(command, file, `${object}.cpp`, `${object}.o`), directory);
    assert.equal(compiling.status, 0, compiling.stderr);
    const linking = shell(linked.replace(/ @\S*objects\S*| \S*composite\.cpp\.o/, ` ${object}.o`)
      .replace(/ -o \S+/, ` -o ${object}.js`), buildDir);
    assert.notEqual(linking.status, 0, "the link took a frame of 40,000 bytes");
    assert.match(linking.stderr, /error: stack frame size \(40000\) exceeds limit \(16384\) in (?:function )?'\S*large_frame/);
  } finally {
    for (const made of [".cpp", ".o", ".js", ".wasm"]) fs.rmSync(`${object}${made}`, { force: true });
  }
});

for (const { directory, file, command } of compiled) {
  test(`no frame of more than 16 KiB in ${path.basename(file)}`, (t) => {
    assert.ok(command.includes(" -flto "), command);
    const object = path.join(buildDir, `frames-${path.basename(file)}.o`);
    // Compiled to a WebAssembly object (not to LLVM's bitcode), every frame
    // above 0 bytes reported, as a warning.
    const again = shell(`${compileAgain(command, file, file, object).replace(" -flto ", " -fno-lto ")}` +
      " -Wframe-larger-than=0 -Wno-error=frame-larger-than", directory);
    try {
      assert.equal(again.status, 0, again.stderr);
      assert.equal(fs.readFileSync(object).subarray(0, 4).toString("latin1"), "\0asm", "a WebAssembly object");
    } finally {
      fs.rmSync(object, { force: true });
    }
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
