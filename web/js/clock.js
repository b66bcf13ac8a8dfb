// The clocks of a game: {w, b, increment, running, since}, the times in
// milliseconds, `since` the moment (performance.now) the running side's
// clock started.

// A new clock for the time control of the settings ("5+3", "custom" with
// its minutes and seconds), or null for a time per move.
export function newClock(settings) {
  if (settings.time === 'move') return null;
  const [minutes, increment] = settings.time === 'custom' ? [settings.minutes, settings.increment]
    : settings.time.split('+').map(Number);
  return {w: minutes * 60000, b: minutes * 60000, increment: increment * 1000, running: null, since: 0};
}

// The clock as it stands now, stopped: the running side's time charged.
export function clockNow(clock) {
  if (!clock) return null;
  const c = {...clock};
  if (c.running) c[c.running] -= performance.now() - c.since;
  c.running = null;
  return c;
}

// Runs the clock of `side` (the other one stops).
export function runClock(clock, side) {
  if (!clock || clock.running === side) return;
  if (clock.running) clock[clock.running] -= performance.now() - clock.since;
  clock.running = side;
  clock.since = performance.now();
}

// The side that moved: its time taken, the increment added, and the time
// left kept in the move (for the PGN's [%clk]).
export function chargeMove(clock, node) {
  if (!clock) return;
  const side = node.color;
  if (clock.running === side) clock[side] -= performance.now() - clock.since;
  clock[side] += clock.increment;
  clock.running = null;
  node.clock = Math.max(0, clock[side]);
}
