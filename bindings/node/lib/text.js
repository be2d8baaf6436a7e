'use strict';
// Texts as they cross: the library's bytes are UTF-8 by convention, never checked. A byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC80..U+DCFF (0xff is '\udcff', as Python's
// "surrogateescape"), and such a string goes back as the same bytes, so every SMID the library
// hands over can be handed back.
const strict = new TextDecoder('utf-8', {fatal: true});

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none.
function sequenceLength(bytes, i) {
  const first = bytes[i];
  if (first < 0x80) return 1;
  let length;
  let low = 0x80;
  let high = 0xbf;
  if (first >= 0xc2 && first <= 0xdf) length = 2;
  else if (first === 0xe0) [length, low] = [3, 0xa0];
  else if (first === 0xed) [length, high] = [3, 0x9f];
  else if (first >= 0xe1 && first <= 0xef) length = 3;
  else if (first === 0xf0) [length, low] = [4, 0x90];
  else if (first === 0xf4) [length, high] = [4, 0x8f];
  else if (first >= 0xf1 && first <= 0xf3) length = 4;
  else return 0;
  if (i + length > bytes.length || bytes[i + 1] < low || bytes[i + 1] > high) return 0;
  for (let k = 2; k < length; ++k) {
    if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf) return 0;
  }
  return length;
}

// A string of the bytes (a Uint8Array).
function decode(bytes) {
  try {
    return strict.decode(bytes);
  } catch (notUtf8) {
    let text = '';
    let start = 0;
    for (let i = 0; i < bytes.length;) {
      const length = sequenceLength(bytes, i);
      if (length > 0) {
        i += length;
        continue;
      }
      text += strict.decode(bytes.subarray(start, i)) + String.fromCharCode(0xdc00 + bytes[i]);
      start = ++i;
    }
    return text + strict.decode(bytes.subarray(start));
  }
}

// The bytes of a string: UTF-8, escaped bytes back as they were. A lone surrogate that stands for
// no byte cannot cross.
function encode(text) {
  if (!/[\ud800-\udfff]/.test(text)) return Buffer.from(text, 'utf8');
  const parts = [];
  let start = 0;
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit < 0xd800 || unit > 0xdfff) continue;
    if (unit <= 0xdbff && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      ++i;  // a pair: one character
      continue;
    }
    if (unit < 0xdc80 || unit > 0xdcff) {
      throw new TypeError(`a lone surrogate (\\u${unit.toString(16)}) that stands for no byte cannot cross`);
    }
    parts.push(Buffer.from(text.slice(start, i), 'utf8'), Buffer.from([unit - 0xdc00]));
    start = i + 1;
  }
  parts.push(Buffer.from(text.slice(start), 'utf8'));
  return Buffer.concat(parts);
}

module.exports = {decode, encode};
