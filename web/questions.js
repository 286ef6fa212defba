// The questions, known by the prompt the program waits behind, and how it
// reads their answers: a decimal number, a whole number, one character,
// or a word (a grade, which counts only as one of the grade codes).
const science = ["MATHEMATICS", "ENGLISH LANGUAGE", "PHYSICS", "CHEMISTRY", "BIOLOGY"];
const commercial = ["MATHEMATICS", "ENGLISH LANGUAGE", "ECONOMICS", "FINANCIAL ACCOUNTING", "COMMERCE",
  "GOVERNMENT", "GEOGRAPHY"];
const streamPrompt = "Enter S for Science, C for Commercial: ";
const preface = "Enter 0 for subjects you don't want to add";
const grades = ["A1", "B2", "B3", "C4", "C5", "C6", "D7", "E8", "F9"];
const jambQuestion = { read: "decimal", name: "JAMB SCORE" };
const putmeQuestion = { read: "whole", name: "POST UTME SCORE" };
const streamQuestion = { read: "letter", name: "the stream question" };
const gradeQuestion = (subjects, index) =>
  index < subjects.length ? { read: "grade", name: subjects[index], subjects, index } : putmeQuestion;

const resultLines = [
  ["jamb", /JAMB AVERAGE IS (\S+)\n/], ["olevel", /O' LEVEL AVERAGE IS (\S+)\n/],
  ["current", /CURRENT COMPOSITE is (\S+)%\n/], ["total", /TOTAL COMPOSITE: (\S+)\n/],
];

function questionOf(text) {
  if (text.endsWith("\nPOST UTME SCORE: ")) return putmeQuestion;
  if (text.endsWith("\nJAMB SCORE: ")) return jambQuestion;
  if (text.endsWith(streamPrompt)) return streamQuestion;
  const subjects = text.lastIndexOf(preface) > text.lastIndexOf(streamPrompt) ? commercial : science;
  const index = subjects.findIndex((subject) => text.endsWith(subject + ": "));
  return index < 0 ? null : gradeQuestion(subjects, index);
}

// What the program would make of a typed line, when that is not what it
// looks like: each word goes to the question it would answer, as the
// program's reads take them, and the first that would be read otherwise
// than it looks is told. Words past the last question are not read.
const blanks = /[^ \t\n\v\f\r]+/g;
function surprise(question, line) {
  const words = line.match(blanks) || [];
  for (let at = 0; at < words.length && question; ++at) {
    const word = words[at];
    const next = words[at + 1];
    let after = null;
    let told = null;
    if (question.read === "decimal" || question.read === "whole") {
      const form = question.read === "decimal" ? /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/ : /^[+-]?\d+/;
      const taken = (form.exec(word) || [""])[0];
      const value = Number(taken);
      if (taken === "") {
        told = `${question.name}: “${word}” is not a number the program can read, and the run would end. Type the score in digits, such as ${question.read === "decimal" ? 240 : 60}.`;
      } else if (taken !== word) {
        told = `${question.name}: only ${taken} would be read from “${word}”, and “${word.slice(taken.length)}” would answer the next question. Type the score in digits alone.`;
      } else if (question.read === "decimal") {
        after = value >= 0 && value <= 400 ? streamQuestion : question;
      } else {
        after = value % 2 === 0 ? null : question;
      }
    } else if (question.read === "letter") {
      const letter = word[0].toUpperCase();
      const subjects = letter === "S" ? science : letter === "C" ? commercial : null;
      if (word.length > 1) {
        told = `Only one letter is read here: ${word[0]}${subjects ? ` chooses ${subjects === science ? "Science" : "Commercial"}` : ""}, and “${word.slice(1)}” would answer the next question${subjects ? `, ${subjects[0]}` : ""}. Type S or C alone.`;
      }
      after = subjects ? gradeQuestion(subjects, 0) : question;
    } else {
      const zero = question.subjects === commercial && word === "0";
      if (!zero && !grades.includes(word.toUpperCase())) {
        told = `“${word}” is not a grade code (${grades.join(", ")}): ${question.name} would count 0.`;
        if (next !== undefined) {
          const following = gradeQuestion(question.subjects, question.index + 1);
          told += ` A blank ends an answer: “${next}” would answer ${following.name}.`;
        }
      }
      after = gradeQuestion(question.subjects, question.index + 1);
    }
    if (told) return told + " Enter again hands it over as it is.";
    question = after;
  }
  return "";
}
