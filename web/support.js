// Which part of the page to show, decided before any of it is drawn: the
// dialogue where the browser has WebAssembly; where it has none (a feature
// phone's browser, Opera Mini's data saving, WebAssembly turned off), what
// it lacks and the composite worked out by hand (tallimark.css). Every
// browser with WebAssembly reads the page's other scripts; this one is in
// the oldest syntax, so that every browser that runs a script reads it.
document.documentElement.className = typeof WebAssembly === "object" ? "runs" : "lacks";
