// The page's sound: an AudioContext at the machine's 44100 Hz, made on the viewer's first click
// or key (browsers start sound only then), the AudioWorklet that plays the machine's per-frame
// mix (sound-worklet.js), and the volume. The buffers that carry the samples come back from
// the worklet and are used again, so that a frame's sound makes no garbage.
const kBufferFrames = 1024; // more than a frame's 629 or 630

export class Sound {
  constructor() {
    this.context = null;
    this.node = null;
    this.gain = null;
    this.free = [];
    this.played = null; // the worklet's output while recording
    this.reportWaiting = null;
  }

  // False when the browser has no AudioWorklet (the run then goes on silent).
  async start() {
    if (typeof AudioWorkletNode !== 'function') return false;
    this.context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
    await this.context.audioWorklet.addModule(new URL('./sound-worklet.js', import.meta.url));
    this.node = new AudioWorkletNode(this.context, 'orv-sound', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [2],
    });
    this.gain = this.context.createGain();
    this.node.connect(this.gain).connect(this.context.destination);
    this.node.port.onmessage = (e) => {
      const m = e.data;
      if (m.free) this.free.push(new Int16Array(m.free));
      else if (m.played && this.played) this.played.push(m.played);
      else if (m.report && this.reportWaiting) {
        this.reportWaiting(m.report);
        this.reportWaiting = null;
      }
    };
    if (this.context.state !== 'running') await this.context.resume();
    return true;
  }

  // One frame's mix: `frames` stereo frames of heap16 from index `at`.
  play(heap16, at, frames) {
    if (!this.node) return;
    const samples = this.free.pop() ?? new Int16Array(2 * kBufferFrames);
    samples.set(heap16.subarray(at, at + 2 * Math.min(frames, kBufferFrames)));
    this.node.port.postMessage({ samples, frames: Math.min(frames, kBufferFrames) }, [
      samples.buffer,
    ]);
  }

  // volume 0..100 (per cent of the machine's level), as the window's.
  setVolume(volume, muted) {
    if (this.gain) this.gain.gain.value = muted ? 0 : volume / 100;
  }

  suspend() {
    if (this.context && this.context.state === 'running') this.context.suspend();
  }

  resume() {
    if (this.context && this.context.state === 'suspended') this.context.resume();
  }

  // Tests: keep what the worklet plays from now on, or stop and hand it over.
  record(on) {
    if (!this.node) return null;
    const kept = this.played;
    this.played = on ? [] : null;
    this.node.port.postMessage({ record: on });
    return kept;
  }

  // The worklet's queue: frames queued, underruns and frames dropped so far.
  report() {
    if (!this.node) return Promise.resolve(null);
    return new Promise((resolve) => {
      this.reportWaiting = resolve;
      this.node.port.postMessage({ report: true });
    });
  }
}
