// The page's sounds, synthesised with Web Audio: a move, a capture, a
// check, the end of a game and low time. The audio starts with the first
// sound after a click (browsers allow no sound before one).
const SOUNDS = {
  move: [[520, 0, 0.07]],
  capture: [[330, 0, 0.06], [220, 0.05, 0.08]],
  check: [[660, 0, 0.08], [880, 0.09, 0.1]],
  end: [[523, 0, 0.15], [659, 0.15, 0.15], [784, 0.3, 0.3]],
  lowtime: [[990, 0, 0.05], [990, 0.12, 0.05]],
};

let context = null;
export const sound = {
  muted: false,
  play(name) {
    if (this.muted || !SOUNDS[name]) return;
    try {
      context = context || new AudioContext();
    } catch {
      return;
    }
    const start = context.currentTime;
    for (const [frequency, at, length] of SOUNDS[name]) {
      const tone = context.createOscillator();
      const gain = context.createGain();
      tone.frequency.value = frequency;
      tone.type = 'triangle';
      gain.gain.setValueAtTime(0.2, start + at);
      gain.gain.exponentialRampToValueAtTime(0.001, start + at + length);
      tone.connect(gain).connect(context.destination);
      tone.start(start + at);
      tone.stop(start + at + length);
    }
    this.last = name;  // what the tests read
  },
};
