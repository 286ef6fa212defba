// Which part of the page to show, decided before any of it is drawn: the
// dialogue where the browser has WebAssembly; where it has none (a feature
// phone's browser, Opera Mini's data saving, WebAssembly turned off), what
// it lacks and the composite worked out by hand (tallimark.css). Every
// browser with WebAssembly reads the page's other scripts; this one is in
// the oldest syntax, so that every browser that runs a script reads it.
document.documentElement.className = typeof WebAssembly === "object" ? "runs" : "lacks";
// The tab's session storage, opened while the rest of the page is still
// on its way: the first touch of it waits for the browser, and the page's
// script reads it (web/kept.js) only once the page has come.
try { sessionStorage.length; } catch (error) {}
