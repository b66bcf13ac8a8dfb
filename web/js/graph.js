// The evaluation graph of a reviewed game (SVG): White's expected score
// after each move as a white area under a dark one (a position without an
// evaluation leaves a gap, hatched by the style sheet), the even line, a
// mark for each inaccuracy, mistake and blunder in its class's colour, and
// a line at the move shown. A click picks the move under it; the mouse
// over it shows that move and its evaluation.
const SVG = 'http://www.w3.org/2000/svg';
const MARKED = ['inaccuracy', 'mistake', 'blunder'];

function element(name, attributes) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
  return e;
}

export class EvalGraph {
  // svg: the <svg> element; onPick(node): a move of the graph was clicked.
  constructor(svg, onPick) {
    this.svg = svg;
    this.review = null;
    svg.setAttribute('preserveAspectRatio', 'none');
    window.addEventListener('resize', () => this.draw(this.review, this.shown));
    svg.addEventListener('click', (e) => {
      if (this.review) onPick(this.review.line[this.indexAt(e)]);
    });
    svg.addEventListener('mousemove', (e) => this.hover(this.review ? this.indexAt(e) : -1));
    svg.addEventListener('mouseleave', () => this.hover(-1));
  }

  // The position under the pointer of a mouse or touch event.
  indexAt(e) {
    const box = this.svg.getBoundingClientRect();
    const k = Math.round(((e.clientX - box.left) / box.width) * (this.review.line.length - 1));
    return Math.max(0, Math.min(this.review.line.length - 1, k));
  }

  // The line and label of the position under the mouse (k < 0: none): its
  // move and its evaluation from White's side.
  hover(k) {
    this.svg.querySelector('.hover')?.remove();
    if (k < 0 || !this.geometry) return;
    const {x, width, height} = this.geometry;
    const node = this.review.line[k];
    const move = node.parent ? `${node.moveNumber}${node.color === 'w' ? '.' : '…'} ${node.san}` : 'Start';
    const group = element('g', {class: 'hover'});
    group.append(element('line', {x1: x(k), y1: 0, x2: x(k), y2: height}));
    const right = x(k) > width - 110;
    const label = element('text', {x: x(k) + (right ? -5 : 5), y: 13, 'text-anchor': right ? 'end' : 'start'});
    label.textContent = node.eval ? `${move} ${signedEval(node.eval)}` : move;
    group.append(label);
    this.svg.append(group);
  }

  // Draws `review` ({line, white, moves} as readReview gives them, white[k]
  // null or missing where position k has no evaluation; or null: the graph
  // is hidden) with the main-line position of `shown` marked.
  draw(review, shown) {
    this.review = review;
    this.shown = shown;
    this.svg.toggleAttribute('hidden', !review);  // an SVG element has no `hidden` property
    if (!review) return;
    // Drawn in the element's own pixels, so that the marks stay round.
    const box = this.svg.getBoundingClientRect();
    const width = Math.max(100, Math.round(box.width) || 600), HEIGHT = Math.max(20, Math.round(box.height) || 64);
    const last = review.line.length - 1;
    const x = (k) => (k * width) / last;
    const y = (share) => HEIGHT * (1 - share / 100);
    const MARK = 4.5;
    const markY = (share) => Math.max(MARK + 1, Math.min(HEIGHT - MARK - 1, y(share)));
    this.svg.setAttribute('viewBox', `0 0 ${width} ${HEIGHT}`);
    this.geometry = {x, width, height: HEIGHT};
    // White's area under the curve, Black's over it; nothing where no evaluation is known.
    const parts = [];
    for (const run of knownRuns(review.white, last)) {
      const curve = run.map((k) => `${x(k).toFixed(1)},${y(review.white[k]).toFixed(1)}`).join(' ');
      const [left, right] = [x(run[0]), x(run[run.length - 1])].map((v) => v.toFixed(1));
      parts.push(element('polygon', {class: 'black-area', points: `${left},0 ${curve} ${right},0`}),
                 element('polygon', {class: 'white-area', points: `${left},${HEIGHT} ${curve} ${right},${HEIGHT}`}));
    }
    parts.push(element('line', {class: 'even', x1: 0, y1: HEIGHT / 2, x2: width, y2: HEIGHT / 2}));
    const at = onMainLine(review.line, shown);
    if (at >= 0) parts.push(element('line', {class: 'shown', x1: x(at), y1: 0, x2: x(at), y2: HEIGHT}));
    review.moves.forEach((move, i) => {
      if (!move || !MARKED.includes(move.class)) return;
      const mark = element('circle', {class: `mark ${move.class}`, cx: x(i + 1), cy: markY(review.white[i + 1]), r: MARK});
      mark.dataset.ply = String(i + 1);
      const title = element('title', {});
      title.textContent = `${move.node.moveNumber}${move.node.color === 'w' ? '.' : '…'} ${move.node.san}: ${move.class}`;
      mark.append(title);
      parts.push(mark);
    });
    this.svg.replaceChildren(...parts);
    this.svg.dataset.shown = String(at);
  }
}

// An [%eval] as a player reads it: pawns with a sign, or #N for a mate.
function signedEval(text) {
  return /^[#-]/.test(text) || Number(text) === 0 ? text : `+${text}`;
}

// The runs of consecutive positions 0..last that have a share: arrays of
// indices.
function knownRuns(white, last) {
  const runs = [];
  let run = [];
  for (let k = 0; k <= last; ++k) {
    const known = white[k] !== null && white[k] !== undefined;
    if (known) run.push(k);
    if ((!known || k === last) && run.length) {
      runs.push(run);
      run = [];
    }
  }
  return runs;
}

// The index in `line` of `node`, or of the last main-line move before it
// when it stands in a variation.
function onMainLine(line, node) {
  for (let n = node; n; n = n.parent) {
    const k = line.indexOf(n);
    if (k >= 0) return k;
  }
  return -1;
}
