// A FEN typed or pasted by a person: its errors in words, and the positions
// that cannot arise in a game refused. rules.js plays from what passes.
import {chessGame} from './rules.js';

const FILES = 'abcdefgh';
const PIECES = 'pnbrqk';

// Whether a text is meant as a FEN rather than a PGN: its first word is
// the piece placement (ranks split by '/'), and it has no PGN tag or
// move number.
export function looksLikeFen(text) {
  const first = text.trim().split(/\s+/)[0] || '';
  return first.includes('/') && !/\[|\d+\./.test(text);
}

// The board of a placement field as 8 ranks of 8 squares (rank 8 first,
// '' for an empty square); throws an Error that names the faulty rank.
function readPlacement(field) {
  const ranks = field.split('/');
  if (ranks.length !== 8) throw new Error(`a FEN has 8 ranks split by "/", this one has ${ranks.length}`);
  return ranks.map((text, i) => {
    const rank = 8 - i;
    const squares = [];
    for (const c of text) {
      if (/[1-8]/.test(c)) squares.push(...Array(Number(c)).fill(''));
      else if (PIECES.includes(c.toLowerCase())) squares.push(c);
      else throw new Error(`rank ${rank} ("${text}") has "${c}", which is neither a piece (KQRBNP, kqrbnp) nor a count of empty squares (1-8)`);
    }
    if (squares.length !== 8) throw new Error(`rank ${rank} ("${text}") has ${squares.length} squares instead of 8`);
    return squares;
  });
}

const at = (board, square) => board[8 - Number(square[1])][FILES.indexOf(square[0])];

// Why the position cannot arise in a game, or null.
function impossibility(board, turn, ep) {
  const all = board.flat();
  const count = (piece) => all.filter((p) => p === piece).length;
  for (const [side, name] of [['w', 'White'], ['b', 'Black']]) {
    const up = (p) => (side === 'w' ? p.toUpperCase() : p);
    if (count(up('k')) !== 1) return `${name} has ${count(up('k'))} kings: each side has exactly one`;
    const pawns = count(up('p'));
    if (pawns > 8) return `${name} has ${pawns} pawns: at most 8`;
    // Each piece beyond the starting set is a promoted pawn.
    const extra = Math.max(0, count(up('q')) - 1) + Math.max(0, count(up('r')) - 2) +
                  Math.max(0, count(up('b')) - 2) + Math.max(0, count(up('n')) - 2);
    if (pawns + extra > 8) return `${name} has more pieces than its pawns could have become`;
  }
  if ([...board[0], ...board[7]].some((p) => p.toLowerCase() === 'p'))
    return 'a pawn stands on the first or last rank';
  if (ep !== '-') {
    const forward = turn === 'w' ? -1 : 1;  // from the ep square towards the pawn that moved
    const pawnSquare = ep[0] + (Number(ep[1]) + forward);
    const fromSquare = ep[0] + (Number(ep[1]) - forward);
    const pawn = turn === 'w' ? 'p' : 'P';
    if (ep[1] !== (turn === 'w' ? '6' : '3') || at(board, pawnSquare) !== pawn || at(board, ep) ||
        at(board, fromSquare))
      return `the en-passant square ${ep} has no pawn that just moved two squares past it`;
  }
  return null;
}

// Castling rights whose king and rook are not on their squares, dropped.
function soundCastling(board, castling) {
  const needs = {K: ['e1', 'h1', 'K', 'R'], Q: ['e1', 'a1', 'K', 'R'], k: ['e8', 'h8', 'k', 'r'], q: ['e8', 'a8', 'k', 'r']};
  if (castling === '-') return castling;
  const kept = [...castling].filter((c) => {
    const [king, rook, k, r] = needs[c];
    return at(board, king) === k && at(board, rook) === r;
  }).join('');
  return kept || '-';
}

// Reads a FEN: {fen, notes} with the castling rights that cannot be used
// dropped (each dropping a note); throws an Error saying in words what is
// wrong with the text or why the position cannot arise. A Chess960 FEN
// may name the castling rooks by their files (X-FEN, Shredder-FEN); its
// rights without their rook are dropped by its rules.
export function readFen(text, chess960 = false) {
  const fields = text.trim().split(/\s+/);
  if (fields.length < 4 || fields.length > 6)
    throw new Error(`a FEN has 6 fields (placement, side to move, castling, en passant, halfmove clock, move number), this one has ${fields.length}`);
  const [placement, turn, castling, ep, halfmoves = '0', moveNumber = '1'] = fields;
  const board = readPlacement(placement);
  if (turn !== 'w' && turn !== 'b') throw new Error(`the side to move is "${turn}": w or b`);
  if (chess960 ? !/^(-|[KQA-H]{0,2}[kqa-h]{0,2})$/.test(castling) : !/^(-|K?Q?k?q?)$/.test(castling) || castling === '')
    throw new Error(chess960 ? `the castling field is "${castling}": up to two of KQ or the rooks' files A-H, then of kq or a-h, or -`
      : `the castling field is "${castling}": some of KQkq in that order, or -`);
  if (!/^(-|[a-h][36])$/.test(ep)) throw new Error(`the en-passant field is "${ep}": a square on rank 3 or 6, or -`);
  if (!/^\d+$/.test(halfmoves)) throw new Error(`the halfmove clock is "${halfmoves}": a whole number`);
  if (!/^[1-9]\d*$/.test(moveNumber)) throw new Error(`the move number is "${moveNumber}": a whole number from 1`);
  const why = impossibility(board, turn, ep);
  if (why) throw new Error(`this position cannot arise in a game: ${why}`);
  const kept = chess960 ? castling : soundCastling(board, castling);
  const notes = kept === castling ? [] : [`castling rights ${castling} without their king and rook: kept ${kept}`];
  const fen = [placement, turn, kept, ep, halfmoves, moveNumber].join(' ');
  const chess = chessGame(fen, chess960);
  // The side not to move in check: its king could be taken.
  const other = turn === 'w' ? 'b' : 'w';
  const king = chess.findPiece({type: 'k', color: other})[0];
  if (chess.isAttacked(king, turn))
    throw new Error(`this position cannot arise in a game: ${other === 'w' ? 'White' : 'Black'} is in check but it is ${turn === 'w' ? 'White' : 'Black'}'s move`);
  return {fen: chess.fen(), notes};
}
