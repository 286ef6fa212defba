// Where the program cannot start (its WebAssembly refused by the browser's
// settings or a policy, or short of memory), the page says so, as where
// there is no WebAssembly (support.js), with the composite worked out by
// hand; the run goes no further.
function cannotRun() {
  document.getElementById("lacking").textContent =
    "It has WebAssembly, but could not start the program with it: a setting or a policy of the browser may forbid it here, or memory may be short.";
  document.documentElement.classList.remove("runs");
  document.documentElement.classList.add("lacks");
  setBusy(false);
  document.getElementById("unable").focus();
  return new Promise(() => {});
}

// The first run starts as soon as the page is read.
if (typeof WebAssembly === "object") {
  start();
  field.focus();
}
