#!/usr/bin/env python3
"""The 960 start positions of Chess960 and the castling fields of its FENs.

A start is numbered 0..959 by the usual scheme (number 518 is the standard
start): n % 4 puts the light-squared bishop on b, d, f or h; (n / 4) % 4 the
dark-squared one on a, c, e or g; (n / 16) % 6 the queen on that free square
(counted from the a-file); n / 96 picks the two knights' squares among the
five left, in the order of KNIGHT_PAIRS; the three squares that remain take
rook, king, rook.

A castling right is a (colour, rook square) pair. Its FEN letter comes in
three forms: Shredder-FEN names the rook's file (H/A, h/a), KQkq names the
outermost rook of a wing, and X-FEN uses KQkq where that is the rook meant
and the file letter where an inner rook is.

Usage:
  chess960.py fen N [--style shredder|xfen]   the FEN of start N
  chess960.py book FILE [--count K] [--seed S] [--style ...]
                                              an EPD book of starts for fastchess
                                              (all 960 in a random order, or K of them)
"""

import argparse
import random
import sys

KNIGHT_PAIRS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]
STANDARD = 518
STYLES = ("shredder", "xfen", "kq")


def uci_option(on=True):
    """The command that sets the Chess960 rules in an engine (Tarvex at its
    console too, where it needs no "uci" first)."""
    return "setoption name UCI_Chess960 value %s" % ("true" if on else "false")


def back_rank(n):
    """White's pieces on the first rank of start n, files a..h, as letters."""
    if not 0 <= n < 960:
        raise ValueError("a Chess960 start is numbered 0..959, not %d" % n)
    rank = [None] * 8
    n, light = divmod(n, 4)
    rank[2 * light + 1] = "B"
    n, dark = divmod(n, 4)
    rank[2 * dark] = "B"
    n, queen = divmod(n, 6)
    rank[[f for f in range(8) if rank[f] is None][queen]] = "Q"
    free = [f for f in range(8) if rank[f] is None]
    for k in KNIGHT_PAIRS[n]:
        rank[free[k]] = "N"
    for f, letter in zip([f for f in range(8) if rank[f] is None], "RKR"):
        rank[f] = letter
    return "".join(rank)


def start_board(n):
    """The board of start n as 64 letters, a1 first (chessboard.py's layout)."""
    white = back_rank(n)
    return list(white) + ["P"] * 8 + ["."] * 32 + ["p"] * 8 + list(white.lower())


def start_fen(n, style="shredder"):
    white = back_rank(n)
    board = start_board(n)
    rights = [(colour, home + f) for colour, home in (("w", 0), ("b", 56))
              for f in range(8) if white[f] == "R"]
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1" % (
        white.lower(), white, castling_field(board, rights, style))


def wing_rooks(board, colour, king_sq, king_side):
    """The squares of a side's rooks on its back rank beside the king, outermost first."""
    rook = "R" if colour == "w" else "r"
    home = king_sq // 8 * 8
    files = range(7, king_sq % 8, -1) if king_side else range(0, king_sq % 8)
    return [home + f for f in files if board[home + f] == rook]


def king_on_back_rank(board, colour):
    king, home = ("K", 0) if colour == "w" else ("k", 56)
    for sq in range(home, home + 8):
        if board[sq] == king:
            return sq
    return None


def parse_castling(board, field):
    """The rights a castling field names, as (colour, rook square) pairs in
    the order written. KQkq name the outermost rook of the wing, file letters
    the rook's file; a KQkq letter with no rook on its wing (or no king on the
    back rank) is left out, while a file letter names its square whatever
    stands there."""
    rights = []
    for c in field if field != "-" else "":
        colour = "w" if c.isupper() else "b"
        home = 0 if colour == "w" else 56
        if c.upper() in "KQ":
            king = king_on_back_rank(board, colour)
            rooks = wing_rooks(board, colour, king, c.upper() == "K") if king is not None else []
            if rooks:
                rights.append((colour, rooks[0]))
        elif c.upper() in "ABCDEFGH":
            rights.append((colour, home + "ABCDEFGH".index(c.upper())))
    return rights


def letter(board, right, style):
    """The FEN letter of one right in a style."""
    colour, rook_sq = right
    text = "ABCDEFGH"[rook_sq % 8]
    king = king_on_back_rank(board, colour)
    if style != "shredder" and king is not None and king // 8 == rook_sq // 8:
        king_side = rook_sq > king
        rooks = wing_rooks(board, colour, king, king_side)
        if rooks and rooks[0] == rook_sq:
            text = "K" if king_side else "Q"
    return text if colour == "w" else text.lower()


def castling_field(board, rights, style="shredder"):
    """The castling field of some rights: White's then Black's, king side
    first. Style "kq" writes KQkq for the outermost rooks and falls back to
    X-FEN for an inner one, so it is X-FEN whenever it has to be."""
    def order(right):
        colour, sq = right
        return (colour != "w", -sq)
    text = "".join(letter(board, r, style) for r in sorted(set(rights), key=order))
    return text or "-"


def usable_rights(board, rights):
    """The rights that stand for a real castling: the king on its back rank,
    a rook of its colour on the square, at most one right a wing."""
    kept, wings = [], set()
    for colour, rook_sq in rights:
        king = king_on_back_rank(board, colour)
        rook = "R" if colour == "w" else "r"
        if king is None or rook_sq // 8 != king // 8 or board[rook_sq] != rook:
            continue
        wing = (colour, rook_sq > king)
        if wing not in wings:
            wings.add(wing)
            kept.append((colour, rook_sq))
    return kept


def write_book(path, numbers, style="shredder"):
    """An EPD file of the starts, one a line, as fastchess reads openings."""
    with open(path, "w") as f:
        for n in numbers:
            fields = start_fen(n, style).split()
            f.write("%s hmvc 0; fmvn 1; id \"chess960 %d\";\n" % (" ".join(fields[:4]), n))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    one = sub.add_parser("fen", help="the FEN of one start")
    one.add_argument("number", type=int)
    one.add_argument("--style", choices=STYLES[:2], default="shredder")
    book = sub.add_parser("book", help="an EPD opening book of starts")
    book.add_argument("file")
    book.add_argument("--count", type=int, default=960, help="starts in the book (all)")
    book.add_argument("--seed", type=int, default=1)
    book.add_argument("--style", choices=STYLES[:2], default="shredder")
    args = parser.parse_args()
    if args.command == "fen":
        print(start_fen(args.number, args.style))
        return 0
    numbers = random.Random(args.seed).sample(range(960), min(960, max(1, args.count)))
    write_book(args.file, numbers, args.style)
    print("%d Chess960 starts written to %s" % (len(numbers), args.file))
    return 0


if __name__ == "__main__":
    sys.exit(main())
