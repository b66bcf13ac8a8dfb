// The game: its start position, its moves and the move shown, with every
// rule (legality, SAN, FEN, PGN, the end of the game) from chess.js.
import {Chess, DEFAULT_POSITION} from 'chess.js';

// A move given as UCI text ("e7e8q") in the form chess.js takes.
export function uciToMove(text) {
  return {from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]};
}

// The moves of a line in SAN from the position `fen`, as far as they are
// legal there.
export function sanLine(fen, uciMoves) {
  const chess = new Chess(fen);
  const sans = [];
  for (const text of uciMoves) {
    try {
      sans.push(chess.move(uciToMove(text)).san);
    } catch {
      break;
    }
  }
  return sans;
}

export class Game {
  constructor() { this.reset(); }

  reset(fen = DEFAULT_POSITION) {
    this.chess = new Chess(fen);
    this.startFen = this.chess.fen();
    this.moves = [];  // chess.js's verbose moves, with san, lan, before and after
    this.ply = 0;     // the position shown: after this many moves
  }

  get length() { return this.moves.length; }
  atEnd() { return this.ply === this.moves.length; }

  // A chess.js game at the shown position, its history included (for
  // repetitions).
  shown() {
    if (this.atEnd()) return this.chess;
    const chess = new Chess(this.startFen);
    for (const m of this.moves.slice(0, this.ply)) chess.move(m.san);
    return chess;
  }

  fen() { return this.atEnd() ? this.chess.fen() : this.moves[this.ply].before; }
  turn() { return this.fen().split(' ')[1]; }
  lastMove() { return this.ply > 0 ? this.moves[this.ply - 1] : null; }

  // The legal moves of the shown position (verbose), from `square` if given.
  legalMoves(square) {
    return this.shown().moves(square ? {square, verbose: true} : {verbose: true});
  }

  // Plays a move ({from, to, promotion} or SAN or UCI text) at the shown
  // position; moves after it are dropped. The move played, or null when it
  // is not legal.
  play(move) {
    if (typeof move === 'string' && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move)) move = uciToMove(move);
    const chess = this.shown();
    let played;
    try {
      played = chess.move(move);
    } catch {
      return null;
    }
    this.moves.length = this.ply;
    this.moves.push(played);
    this.chess = chess;
    this.ply = this.moves.length;
    return played;
  }

  // Takes back `count` moves from the end.
  undo(count) {
    const keep = Math.max(0, this.moves.length - count);
    const moves = this.moves.slice(0, keep);
    this.chess = new Chess(this.startFen);
    for (const m of moves) this.chess.move(m.san);
    this.moves = moves;
    this.ply = keep;
  }

  go(ply) { this.ply = Math.max(0, Math.min(this.moves.length, ply)); }

  // The UCI "position" line of the shown position.
  uciPosition() {
    const moves = this.moves.slice(0, this.ply).map((m) => m.lan);
    return `position fen ${this.startFen}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
  }

  // How the game stands at the shown position: {over, result, reason}.
  status() {
    const chess = this.shown();
    const turn = chess.turn();
    if (chess.isCheckmate())
      return {over: true, result: turn === 'w' ? '0-1' : '1-0',
              reason: `Checkmate: ${turn === 'w' ? 'Black' : 'White'} wins`};
    if (chess.isStalemate()) return {over: true, result: '1/2-1/2', reason: 'Draw by stalemate'};
    if (chess.isInsufficientMaterial())
      return {over: true, result: '1/2-1/2', reason: 'Draw by insufficient material'};
    if (chess.isThreefoldRepetition())
      return {over: true, result: '1/2-1/2', reason: 'Draw by threefold repetition'};
    if (chess.isDrawByFiftyMoves()) return {over: true, result: '1/2-1/2', reason: 'Draw by the fifty-move rule'};
    return {over: false, result: '*', reason: chess.inCheck() ? 'Check' : ''};
  }

  // The whole game as PGN, with the given headers and a result.
  pgn(headers = {}, result) {
    const chess = new Chess(this.startFen);
    if (this.startFen !== DEFAULT_POSITION) {
      chess.setHeader('SetUp', '1');
      chess.setHeader('FEN', this.startFen);
    }
    for (const [key, value] of Object.entries(headers)) chess.setHeader(key, value);
    for (const m of this.moves) chess.move(m.san);
    chess.setHeader('Result', result || this.endResult());
    return chess.pgn();
  }

  endResult() {
    const ply = this.ply;
    this.ply = this.moves.length;
    const {result} = this.status();
    this.ply = ply;
    return result;
  }

  // Starts from a FEN or a PGN text; throws an Error saying why not.
  load(text) {
    text = text.trim();
    if (!text) throw new Error('Nothing to load');
    const looksLikeFen = /^[pnbrqkPNBRQK1-8]+(\/[pnbrqkPNBRQK1-8]+){7}\s/.test(text + ' ');
    const chess = new Chess();
    if (looksLikeFen) {
      try {
        chess.load(text);
      } catch (e) {
        throw new Error(`Not a legal FEN: ${e.message}`);
      }
      this.reset(chess.fen());
      return;
    }
    try {
      chess.loadPgn(text);
    } catch (e) {
      throw new Error(`Neither a FEN nor a PGN that chess.js can read: ${e.message}`);
    }
    const history = chess.history({verbose: true});
    this.reset(history.length ? history[0].before : chess.fen());
    for (const m of history) this.play(m.san);
  }
}
