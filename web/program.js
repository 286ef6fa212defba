// The program's WebAssembly, for Emscripten's loader above this: it comes
// in this script as hexadecimal digits (web/inline.cmake puts them in place
// of the marker), which gzip compresses nearly as well as the bytes
// themselves, where base64 would make a third more to download. It is
// compiled once, as soon as this script runs (in the background, while the
// page's own script is read), and instantiated for each run and each check
// of a typed line: the page starts them as before, with createTallimark,
// which hands the loader the compiled program.
(() => {
  const newInstance = createTallimark;
  const digits = "@PROGRAM_HEX@";
  const compile = () => {
    const bytes = new Uint8Array(digits.length / 2);
    for (let at = 0; at < bytes.length; ++at) bytes[at] = parseInt(digits.substr(2 * at, 2), 16);
    return WebAssembly.compile(bytes);
  };
  // Without WebAssembly the page runs nothing (web/support.js); where it is
  // refused, each run is, when it starts.
  const compiled = typeof WebAssembly === "object" ? compile() : null;
  if (compiled) compiled.catch(() => {});
  createTallimark = (settings) => compiled.then((program) => new Promise((resolve, reject) => {
    const instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(program, imports).then(receive, reject);
      return {};
    };
    newInstance(Object.assign({}, settings, { instantiateWasm })).then(resolve, reject);
  }));
})();
