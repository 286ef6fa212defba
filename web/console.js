// The console: the program's text and the echoed answers, as a terminal
// shows them. newConsole(log, main) keeps its state: the console `log`, in
// the page's `main`.

// The console holds the text in blocks of whole lines, so that new text
// lays out only the last block. It keeps the last of what it showed, as a
// terminal's scrollback does: past `scrollbackMost` characters the oldest
// blocks go, down to at least `scrollbackLeast`.
export const scrollbackLeast = 64 * 1024;
const scrollbackMost = 96 * 1024;
const blockSize = 2048;

// Whether the program works (the console `log` busy), for screen readers.
export function setBusy(log, busy) {
  log.setAttribute("aria-busy", busy ? "true" : "false");
}

export function newConsole(log, main) {
  let shown = 0;
  let block = null;  // the last block, while more may go into it
  let blockShown = 0;
  let view = null;  // the run's own part of the console

  // A new run's part of the console, below the earlier run's, which stays
  // above, as on a terminal; two are kept at most.
  function newView() {
    if (view) {
      view.classList.add("earlier");
      while (log.children.length > 2) log.firstChild.remove();
    }
    view = document.createElement("div");
    log.append(view);
    shown = 0;
    block = null;
  }

  function trimScrollback() {
    while (shown > scrollbackMost) {
      const first = view.firstChild;
      const size = first.textContent.length;
      if (shown - size >= scrollbackLeast) {
        first.remove();
        shown -= size;
        continue;
      }
      // One line longer than the scrollback: its oldest characters go. They
      // are in the first text of the first block, however deep (an echo, or
      // a pause prompt whose line end came later, as a text of its own);
      // once that text is empty it goes, with whatever it leaves empty.
      let oldest = first;
      while (oldest.firstChild) oldest = oldest.firstChild;
      const cut = Math.min(shown - scrollbackLeast, oldest.textContent.length);
      if (cut === oldest.textContent.length) {
        while (oldest.parentNode !== view && oldest.parentNode.childNodes.length === 1) oldest = oldest.parentNode;
        if (oldest === block) block = null;
        oldest.remove();
      } else {
        oldest.deleteData(0, cut);
      }
      shown -= cut;
    }
  }

  // The question being answered stays in sight, just above the field: the
  // page takes the height that is left to see (an on-screen keyboard may
  // cover the rest), a short screen gives the console's room to the field
  // and a warning first (the style's .short and .tight), and the console
  // keeps to its last line when it grows shorter (the keyboard comes up,
  // the phone is turned, the field gets buttons or a warning), unless it
  // was scrolled up to read.
  let following = true;
  // Shrunk from its end (its top stays put), it is kept at its end too,
  // whenever the scroll event that tells it is following comes.
  let logHeight = log.clientHeight;
  function keepToLastLine() {
    const wasAtEnd = log.scrollHeight - log.scrollTop - logHeight < 8;
    logHeight = log.clientHeight;
    if (following || wasAtEnd) log.scrollTop = log.scrollHeight;
  }
  function fit() {
    const seen = window.visualViewport;
    const height = seen ? Math.min(innerHeight, seen.height * seen.scale) : innerHeight;
    main.style.height = `${height}px`;
    document.documentElement.classList.toggle("short", height < 500);
    document.documentElement.classList.toggle("tight", height < 240);
    if (seen && seen.scale === 1 && seen.offsetTop > 0) scrollTo(0, 0);
    if (!window.ResizeObserver) keepToLastLine();
  }
  // Sized to the screen now, and as it changes.
  function listen() {
    log.addEventListener("scroll", () => {
      following = log.scrollHeight - log.scrollTop - log.clientHeight < 8;
    }, { passive: true });
    // Chrome before 64 and Safari before 13.1 tell only of the window's size.
    if (window.ResizeObserver) new ResizeObserver(keepToLastLine).observe(log);
    if (window.visualViewport) visualViewport.addEventListener("resize", fit);
    addEventListener("resize", fit);
    fit();
  }

  let scrollPending = false;
  function added(size) {
    shown += size;
    trimScrollback();
    if (!scrollPending) {
      scrollPending = true;
      requestAnimationFrame(() => {
        scrollPending = false;
        log.scrollTop = log.scrollHeight;
        following = true;
      });
    }
  }

  function lastBlock() {
    if (block === null) {
      block = document.createElement("div");
      blockShown = 0;
      view.append(block);
    }
    return block;
  }

  // A line end closes the last block once it holds enough.
  function addedToBlock(text) {
    blockShown += text.length;
    if (blockShown >= blockSize && text.endsWith("\n")) block = null;
    added(text.length);
  }

  // What is shown between two frames (an answer's echo and the program's
  // reply up to its next question) goes into an element of its own, which
  // takes nothing more once it is drawn: screen readers hear it once, as one
  // insertion, in order, and never hear older text again as changed.
  let turn = null;
  function lastTurn() {
    const into = lastBlock();
    if (turn === null || turn.parentNode !== into) {
      const drawn = turn = document.createElement("code");
      into.append(turn);
      requestAnimationFrame(() => {
        if (turn === drawn) turn = null;
      });
    }
    return turn;
  }

  // An element (an echo, a pause prompt) on the current line.
  function show(element) {
    lastTurn().append(element);
    addedToBlock(element.textContent);
  }

  function showProgramText(text) {
    for (const piece of text.match(/[^\n]*\n|[^\n]+$/g) || []) {
      lastTurn().append(piece);
      addedToBlock(piece);
    }
  }

  function echo(text) {
    const answer = document.createElement("span");
    answer.className = "answer";
    answer.textContent = text;
    show(answer);
  }

  // The line end after a pause's prompt, once the pause has ended.
  function endPausePrompt(prompt) {
    const lineEnd = document.createElement("code");
    lineEnd.textContent = "\n";
    prompt.append(lineEnd);
    if (block === prompt.parentNode) addedToBlock("\n");
    else added(1);
  }

  // The run's own part of the console, as shown.
  const shownRun = () => view;
  return { newView, show, showProgramText, echo, endPausePrompt, shownRun, listen };
}
