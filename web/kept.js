// The unfinished run, kept for this tab alone in its session storage, so
// that a tab the phone ends while the person is away comes back where it
// was (web/start.js): its answers by question (web/answers.js), as the
// program took them, and the question it waits at (null at a pause);
// written each time the program waits, never at an unload, and gone at the
// run's end. Storage missing, refused or full: nothing is kept, and nothing
// is said.
const key = "tallimark-run";

function store(text) {
  try {
    if (text) sessionStorage.setItem(key, text);
    else sessionStorage.removeItem(key);
  } catch (error) {
    // Full: what was kept before would be out of date.
    if (text) store("");
  }
}

// What is kept, { answers, at }, or null.
export function kept() {
  try {
    const value = JSON.parse(sessionStorage.getItem(key));
    if (value && Array.isArray(value.answers)) return value;
  } catch (error) {
    // Nothing kept, or nothing readable.
  }
  return null;
}

// Keeps `answers` (by question: { name, text, readable }) and `at`, with
// those kept before for questions not among them: what a change, or a run
// coming back, still has to give.
export function keep(answers, at) {
  const before = kept();
  const rest = before ? before.answers.filter(({ name }) => !answers.some((answer) => answer.name === name)) : [];
  store(JSON.stringify({ answers: answers.concat(rest), at }));
}

export const forget = () => store("");
