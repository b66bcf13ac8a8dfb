// The board: cm-chessboard shows the position and takes moves by drag or
// click; which moves are legal it asks of the game (chess.js).
import {Chessboard, COLOR, INPUT_EVENT_TYPE} from 'cm-chessboard/src/Chessboard.js';
import {Markers, MARKER_TYPE} from 'cm-chessboard/src/extensions/markers/Markers.js';
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE} from
  'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';

const ASSETS = new URL('../lib/cm-chessboard/assets/', import.meta.url).href;
const LAST_MOVE = MARKER_TYPE.square;
const TARGET = MARKER_TYPE.dot;

export class Board {
  // legalMoves(square): the game's legal moves from the square (verbose
  // chess.js moves); onMove({from, to, promotion}) plays one.
  constructor(element, {legalMoves, onMove}) {
    this.legalMoves = legalMoves;
    this.onMove = onMove;
    this.board = new Chessboard(element, {
      position: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      assetsUrl: ASSETS,
      style: {pieces: {file: 'pieces/standard.svg'}, animationDuration: 250},
      extensions: [{class: Markers}, {class: PromotionDialog}],
    });
  }

  // Shows a position, with the squares of the move that led to it marked.
  async show(fen, lastMove, animated) {
    this.board.removeMarkers(LAST_MOVE);
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from);
      this.board.addMarker(LAST_MOVE, lastMove.to);
    }
    await this.board.setPosition(fen, animated);
  }

  // Takes moves for the colour 'w' or 'b', or for both ('wb').
  enable(colours) {
    this.board.disableMoveInput();
    const color = colours === 'w' ? COLOR.white : colours === 'b' ? COLOR.black : undefined;
    this.board.enableMoveInput((event) => this.input(event), color);
  }

  disable() {
    this.board.disableMoveInput();
    this.board.removeMarkers(TARGET);
  }

  input(event) {
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        const moves = this.legalMoves(event.squareFrom);
        for (const m of moves) this.board.addMarker(TARGET, m.to);
        return moves.length > 0;
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.board.removeMarkers(TARGET);
        const move = this.legalMoves(event.squareFrom).find((m) => m.to === event.squareTo);
        if (!move) return false;
        if (move.promotion) {
          const colour = move.color === 'w' ? COLOR.white : COLOR.black;
          this.board.showPromotionDialog(event.squareTo, colour, (result) => {
            if (result && result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected)
              this.onMove({from: move.from, to: move.to, promotion: result.piece.charAt(1)});
            else
              this.onMove(null);  // cancelled: the caller shows the position again
          });
          return true;
        }
        this.pendingMove = {from: move.from, to: move.to};  // played once the board has finished the input
        return true;
      }
      case INPUT_EVENT_TYPE.moveInputFinished: {
        const move = this.pendingMove;
        this.pendingMove = null;
        if (move && event.legalMove) this.onMove(move);
        return true;
      }
      case INPUT_EVENT_TYPE.moveInputCanceled:
        this.board.removeMarkers(TARGET);
        return true;
      default:
        return true;
    }
  }

  flip() {
    this.board.setOrientation(this.board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
  }

  // 'w' or 'b': the side at the bottom.
  orientation() { return this.board.getOrientation() === COLOR.white ? 'w' : 'b'; }
  setOrientation(colour) {
    if (colour !== this.orientation()) this.board.setOrientation(colour === 'w' ? COLOR.white : COLOR.black);
  }
}
