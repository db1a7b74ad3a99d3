// The viewer's own files dropped onto the page, checked and made into files of the demo's data
// folder as tacpng and tacvoc make them (their code, compiled to WebAssembly: orvconvert.js),
// for the viewer's layer of the DOS directory. A file takes the place of the pack's file of the
// same name (upper or lower case does not matter): NAME.png becomes the picture NAME.TAC or
// NAME.TIT (320 x 200, or 640 x 400 averaged over each 2 x 2 block; the browser decodes the
// PNG), NAME.wav the voice NAME.VOC, and a file of the demo's own kind under a name of the
// pack's is taken as it is once it looks like one.
import OrvConvert from './orvconvert.js';

let converter = null;

async function convert() {
  converter ??= await OrvConvert({
    locateFile: (name) => new URL(name, import.meta.url).href,
  });
  return converter;
}

function extension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toUpperCase();
}

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.slice(0, dot);
}

// The converter's result: the bytes, or its message as the error.
function result(m, size) {
  const message = m.UTF8ToString(m.ccall('orv_convert_message', 'number', [], []));
  if (!size) return { error: message };
  const at = m.ccall('orv_converted', 'number', [], []);
  return { bytes: m.HEAPU8.slice(at, at + size), message };
}

async function pictureFromPng(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { premultiplyAlpha: 'none' });
  } catch {
    return { error: 'is not a picture this browser can read (give a PNG)' };
  }
  const { width, height } = bitmap;
  if (!(width === 320 && height === 200) && !(width === 640 && height === 400))
    return { error: `is ${width}x${height}; a picture is 320x200 (or 640x400)` };
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, width, height).data;
  const m = await convert();
  const at = m._malloc(rgba.length);
  m.HEAPU8.set(rgba, at);
  const size = m.ccall('orv_convert_picture', 'number', ['number', 'number', 'number'], [at, width, height]);
  m._free(at);
  return result(m, size);
}

async function voiceFromWav(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const m = await convert();
  const at = m._malloc(Math.max(1, bytes.length));
  m.HEAPU8.set(bytes, at);
  const size = m.ccall('orv_convert_voice', 'number', ['number', 'number', 'string'],
    [at, bytes.length, file.name]);
  m._free(at);
  const r = result(m, size);
  if (r.bytes) r.summary = m.UTF8ToString(m.ccall('orv_convert_summary', 'number', [], []));
  return r;
}

// What a file of the demo's own kind must look like to be taken.
function checkAsIs(kind, bytes, openmpt) {
  if (kind === 'TAC' || kind === 'TIT') {
    if (bytes.length < 1 || bytes.length < 1 + bytes[0] + 768 + 64000)
      return 'is not a 320x200 picture of the demo (too short): give a PNG to have it converted';
  } else if (kind === 'VOC') {
    if (new TextDecoder('latin1').decode(bytes.subarray(0, 20)) !== 'Creative Voice File\x1a')
      return 'is not a Creative Voice file: give a WAV to have it converted';
  } else if (kind === 'PAL') {
    if (bytes.length < 768) return 'is not a palette (768 bytes)';
  } else if (kind === 'MOD') {
    const probe = openmpt ? openmpt.probe(bytes) : { ok: true, channels: 4 };
    if (!probe.ok) return 'is not a module libopenmpt can read (the demo would say "Module is corrupt!")';
  }
  return '';
}

// { name, bytes, said } for the viewer's layer, or { error } saying why it cannot be used.
export async function acceptDroppedFile(file, packNames, openmpt) {
  const byUpper = new Map(packNames.map((n) => [n.toUpperCase(), n]));
  const upper = file.name.toUpperCase();
  const kind = extension(upper);
  if (byUpper.has(upper)) {
    const name = byUpper.get(upper);
    const bytes = new Uint8Array(await file.arrayBuffer());
    const problem = checkAsIs(kind, bytes, openmpt);
    if (problem) return { error: problem };
    return { name, bytes, said: `used in place of the pack's ${name}` };
  }
  if (kind === 'PNG' || kind === 'WAV') {
    const base = stem(upper);
    const wanted = kind === 'PNG' ? ['TAC', 'TIT'] : ['VOC'];
    const names = extension(base) ? [base] : wanted.map((k) => `${base}.${k}`);
    const found = names.filter((n) => byUpper.has(n) && wanted.includes(extension(n)));
    if (found.length === 0)
      return {
        error:
          kind === 'PNG'
            ? `the pack has no picture ${names.join(' or ')}: name the PNG after the picture it replaces (Joke.png for Joke.TIT)`
            : `the pack has no voice ${names[0]}: name the WAV after the voice it replaces (BANG.wav for BANG.VOC)`,
      };
    const name = byUpper.get(found[0]);
    const made = kind === 'PNG' ? await pictureFromPng(file) : await voiceFromWav(file);
    if (made.error) return { error: made.error };
    let said = `converted into ${name}, used in place of the pack's`;
    if (made.summary) said += ` (${made.summary})`;
    if (made.message) said += `; ${made.message}`;
    return { name, bytes: made.bytes, said };
  }
  return {
    error:
      'the demo reads no file of this name: a file of your own takes the place of the pack\'s ' +
      'file of the same name (pictures as NAME.png, voices as NAME.wav, modules as NAME.MOD)',
  };
}
