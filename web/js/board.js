// The board: cm-chessboard shows the position and takes moves by drag or
// click; which moves are legal it asks of the game (rules.js). It marks the
// last move, the king in check and a premove, and draws arrows.
import {Chessboard, COLOR, INPUT_EVENT_TYPE} from 'cm-chessboard/src/Chessboard.js';
import {Markers, MARKER_TYPE} from 'cm-chessboard/src/extensions/markers/Markers.js';
import {Arrows, ARROW_TYPE} from 'cm-chessboard/src/extensions/arrows/Arrows.js';
import {PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE} from
  'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';

const ASSETS = new URL('../lib/cm-chessboard/assets/', import.meta.url).href;
const LAST_MOVE = MARKER_TYPE.square;
const TARGET = MARKER_TYPE.dot;
const CHECK = MARKER_TYPE.circleDangerFilled;
const PREMOVE = MARKER_TYPE.framePrimary;
export const BOARD_THEMES = ['default', 'green', 'blue', 'chess-club', 'black-and-white'];
export {ARROW_TYPE};

// The promotion dialog over the promotion square itself: the library's
// opens from the square's middle, half a square off.
class SquarePromotionDialog extends PromotionDialog {
  redrawDialog() {
    const view = this.chessboard.view;
    const original = view.squareToPoint;
    const params = this.state.dialogParams;
    view.squareToPoint = (square) => {
      const p = original.call(view, square);
      const rank = Number(params.square[1]);
      const white = this.chessboard.getOrientation() === COLOR.white;
      const upwards = white ? rank < 5 : rank >= 5;
      return {x: p.x - view.squareWidth / 2, y: p.y + (upwards ? 1 : -1) * view.squareHeight / 2};
    };
    try {
      super.redrawDialog();
    } finally {
      view.squareToPoint = original;
    }
  }
}

export class Board {
  // legalMoves(square): the moves the board takes from the square (verbose
  // moves of rules.js, a Chess960 castling to the rook's square);
  // onMove({from, to, promotion}) plays one.
  constructor(element, {legalMoves, onMove, theme = 'default'}) {
    this.legalMoves = legalMoves;
    this.onMove = onMove;
    this.board = new Chessboard(element, {
      position: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      assetsUrl: ASSETS,
      style: {cssClass: theme, pieces: {file: 'pieces/standard.svg'}, animationDuration: 200},
      extensions: [{class: Markers}, {class: Arrows}, {class: SquarePromotionDialog}],
    });
    this.element = element;
    this.theme = theme;
    // cm-chessboard listens for the pointer's release on the whole window
    // until a click move's animation has ended, and a release anywhere
    // then (New game clicked right after the last move) resets its input
    // under the animation, which then warns "invalid square null". Once a
    // move is done the release is not the board's.
    for (const type of ['mouseup', 'touchend']) {
      window.addEventListener(type, (e) => {
        if (this.board.view.visualMoveInput.moveInputState === 'moveDone') e.stopPropagation();
      }, true);
    }
  }

  setTheme(theme) {
    const svg = this.element.querySelector('.cm-chessboard');
    if (svg) svg.classList.replace(this.theme, theme);
    this.theme = theme;
  }

  // Shows a position, with the squares of the move that led to it and the
  // king in check marked.
  async show(fen, lastMove, checkSquare, animated) {
    this.board.removeMarkers(LAST_MOVE);
    this.board.removeMarkers(CHECK);
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from);
      this.board.addMarker(LAST_MOVE, lastMove.to);
    }
    if (checkSquare) this.board.addMarker(CHECK, checkSquare);
    await this.board.setPosition(fen, animated);
  }

  // Arrows: [{from, to, type}] (type one of ARROW_TYPE's).
  setArrows(arrows) {
    const key = arrows.map((a) => a.from + a.to + a.type.class).join();
    if (key === this.arrowKey) return;
    this.arrowKey = key;
    this.board.removeArrows();
    for (const a of arrows) this.board.addArrow(a.type, a.from, a.to);
  }

  markPremove(move) {
    this.board.removeMarkers(PREMOVE);
    if (move) {
      this.board.addMarker(PREMOVE, move.from);
      this.board.addMarker(PREMOVE, move.to);
    }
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
        const moves = this.legalMoves(event.squareFrom);
        const move = moves.find((m) => m.to === event.squareTo);
        if (!move) return false;
        if (move.promotion) {
          const colour = move.color === 'w' ? COLOR.white : COLOR.black;
          this.board.showPromotionDialog(move.to, colour, (result) => {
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
        // Played once the board's own handling of the input is over: the
        // move may disable or enable its input again.
        if (move && event.legalMove) queueMicrotask(() => this.onMove(move));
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
    this.setOrientation(this.orientation() === 'w' ? 'b' : 'w');
  }

  // 'w' or 'b': the side at the bottom.
  orientation() { return this.side || 'w'; }
  setOrientation(colour) {
    if (colour === this.orientation()) return;
    this.side = colour;
    this.board.setOrientation(colour === 'w' ? COLOR.white : COLOR.black);
    this.element.dispatchEvent(new CustomEvent('flip'));
  }
}
