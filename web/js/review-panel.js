// The review's part of the page: the Review button, the time a position,
// the progress bar and Cancel, the players' table, the evaluation graph
// and the better move's arrow, all drawn from the review the tree holds
// (review.js). A review runs on its own while the page stays usable; it
// ends when the engine is halted (Cancel, a new game, Play, ...).
import {readReview, runReview, mainLine, whiteShare} from './review.js';
import {EvalGraph} from './graph.js';
import {renderReview} from './view.js';

const $ = (id) => document.getElementById(id);
// A review on a page with threads uses this many (or the Threads chosen, if more).
const REVIEW_THREADS = 4;

export class ReviewPanel {
  // app: {state, engine, single, halt(), setMode(mode), refresh(),
  // serial(action), step(node), fullStrength(), showThinking(on, text)}.
  constructor(app) {
    this.app = app;
    this.shown = null;    // the review the tree holds, as last drawn
    this.running = null;  // the review running: {done: a promise that resolves when it has ended}
    this.growing = null;  // its graph so far: {line, white, moves}
    this.graph = new EvalGraph($('graph'), (node) => app.step(node));
    $('review-start').onclick = () => this.start();
    $('review-cancel').onclick = app.serial(async () => {
      await app.halt();
      app.refresh();
    });
  }

  // Resolves once no review runs (after a halt, it ends at the stop).
  async ended() {
    if (this.running) await this.running.done;
  }

  render() {
    const {state} = this.app;
    this.shown = readReview(state.tree);
    document.body.dataset.reviewed = this.shown ? '1' : '0';
    const graph = this.running ? this.growing : this.shown;
    document.body.dataset.graph = graph ? '1' : '0';
    this.graph.draw(graph, state.node);
    renderReview($('review-summary'), this.shown, state.tree.headers);
    $('review-start').disabled = !!this.running || (state.mode === 'play' && !state.over) || !state.tree.root.children.length;
    $('review-cancel').hidden = !this.running;
    $('review-progress-row').hidden = !this.running;
  }

  // The review's verdict on a main-line move: its move of readReview, or null.
  reviewed(node) {
    return this.shown?.moves[this.shown.line.indexOf(node) - 1] || null;
  }

  // The better move (UCI) of a reviewed move that gave something away, or null.
  better(node) {
    return this.reviewed(node)?.better || null;
  }

  // The class of a reviewed move (best, only, good, inaccuracy, mistake, blunder), or null.
  classOf(node) {
    return this.reviewed(node)?.class || null;
  }

  // Reviews the game's main line in Analyse, the analysis paused until it ends.
  async start() {
    const {state, engine, single} = this.app;
    if (this.running || (state.mode === 'play' && !state.over) || !state.tree.root.children.length) return;
    this.running = {done: Promise.resolve()};  // from here: no second review, no analysis
    $('result-dialog').close();  // the game's result gives way to its review, wherever it was started
    if (state.mode !== 'analyse') await this.app.setMode('analyse');
    await this.app.halt();
    const token = state.token;
    const threads = single ? 1 : Math.max(Number($('threads').value) || 1, Math.min(REVIEW_THREADS, $('threads').options.length));
    this.app.fullStrength();
    engine.setOption('MultiPV', 2);
    engine.setOption('Threads', threads);
    engine.setOption('UCI_Chess960', state.tree.chess960);  // castling read and written as the game's rules do
    const started = performance.now();
    const progress = (share) => {
      $('review-progress').value = share;
      $('review-progress-text').textContent = `${Math.round(share * 100)} %`;
    };
    progress(0);
    this.app.showThinking(true, 'reviewing the game');
    $('review-note').textContent = `Reviewing, ${state.settings.reviewTime} s a position${threads > 1 ? `, ${threads} threads` : ''}…`;
    // The graph grows as the positions are searched; the marks come with the review.
    const growing = this.growing = {line: mainLine(state.tree), white: [], moves: []};
    const found = (k, evaluation) => {
      growing.white[k] = whiteShare(growing.line[k], evaluation);
      if (this.running) this.graph.draw(growing, state.node);
    };
    let finished = false;
    const run = runReview(engine, state.tree, {movetime: state.settings.reviewTime * 1000, alive: () => token === state.token, progress, found})
      .catch((e) => { console.error(e); return false; })
      .then((done) => {
        finished = done;
        this.running = this.growing = null;
        engine.setOption('Threads', $('threads').value);  // the engine is idle: the review's search has answered
      });
    this.running = {done: run};
    this.app.refresh();  // the lines panel waits, its arrows gone
    await run;
    const ms = performance.now() - started;
    document.body.dataset.reviewMs = String(Math.round(ms));
    $('review-note').textContent = finished ? `Reviewed in ${(ms / 1000).toFixed(1)} s.` : 'The review was cancelled.';
    if (token !== state.token) return this.render();
    this.app.showThinking(false);
    return this.app.refresh();
  }
}
