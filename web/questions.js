// The questions, known by the prompt the program waits behind, and how it
// reads their answers: a decimal number, a whole number, one character,
// or a word (a grade, which counts only as one of the grade codes).
const science = ["MATHEMATICS", "ENGLISH LANGUAGE", "PHYSICS", "CHEMISTRY", "BIOLOGY"];
export const commercial = ["MATHEMATICS", "ENGLISH LANGUAGE", "ECONOMICS", "FINANCIAL ACCOUNTING", "COMMERCE",
  "GOVERNMENT", "GEOGRAPHY"];
const streamPrompt = "Enter S for Science, C for Commercial: ";
const preface = "Enter 0 for subjects you don't want to add";
export const grades = ["A1", "B2", "B3", "C4", "C5", "C6", "D7", "E8", "F9"];
export const jambQuestion = { read: "decimal", name: "JAMB SCORE" };
export const putmeQuestion = { read: "whole", name: "POST UTME SCORE" };
export const streamQuestion = { read: "letter", name: "the stream question" };
const gradeQuestion = (subjects, index) =>
  index < subjects.length ? { read: "grade", name: subjects[index], subjects, index } : putmeQuestion;

export const resultLines = [
  ["jamb", /JAMB AVERAGE IS (\S+)\n/], ["olevel", /O' LEVEL AVERAGE IS (\S+)\n/],
  ["current", /CURRENT COMPOSITE is (\S+)%\n/], ["total", /TOTAL COMPOSITE: (\S+)\n/],
];

export function questionOf(text) {
  if (text.endsWith("\nPOST UTME SCORE: ")) return putmeQuestion;
  if (text.endsWith("\nJAMB SCORE: ")) return jambQuestion;
  if (text.endsWith(streamPrompt)) return streamQuestion;
  const subjects = text.lastIndexOf(preface) > text.lastIndexOf(streamPrompt) ? commercial : science;
  const index = subjects.findIndex((subject) => text.endsWith(subject + ": "));
  return index < 0 ? null : gradeQuestion(subjects, index);
}

// Every question the program asks in `text`, in order, with the place in it
// where its prompt ends; `before` is the text shown before it (its last
// 512 characters tell the stream's subjects).
export function questionsAsked(before, text) {
  const asked = [];
  for (let at = text.indexOf(": "); at >= 0; at = text.indexOf(": ", at + 1)) {
    const upTo = at + 2;
    const question = questionOf((upTo >= 512 ? "" : before) + text.slice(Math.max(0, upTo - 512), upTo));
    if (question) asked.push({ question, at: upTo });
  }
  return asked;
}
