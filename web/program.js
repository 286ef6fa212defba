// The program's runtime: the program's WebAssembly compiled once and
// started for each run and each check of a typed line, in place of
// Emscripten's own JavaScript runtime, of which the page would use a tenth.
// Where `names.` comes before the name of one of the program's imports or
// exports, the build puts the name that Emscripten gave it in place of both
// (web/program.cmake).
//
// The WebAssembly comes last in the page, after the page's own script, in
// the element #program, a character for each byte (web/inline.cmake says
// how), so that gzip compresses it nearly as well as the bytes themselves.
// It is compiled once the page has been read: the page's script has run by
// then, while the WebAssembly was still on its way, and what is left to do
// after the last byte is the program's own start.
//
// createTallimark(page) starts an instance. `page` gives what the program
// asks for: takeAnswers(room), a promise of at most `room` bytes (none: the
// input has ended); showText(bytes), false when the text cannot be shown;
// waitForKey(), a promise kept when the pause ends. It resolves to the
// instance: main(), a promise of the run's exit status, however the run ends
// (a return from main or a call of exit); gradePoints(bytes), a grade
// answer's points; and the program's own functions that note its reads.
//
// The program waits for the page through Binaryen's Asyncify: an import that
// waits unwinds the program's stack into a block of its memory and returns;
// once the page's promise is kept, the stack is rewound, main is called
// again and the import, reached again, returns what the page gave.
var createTallimark = (() => {
  // Each character's code, less 32, modulo 256 (as a Uint8Array keeps it).
  const compile = () => {
    const text = document.getElementById("program").textContent;
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at) - 32;
    // At once where the browser compiles a module of this size so (older
    // Chrome compiles at most 4 KB at once): no wait for a task of its own
    // after the last byte.
    try {
      return new WebAssembly.Module(bytes);
    } catch (error) {
      return WebAssembly.compile(bytes);
    }
  };
  // Without WebAssembly (web/support.js tells what the browser lacks), or
  // where it is refused, this fails quietly, and each run with it. (In a
  // document read already, at once.)
  const compiled = new Promise((resolve) => {
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", resolve);
    else resolve();
  }).then(compile);
  compiled.catch(() => {});

  // The stack kept while the program waits: Emscripten's size, and the two
  // words before it that tell Asyncify where it begins and ends.
  const keptStackSize = 4096;
  // What exit() throws through the program's frames to main()'s caller.
  const exited = {};

  return (page) => compiled.then((module) => {
    let program = null;
    const bytes = () => new Uint8Array(program[names.memory].buffer);
    let kept = 0; // the block of the stack kept, while the program waits
    let rewinding = false;
    let waited = null; // the page's promise that the program waits for
    let given = 0; // what it gave, for the import to return
    let status = 0;

    // An import that waits for the page's promise, `start()`.
    const waitFor = (start) => {
      if (rewinding) {
        rewinding = false;
        program[names.asyncify_stop_rewind]();
        program[names.free](kept);
        kept = 0;
        return given;
      }
      waited = start();
      kept = program[names.malloc](8 + keptStackSize);
      new Int32Array(program[names.memory].buffer, kept, 2).set([kept + 8, kept + 8 + keptStackSize]);
      program[names.asyncify_start_unwind](kept);
      return 0;
    };
    const imports = {
      [names.take_answers]: (to, room) => waitFor(async () => {
        const answers = await page.takeAnswers(room);
        bytes().set(answers, to);
        return answers.length;
      }),
      [names.wait_for_key]: () => waitFor(async () => {
        await page.waitForKey();
        return 0;
      }),
      [names.show_text]: (text, size) => (page.showText(bytes().subarray(text, text + size)) ? 1 : 0),
      [names.exit]: (code) => {
        status = code;
        throw exited;
      },
    };

    // main(), called again after each wait until it returns or exits.
    const main = () => new Promise((resolve, reject) => {
      const go = () => {
        let returned;
        try {
          returned = program[names.main](0, 0);
        } catch (error) {
          if (error === exited) resolve(status);
          else reject(error);
          return;
        }
        if (!kept) {
          resolve(returned);
          return;
        }
        program[names.asyncify_stop_unwind]();
        waited.then((value) => {
          given = value;
          rewinding = true;
          program[names.asyncify_start_rewind](kept);
          go();
        }, reject);
      };
      go();
    });

    // The answer's bytes go on the program's stack for the call.
    const gradePoints = (answer) => {
      const top = program[names.stackSave]();
      const at = program[names.stackAlloc](answer.length);
      bytes().set(answer, at);
      try {
        return program[names.grade_answer_points](at, answer.length);
      } finally {
        program[names.stackRestore](top);
      }
    };

    return WebAssembly.instantiate(module, { [names.imports]: imports }).then((instance) => {
      program = instance.exports;
      program[names.constructors]();
      return {
        main,
        gradePoints,
        _record_answers_from: program[names.record_answers_from],
        _kept_reads: program[names.kept_reads],
        _kept_read: program[names.kept_read],
      };
    });
  });
})();
