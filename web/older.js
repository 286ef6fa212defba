// What the oldest browsers that run the page (those with WebAssembly:
// Chrome 57, Safari 11, Firefox 52, Edge 16) lack, made good (web/main.js
// calls makeGood first of all). What can only be done without
// (ResizeObserver, visualViewport, the clipboard) is asked for where it is
// used.
export function makeGood() {
  // append: Edge before 17; replaceChildren: Chrome before 86, Safari
  // before 14, Firefox before 78.
  if (!Element.prototype.append) {
    Element.prototype.append = function append(...nodes) {
      for (const node of nodes) this.appendChild(typeof node === "string" ? document.createTextNode(node) : node);
    };
  }
  if (!Element.prototype.replaceChildren) {
    Element.prototype.replaceChildren = function replaceChildren(...nodes) {
      this.textContent = "";
      this.append(...nodes);
    };
  }

  // Edge before 79.
  if (!HTMLTextAreaElement.prototype.setRangeText) {
    HTMLTextAreaElement.prototype.setRangeText = function setRangeText(text, start, end, mode) {
      const selected = [this.selectionStart, this.selectionEnd];
      if (start === undefined) [start, end] = selected;
      this.value = this.value.slice(0, start) + text + this.value.slice(end);
      const after = start + text.length;
      const moved = (at, inside) => (at > end ? at + after - end : at > start ? inside : at);
      if (mode === "select") this.setSelectionRange(start, after);
      else if (mode === "start") this.setSelectionRange(start, start);
      else if (mode === "end") this.setSelectionRange(after, after);
      else this.setSelectionRange(moved(selected[0], start), moved(selected[1], after));
    };
  }
}

// UTF-8 by hand where there is no TextEncoder or TextDecoder (Edge before
// 79): as with theirs, a lone surrogate is written as U+FFFD, and each
// malformed sequence is read as one.
function utf8Bytes(text) {
  const bytes = [];
  for (const character of text) {
    let code = character.codePointAt(0);
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    if (code < 0x80) bytes.push(code);
    else if (code < 0x800) bytes.push(0xC0 | code >> 6, 0x80 | code & 0x3F);
    else if (code < 0x10000) bytes.push(0xE0 | code >> 12, 0x80 | code >> 6 & 0x3F, 0x80 | code & 0x3F);
    else bytes.push(0xF0 | code >> 18, 0x80 | code >> 12 & 0x3F, 0x80 | code >> 6 & 0x3F, 0x80 | code & 0x3F);
  }
  return new Uint8Array(bytes);
}

function utf8Decoder() {
  let code = 0;
  let needed = 0;  // continuation bytes still to come, each within these
  let lowest = 0x80;
  let highest = 0xBF;
  const decode = (bytes = new Uint8Array(0), options = {}) => {
    let text = "";
    for (let at = 0; at < bytes.length; ++at) {
      const byte = bytes[at];
      if (needed === 0) {
        if (byte < 0x80) {
          text += String.fromCharCode(byte);
        } else if (byte >= 0xC2 && byte <= 0xF4) {
          needed = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
          code = byte & (0x3F >> needed);
          if (byte === 0xE0 || byte === 0xF0) lowest = byte === 0xE0 ? 0xA0 : 0x90;
          if (byte === 0xED || byte === 0xF4) highest = byte === 0xED ? 0x9F : 0x8F;
        } else {
          text += "\uFFFD";
        }
        continue;
      }
      if (byte < lowest || byte > highest) {
        // The sequence ends short; this byte starts afresh.
        needed = 0;
        --at;
        text += "\uFFFD";
      } else {
        code = code << 6 | byte & 0x3F;
        if (--needed === 0) text += String.fromCodePoint(code);
      }
      lowest = 0x80;
      highest = 0xBF;
    }
    if (needed > 0 && !options.stream) {
      needed = 0;
      text += "\uFFFD";
    }
    return text;
  };
  return { decode };
}

export const newEncoder = () => (typeof TextEncoder === "function" ? new TextEncoder() : { encode: utf8Bytes });
export const newDecoder = () => (typeof TextDecoder === "function" ? new TextDecoder() : utf8Decoder());
