// The warning above the field; "" takes it away. A warning comes as an
// element of its own in the alert, put in new each time: screen readers
// take that as an insertion and say it at once (the alert's text merely
// changed is not said by every one of them); one taken away says nothing.
export function showWarning(warning, message) {
  if (warning.textContent === message) return;
  const said = document.createElement("span");
  said.textContent = message;
  warning.replaceChildren(...(message === "" ? [] : [said]));
}
