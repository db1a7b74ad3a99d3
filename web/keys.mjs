// A key of the viewer's keyboard by its position, as KeyboardEvent.code names it, to its USB
// HID usage: the number SDL's scancodes give the same keys, by which the machine's side
// (host/frontends/sdl_keys.cpp) knows the PC's key at that position. Keys the PC keyboard did
// not have are left out, and so give no keystroke.
const usages = new Map([
  ['Enter', 40], ['Escape', 41], ['Backspace', 42], ['Tab', 43], ['Space', 44],
  ['Minus', 45], ['Equal', 46], ['BracketLeft', 47], ['BracketRight', 48], ['Backslash', 49],
  ['Semicolon', 51], ['Quote', 52], ['Backquote', 53], ['Comma', 54], ['Period', 55],
  ['Slash', 56], ['CapsLock', 57], ['PrintScreen', 70], ['ScrollLock', 71], ['Pause', 72],
  ['Insert', 73], ['Home', 74], ['PageUp', 75], ['Delete', 76], ['End', 77], ['PageDown', 78],
  ['ArrowRight', 79], ['ArrowLeft', 80], ['ArrowDown', 81], ['ArrowUp', 82], ['NumLock', 83],
  ['NumpadDivide', 84], ['NumpadMultiply', 85], ['NumpadSubtract', 86], ['NumpadAdd', 87],
  ['NumpadEnter', 88], ['Numpad0', 98], ['NumpadDecimal', 99], ['IntlBackslash', 100],
  ['ControlLeft', 224], ['ShiftLeft', 225], ['AltLeft', 226], ['ControlRight', 228],
  ['ShiftRight', 229], ['AltRight', 230],
]);
for (let i = 0; i < 26; ++i) usages.set(`Key${String.fromCharCode(65 + i)}`, 4 + i);
for (let i = 1; i <= 9; ++i) usages.set(`Digit${i}`, 29 + i);
usages.set('Digit0', 39);
for (let i = 1; i <= 12; ++i) usages.set(`F${i}`, 57 + i);
for (let i = 1; i <= 9; ++i) usages.set(`Numpad${i}`, 88 + i);

// The usage of KeyboardEvent.code, or 0 for a key the PC did not have.
export function usageOf(code) {
  return usages.get(code) ?? 0;
}
