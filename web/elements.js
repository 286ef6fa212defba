// The page's elements, by their ids (camelCased: "show-answers" is
// showAnswers): looked up by web/main.js, once.
import { newEncoder } from "./older.js";

export function elementsOf(document) {
  const elements = {};
  for (const element of document.querySelectorAll("[id]")) {
    elements[element.id.replace(/-(.)/g, (dash, letter) => letter.toUpperCase())] = element;
  }
  return elements;
}

export const encoder = newEncoder();
