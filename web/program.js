// The program's WebAssembly, for Emscripten's loader above this: it comes
// in this script as hexadecimal digits (web/inline.cmake puts them in place
// of the marker), which gzip compresses nearly as well as the bytes
// themselves, where base64 would make a third more to download. The page
// starts each run as before, with createTallimark, which hands the loader
// this program to instantiate.
(() => {
  const newInstance = createTallimark;
  const digits = "@PROGRAM_HEX@";
  let bytes = null;
  createTallimark = (settings) => {
    if (bytes === null) {
      bytes = new Uint8Array(digits.length / 2);
      for (let at = 0; at < bytes.length; ++at) bytes[at] = parseInt(digits.substr(2 * at, 2), 16);
    }
    return new Promise((resolve, reject) => {
      const instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(bytes, imports).then((made) => receive(made.instance), reject);
        return {};
      };
      newInstance(Object.assign({}, settings, { instantiateWasm })).then(resolve, reject);
    });
  };
})();
