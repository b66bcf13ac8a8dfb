// The analysis panel: the engine's lines for the shown position (score,
// win/draw/loss when the engine gives them, depth, speed, the line in SAN)
// and the evaluation bar. Scores are shown from White's side.
import {sanLine} from './game.js';

// A score from the side to move's view ({cp} or {mate}) as White's.
function whiteScore(score, turn) {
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
  if (score.mate !== undefined) return score.mate > 0 ? 100 : 0;
  return 50 + 50 * (2 / (1 + Math.exp(-score.cp / 250)) - 1);
}

function rateText(nps) {
  if (!nps) return '';
  return nps >= 1e6 ? `${(nps / 1e6).toFixed(2)} Mn/s` : `${Math.round(nps / 1e3)} kn/s`;
}

export class AnalysisPanel {
  constructor({lines, bar, barText, summary}) {
    this.linesElement = lines;
    this.bar = bar;
    this.barText = barText;
    this.summary = summary;
    this.clear();
  }

  // Forgets the lines: a new position, or a new count of lines.
  clear(fen, count = 1) {
    this.fen = fen;
    this.count = count;
    this.lines = [];
    this.depth = 0;
    this.nps = 0;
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
      bound: info.score.bound, wdl, nodes: info.nodes, move: info.pv[0],
      san: sanLine(this.fen, info.pv),
    };
    this.render();
  }

  renderSummary() {
    this.summary.textContent = this.fen && this.depth
      ? `depth ${this.depth}${this.nps ? ', ' + rateText(this.nps) : ''}` : '';
  }

  render() {
    this.linesElement.replaceChildren();
    const moveNumber = this.fen ? Number(this.fen.split(' ')[5]) : 1;
    const blackToMove = this.fen && this.fen.split(' ')[1] === 'b';
    this.lines.forEach((line, i) => {
      if (!line) return;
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
      let n = moveNumber, black = blackToMove, text = black ? `${n}… ` : '';
      line.san.forEach((san) => {
        if (!black) text += `${n}. `;
        text += san + ' ';
        if (black) ++n;
        black = !black;
      });
      moves.textContent = text.trim();
      item.append(moves);
      this.linesElement.append(item);
    });
    const best = this.lines[0];
    const share = best ? barShare(best.score) : 50;
    this.bar.style.setProperty('--white-share', `${share}%`);
    this.barText.textContent = best ? scoreText(best.score) : '';
    this.renderSummary();
  }
}
