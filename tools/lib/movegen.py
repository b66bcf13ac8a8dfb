"""The legal moves of a position, for the tools that follow games move by
move: a board with the rules needed to list them (standard chess; Debian's
stockfish is the reference where Chess960 or speed matters).

Position(fen).legal_moves() lists moves as coordinate text (e2e4, e7e8q);
after(move) is the position a move leads to; play(moves) checks and plays
a list; position_of("position startpos moves ...") reads a UCI command.
"""

import chessboard as cb

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


class Position:
    """A board with the rules needed to list the legal moves."""

    def __init__(self, fen=START_FEN):
        fields = fen.split()
        self.board = cb.parse_placement(fields[0])
        self.white = fields[1] == "w"
        self.castling = fields[2] if fields[2] != "-" else ""
        self.ep = cb.parse_square(fields[3]) if fields[3] != "-" else None

    def copy(self):
        other = Position.__new__(Position)
        other.board, other.white = list(self.board), self.white
        other.castling, other.ep = self.castling, self.ep
        return other

    def pseudo_moves(self):
        b, white, out = self.board, self.white, []
        for sq, c in enumerate(b):
            if not cb.own(c, white):
                continue
            f, r, kind = sq % 8, sq // 8, c.upper()

            def add(to):
                if kind == "P" and to // 8 in (0, 7):
                    out.extend(cb.name(sq) + cb.name(to) + p for p in "qrbn")
                else:
                    out.append(cb.name(sq) + cb.name(to))

            if kind == "P":
                step = 1 if white else -1
                ahead = cb.square(f, r + step)
                if ahead is not None and b[ahead] == ".":
                    add(ahead)
                    two = cb.square(f, r + 2 * step)
                    if r == (1 if white else 6) and b[two] == ".":
                        add(two)
                for df in (-1, 1):
                    t = cb.square(f + df, r + step)
                    if t is not None and (cb.own(b[t], not white) or t == self.ep):
                        add(t)
            elif kind in "NK":
                for df, dr in cb.KNIGHT_STEPS if kind == "N" else cb.KING_STEPS:
                    t = cb.square(f + df, r + dr)
                    if t is not None and not cb.own(b[t], white):
                        add(t)
            else:
                lines = {"R": cb.ROOK_LINES, "B": cb.BISHOP_LINES,
                         "Q": cb.ROOK_LINES + cb.BISHOP_LINES}[kind]
                for df, dr in lines:
                    t = cb.square(f + df, r + dr)
                    while t is not None and b[t] == ".":
                        add(t)
                        t = cb.square(t % 8 + df, t // 8 + dr)
                    if t is not None and cb.own(b[t], not white):
                        add(t)
        return out + self.castling_moves()

    def castling_moves(self):
        b, out = self.board, []
        home = 0 if self.white else 56
        king, rook = ("K", "R") if self.white else ("k", "r")
        if b[home + 4] != king or cb.attackers(b, home + 4, not self.white):
            return out
        for right, rook_sq, empty, passed in (("K", 7, (5, 6), (5, 6)),
                                              ("Q", 0, (1, 2, 3), (3, 2))):
            if (right if self.white else right.lower()) not in self.castling:
                continue
            if b[home + rook_sq] != rook or any(b[home + s] != "." for s in empty):
                continue
            if any(cb.attackers(b, home + s, not self.white) for s in passed):
                continue
            out.append(cb.name(home + 4) + cb.name(home + passed[1]))
        return out

    def after(self, move):
        """The position after a move (assumed pseudo-legal)."""
        p = self.copy()
        b = p.board
        fr, to = cb.parse_square(move[:2]), cb.parse_square(move[2:4])
        piece = b[fr]
        if piece.upper() == "P" and to == self.ep and b[to] == ".":
            b[to - 8 if self.white else to + 8] = "."
        if piece.upper() == "K" and abs(to - fr) == 2:
            rook_from, rook_to = (fr + 3, fr + 1) if to > fr else (fr - 4, fr - 1)
            b[rook_to], b[rook_from] = b[rook_from], "."
        b[to], b[fr] = piece, "."
        if len(move) == 5:
            b[to] = move[4].upper() if self.white else move[4]
        p.ep = (fr + to) // 2 if piece.upper() == "P" and abs(to - fr) == 16 else None
        for sq, rights in ((4, "KQ"), (7, "K"), (0, "Q"), (60, "kq"), (63, "k"), (56, "q")):
            if sq in (fr, to):
                p.castling = "".join(c for c in p.castling if c not in rights)
        p.white = not self.white
        return p

    def legal_moves(self):
        return [m for m in self.pseudo_moves() if not cb.checkers(self.after(m).board, self.white)]

    def play(self, moves):
        """The position after a list of moves; raises ValueError at an illegal one."""
        p = self
        for move in moves:
            if move not in p.legal_moves():
                raise ValueError(move)
            p = p.after(move)
        return p


def position_of(command):
    """The Position a "position startpos|fen ... [moves ...]" command sets."""
    words = command.split()
    fen = START_FEN
    rest = words[2:]
    if words[1] == "fen":
        fen = " ".join(words[2:8])
        rest = words[8:]
    moves = rest[1:] if rest and rest[0] == "moves" else []
    return Position(fen).play(moves)
