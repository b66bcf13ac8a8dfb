// The analysis panel: the engine's lines for the shown position (score,
// win/draw/loss when the engine gives them, depth, the line in SAN, each
// move clickable), in a panel whose height stays the same while lines
// come and go; and the evaluation bar. Scores are shown from White's side.
import {sanLine} from './tree.js';

// A score from the side to move's view ({cp} or {mate}) as White's.
export function whiteScore(score, turn) {
  const sign = turn === 'w' ? 1 : -1;
  return score.mate !== undefined ? {mate: sign * score.mate} : {cp: sign * score.cp};
}

export function scoreText(score) {
  if (score.mate !== undefined) return score.mate > 0 ? `#${score.mate}` : `#-${-score.mate}`;
  const pawns = score.cp / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// White's share of the bar, 0 to 100.
function barShare(score) {
  if (score.mate !== undefined) return score.mate >= 0 ? 100 : 0;
  return 50 + 50 * (2 / (1 + Math.exp(-score.cp / 250)) - 1);
}

function rateText(nps) {
  if (!nps) return '';
  return nps >= 1e6 ? `${(nps / 1e6).toFixed(2)} Mn/s` : `${Math.round(nps / 1e3)} kn/s`;
}

// The evaluation bar: White's share from the bottom when White is at the
// bottom, the score written at its bottom end.
export class EvalBar {
  constructor(element, text) {
    this.element = element;
    this.text = text;
    this.score = null;
  }

  show(score, whiteAtBottom) {
    this.score = score;
    this.element.classList.toggle('flipped', !whiteAtBottom);
    const share = score ? barShare(score) : 50;
    this.element.style.setProperty('--white-share', `${share}%`);
    this.text.textContent = !score ? '' : score.mate !== undefined ? scoreText(score)
      : (Math.abs(score.cp) >= 1000 ? Math.round(score.cp / 100) : (score.cp / 100).toFixed(1)).toString().replace(/^-0\.0$/, '0.0');
    // The text stays at the bottom end (it never jumps), on the colour there.
    const bottomShare = whiteAtBottom ? share : 100 - share;
    this.text.classList.toggle('on-white', (bottomShare > 4) === whiteAtBottom);
  }

  // The end of a game: all White's, all Black's or even, and the result.
  showResult(result, whiteAtBottom) {
    this.show(result === '1-0' ? {mate: 0} : result === '0-1' ? {cp: -1e6} : {cp: 0}, whiteAtBottom);
    this.text.textContent = result.replace('1/2-1/2', '½');
  }
}

export class AnalysisPanel {
  // onPlay(pvIndex, moveIndex): a move of a line was clicked;
  // onPreview(pvIndex or null): a line is hovered or tapped, or no more.
  constructor({lines, summary, onPlay, onPreview}) {
    this.linesElement = lines;
    this.summary = summary;
    this.onPlay = onPlay;
    this.onPreview = onPreview;
    this.clear();
  }

  // Forgets the lines: a new position, or a new count of lines. `note`
  // says why there is no search (the game is over there).
  clear(fen, count = this.count || 1, note = '', chess960 = false) {
    this.fen = fen;
    this.chess960 = chess960;
    this.count = count;
    this.lines = [];
    this.depth = 0;
    this.nps = 0;
    this.note = note;
    this.render();
  }

  // One "info" line of the search of this panel's position.
  update(info) {
    if (!this.fen) return;
    if (info.nps) this.nps = info.nps;
    else if (info.nodes && info.time > 0) this.nps = Math.round(info.nodes * 1000 / info.time);
    if (info.depth) this.depth = info.depth;
    if (!info.pv || !info.score || info.pv.length === 0) {
      this.renderSummary();
      return;
    }
    const index = (info.multipv || 1) - 1;
    if (index >= this.count) return;
    const turn = this.fen.split(' ')[1];
    const wdl = info.wdl && (turn === 'w' ? info.wdl : [info.wdl[2], info.wdl[1], info.wdl[0]]);
    this.lines[index] = {
      depth: info.depth, seldepth: info.seldepth, score: whiteScore(info.score, turn),
      bound: info.score.bound, wdl, nodes: info.nodes, move: info.pv[0], pv: info.pv,
      san: sanLine(this.fen, info.pv, this.chess960),
    };
    this.render();
  }

  best() { return this.lines[0] || null; }

  renderSummary() {
    this.summary.textContent = this.fen && this.depth
      ? `depth ${this.depth}${this.nps ? ', ' + rateText(this.nps) : ''}` : '';
  }

  lineItem(line, i) {
    const item = document.createElement('li');
    item.dataset.move = line.move;
    item.dataset.multipv = String(i + 1);
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = scoreText(line.score) + (line.bound ? (line.bound === 'lower' ? '↑' : '↓') : '');
    item.append(score);
    if (line.wdl) {
      const wdl = document.createElement('span');
      wdl.className = 'wdl';
      const [w, d, l] = line.wdl.map((x) => Math.round(x / 10));
      wdl.textContent = `W ${w}% D ${d}% L ${l}%`;
      wdl.title = 'win, draw and loss chances for White';
      item.append(wdl);
    }
    const depth = document.createElement('span');
    depth.className = 'depth';
    depth.textContent = `d${line.depth}${line.seldepth ? '/' + line.seldepth : ''}`;
    item.append(depth);
    const moves = document.createElement('span');
    moves.className = 'pv';
    let n = Number(this.fen.split(' ')[5]), black = this.fen.split(' ')[1] === 'b';
    if (black) moves.append(`${n}… `);
    line.san.forEach((san, k) => {
      if (!black) moves.append(`${n}. `);
      const move = document.createElement('span');
      move.className = 'pv-move';
      move.textContent = san;
      move.onclick = (e) => {
        e.stopPropagation();
        this.onPlay(i, k);
      };
      moves.append(move, ' ');
      if (black) ++n;
      black = !black;
    });
    item.append(moves);
    item.onmouseenter = () => this.onPreview(i);
    item.onmouseleave = () => this.onPreview(null);
    item.onclick = () => this.onPreview(i);  // a tap on a phone
    return item;
  }

  render() {
    const items = [];
    for (let i = 0; i < this.count; ++i) {
      const line = this.lines[i];
      if (line) {
        items.push(this.lineItem(line, i));
      } else {
        const empty = document.createElement('li');
        empty.className = 'empty';
        empty.textContent = i === 0 && this.note ? this.note : '';
        items.push(empty);
      }
    }
    this.linesElement.replaceChildren(...items);
    this.renderSummary();
  }
}
