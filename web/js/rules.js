// The rules of chess for the whole page, from two libraries behind one
// face: standard chess from chess.js, Chess960 from kokopu (chess.js has no
// Chess960 castling). A game is the object chess.js makes, or for Chess960
// one with the same methods (those the page calls) over a kokopu position.
// In Chess960 a castling move is the king taking its own rook: `to` is the
// rook's square, and the move's UCI text is the king's square and the
// rook's, as the engine reads and writes it with UCI_Chess960 on.
import {Chess, DEFAULT_POSITION} from 'chess.js';
import kokopu from 'kokopu';

export {DEFAULT_POSITION};

// A game from `fen` (the castling field in any form for Chess960); throws
// an Error when the FEN cannot be read.
export function chessGame(fen, chess960 = false) {
  return chess960 ? new Chess960(fen) : new Chess(fen);
}

// The FEN of Chess960 start position `number` (0 to 959, 518 the
// standard one), its castling field as KQkq.
export function chess960Start(number) {
  return new kokopu.Position('chess960', number).fen({regularFENIfPossible: true});
}

export function isChess960Variant(name) {
  return /^(chess ?960|fischer ?random(?: chess)?|fischerandom)$/i.test(String(name || '').trim());
}

const SQUARES = [...'abcdefgh'].flatMap((f) => [...'12345678'].map((r) => f + r));

class Chess960 {
  constructor(fen) {
    let position, counters;
    try {
      position = new kokopu.Position('chess960', 'empty');
      counters = position.fen(fen);
    } catch (e) {
      throw new Error(e.message || 'not a Chess960 FEN');
    }
    if (!position.isLegal()) throw new Error('not a legal Chess960 position');
    this.position = position;
    this.halfmoves = counters.fiftyMoveClock;
    this.moveNumber = counters.fullMoveNumber;
    this.seen = [this.key()];
  }

  fen() {
    return this.position.fen({fiftyMoveClock: this.halfmoves, fullMoveNumber: this.moveNumber, regularFENIfPossible: true});
  }
  key() { return this.fen().split(' ').slice(0, 3).join(' ') + ' ' + this.position.effectiveEnPassant(); }
  turn() { return this.position.turn(); }

  // A kokopu move as chess.js describes one.
  describe(descriptor) {
    const castling = descriptor.isCastling();
    const to = castling ? descriptor.rookFrom() : descriptor.to();
    const captured = descriptor.isCapture() ? descriptor.capturedPiece() : undefined;
    const promotion = descriptor.isPromotion() ? descriptor.promotion() : undefined;
    return {
      from: descriptor.from(), to, promotion, captured, color: descriptor.color(), piece: descriptor.movingPiece(),
      san: this.position.notation(descriptor), lan: this.position.uci(descriptor, true), descriptor,
    };
  }

  moves({square} = {}) {
    return this.position.moves().filter((d) => !square || d.from() === square).map((d) => this.describe(d));
  }

  // Plays a move ({from, to, promotion} or SAN); its description with the
  // FEN before and after. Throws when the move is not legal.
  move(move) {
    let descriptor;
    if (typeof move === 'string') {
      try {
        descriptor = this.position.notation(move);
      } catch {
        throw new Error(`Invalid move: ${move}`);
      }
    } else {
      descriptor = this.position.moves().find((d) => d.from() === move.from &&
        (d.isCastling() ? d.rookFrom() : d.to()) === move.to && (!d.isPromotion() || d.promotion() === (move.promotion || 'q')));
      if (!descriptor) throw new Error(`Invalid move: ${JSON.stringify(move)}`);
    }
    const played = this.describe(descriptor);
    played.before = this.fen();
    this.position.play(descriptor);
    this.halfmoves = played.piece === 'p' || played.captured ? 0 : this.halfmoves + 1;
    if (played.color === 'b') ++this.moveNumber;
    this.seen.push(this.key());
    played.after = this.fen();
    return played;
  }

  inCheck() { return this.position.isCheck(); }
  isCheckmate() { return this.position.isCheckmate(); }
  isStalemate() { return this.position.isStalemate(); }
  isInsufficientMaterial() { return this.position.isDead(); }
  isDrawByFiftyMoves() { return this.halfmoves >= 100; }
  isThreefoldRepetition() {
    const now = this.seen[this.seen.length - 1];
    return this.seen.filter((k) => k === now).length >= 3;
  }
  isAttacked(square, byColour) { return this.position.isAttacked(square, byColour); }
  findPiece({type, color}) {
    return SQUARES.filter((s) => this.position.square(s) === color + type);
  }
}
