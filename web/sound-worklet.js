// The machine's sound in the browser's audio thread: each frame's mix (16-bit stereo at
// 44100 Hz, made in virtual time on the page's side) arrives through the port and is played
// from a ring buffer kept a little ahead of the device.
//
// Playing starts once kStart frames are queued, and again after the queue ran dry (the tab
// hidden, the machine paused): silence meanwhile, never old sound. The queue's mean level tells
// how the device's clock drifts against the page's: it is held near kStart by playing up to
// 0.5 % faster or slower (linear interpolation between the samples). Far too much queued (the
// device stood still) and the oldest is dropped down to kStart. The buffers that carried the
// samples go back to the page for the next frames. Asked to, it sends back what it played (the
// page's tests compare it with the native host's WAV).
const kCapacity = 1 << 15; // frames of the ring, 743 ms
const kStart = 2048; // 46 ms
const kDropAbove = 8820; // 200 ms

class OrvSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.left = new Float32Array(kCapacity);
    this.right = new Float32Array(kCapacity);
    this.read = 0; // position in frames, with its fraction
    this.write = 0; // frames ever written
    this.playing = false;
    this.level = kStart; // mean level
    this.underruns = 0;
    this.dropped = 0;
    this.recording = null;
    this.port.onmessage = (e) => this.message(e.data);
  }

  message(m) {
    if (m.samples) {
      const s = m.samples;
      for (let i = 0; i < m.frames; ++i) {
        const at = (this.write + i) & (kCapacity - 1);
        this.left[at] = s[2 * i] / 32768;
        this.right[at] = s[2 * i + 1] / 32768;
      }
      this.write += m.frames;
      // The ring's oldest frames are overwritten when it is full: the read follows.
      if (this.write - this.read > kCapacity - 1) this.read = this.write - kStart;
      this.port.postMessage({ free: s.buffer }, [s.buffer]);
    } else if (m.record !== undefined) {
      this.recording = m.record ? [] : null;
    } else if (m.report) {
      this.port.postMessage({
        report: { queued: this.write - this.read, underruns: this.underruns, dropped: this.dropped },
      });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const l = out[0];
    const r = out[1] ?? out[0];
    const n = l.length;
    let queued = this.write - this.read;
    if (!this.playing && queued >= kStart) {
      this.playing = true;
      this.level = queued;
    }
    if (this.playing && queued > kDropAbove) {
      this.dropped += queued - kStart;
      this.read = this.write - kStart;
      queued = kStart;
      this.level = kStart;
    }
    if (this.playing) {
      this.level += (queued - this.level) / 64;
      const rate = 1 + Math.max(-0.005, Math.min(0.005, ((this.level - kStart) / kStart) * 0.01));
      for (let i = 0; i < n; ++i) {
        if (this.write - this.read < 2) {
          // Dry: silence from here, until the queue is up to the mark again.
          this.playing = false;
          ++this.underruns;
          l.fill(0, i);
          r.fill(0, i);
          break;
        }
        const at = Math.floor(this.read);
        const f = this.read - at;
        const a = at & (kCapacity - 1);
        const b = (at + 1) & (kCapacity - 1);
        l[i] = this.left[a] + (this.left[b] - this.left[a]) * f;
        r[i] = this.right[a] + (this.right[b] - this.right[a]) * f;
        this.read += rate;
      }
    } else {
      l.fill(0);
      r.fill(0);
    }
    if (this.recording) {
      const block = new Int16Array(2 * n);
      for (let i = 0; i < n; ++i) {
        block[2 * i] = Math.max(-32768, Math.min(32767, Math.round(l[i] * 32768)));
        block[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(r[i] * 32768)));
      }
      this.port.postMessage({ played: block }, [block.buffer]);
    }
    return true;
  }
}

registerProcessor('orv-sound', OrvSound);
