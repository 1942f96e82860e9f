// The speaker's sound (host/web/page_sound.cpp queues it): an AudioWorklet,
// host/web/speaker-worklet.js, plays the chunks. It starts at the first key,
// as browsers allow sound only after a gesture.
const Sound = {
  context: null,
  speaker: null,
  rate: 0,  // the sample rate once the sound plays, else 0

  start() {
    if (Sound.context || typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') return;
    Sound.context = new AudioContext();
    Sound.context.audioWorklet.addModule('speaker-worklet.js').then(() => {
      Sound.speaker = new AudioWorkletNode(Sound.context, 'brelk-speaker', {numberOfInputs: 0, outputChannelCount: [1]});
      Sound.speaker.port.onmessage = () => ++Page.stats.soundGaps;
      Sound.speaker.connect(Sound.context.destination);
      Sound.rate = Sound.context.sampleRate;
    }, (error) => {
      Page.say(`The page could not start its sound (${error.message || error}): playing silent.`, 10000);
    });
  },

  // Queues `count` float samples at `samples` in the program's memory.
  queue(samples, count) {
    if (!Sound.speaker) return;
    if (Sound.context.state === 'suspended') Sound.context.resume();
    const chunk = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
    Sound.speaker.port.postMessage(chunk, [chunk.buffer]);
  },

  pause() {
    if (Sound.context && Sound.context.state === 'running') Sound.context.suspend();
  },
};
