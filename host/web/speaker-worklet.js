// The page's sound thread (an AudioWorklet, host/web/sound.js): plays the
// chunks of the speaker's samples the program queues, one after the other
// without seams. It keeps a cushion before it starts playing, longer than
// the program's longest gap between chunks (20 ms), and drops the oldest
// chunks when more than the most latency allowed is queued. Running dry
// while playing is a gap in the sound: it tells the page (for benchmarks).
class Speaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;  // into the first chunk
    this.queued = 0;  // samples not yet played
    this.playing = false;
    this.cushion = Math.round(sampleRate * 0.04);
    this.most = Math.round(sampleRate * 0.12);
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(chunk) {
    this.chunks.push(chunk);
    this.queued += chunk.length;
    while (this.queued > this.most && this.chunks.length > 1) {
      this.queued -= this.chunks.shift().length - this.offset;
      this.offset = 0;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing && this.queued < this.cushion) {
      out.fill(0);
      return true;
    }
    this.playing = true;
    let i = 0;
    while (i < out.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      this.playing = false;
      this.port.postMessage(0);
    }
    return true;
  }
}

registerProcessor('brelk-speaker', Speaker);
