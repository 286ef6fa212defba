// The program's WebAssembly, for Emscripten's loader above this. It comes
// just before this script, in the element #program, a character for each
// byte (web/inline.cmake says how), so that gzip compresses it nearly as
// well as the bytes themselves. It is compiled once, as soon as this script
// runs (in the background, while the page's own script comes and is read),
// and instantiated for each run and each check of a typed line: the page
// starts them as before, with createTallimark, which hands the loader the
// compiled program.
(() => {
  const newInstance = createTallimark;
  // Each character's code, less 32, modulo 256 (as a Uint8Array keeps it).
  const compile = () => {
    const text = document.getElementById("program").textContent;
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at) - 32;
    return WebAssembly.compile(bytes);
  };
  // Without WebAssembly (web/support.js tells what the browser lacks), or
  // where it is refused, this fails quietly, and each run with it.
  const compiled = Promise.resolve().then(compile);
  compiled.catch(() => {});
  createTallimark = (settings) => compiled.then((program) => new Promise((resolve, reject) => {
    const instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(program, imports).then(receive, reject);
      return {};
    };
    newInstance(Object.assign({}, settings, { instantiateWasm })).then(resolve, reject);
  }));
})();
