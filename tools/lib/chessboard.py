"""A plain chess board for the tools: FEN text, attack and check tests.

Only what the tools need to build positions and judge game ends; the legal
moves are movegen.py's (or Debian's stockfish's, where Chess960 or speed
matters). Squares are 0..63, a1 = 0, h8 = 63; a board is a list of 64
piece letters ('.' for empty).
"""

KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_LINES = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_LINES = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def square(file, rank):
    return rank * 8 + file if 0 <= file < 8 and 0 <= rank < 8 else None


def name(sq):
    return "abcdefgh"[sq % 8] + str(sq // 8 + 1)


def parse_square(text):
    return square("abcdefgh".index(text[0]), int(text[1]) - 1)


def parse_placement(text):
    board = ["."] * 64
    for row, rank_text in enumerate(text.split("/")):
        file = 0
        for c in rank_text:
            if c.isdigit():
                file += int(c)
            else:
                board[(7 - row) * 8 + file] = c
                file += 1
    return board


def placement(board):
    rows = []
    for rank in range(7, -1, -1):
        row, gap = "", 0
        for file in range(8):
            c = board[rank * 8 + file]
            if c == ".":
                gap += 1
                continue
            row += (str(gap) if gap else "") + c
            gap = 0
        rows.append(row + (str(gap) if gap else ""))
    return "/".join(rows)


def own(c, white):
    return c != "." and c.isupper() == white


def attackers(board, sq, by_white):
    """The squares of the pieces of one side that attack a square."""
    f, r = sq % 8, sq // 8
    found = []

    def piece_at(df, dr, kinds):
        t = square(f + df, r + dr)
        if t is not None and own(board[t], by_white) and board[t].upper() in kinds:
            found.append(t)

    back = -1 if by_white else 1  # a pawn attacks forwards, so it stands behind
    piece_at(-1, back, "P")
    piece_at(1, back, "P")
    for df, dr in KNIGHT_STEPS:
        piece_at(df, dr, "N")
    for df, dr in KING_STEPS:
        piece_at(df, dr, "K")
    for lines, kinds in ((ROOK_LINES, "RQ"), (BISHOP_LINES, "BQ")):
        for df, dr in lines:
            t = square(f + df, r + dr)
            while t is not None and board[t] == ".":
                t = square(t % 8 + df, t // 8 + dr)
            if t is not None and own(board[t], by_white) and board[t].upper() in kinds:
                found.append(t)
    return found


def checkers(board, white):
    """The pieces giving check to the king of one side (that king must exist)."""
    return attackers(board, board.index("K" if white else "k"), not white)


def looks_legal(board, white_to_move):
    """One king each, at most 16 men and 8 pawns a side, no pawn on an end
    rank, the side not to move out of check and at most a double check."""
    if board.count("K") != 1 or board.count("k") != 1:
        return False
    for white in (True, False):
        men = [c for c in board if own(c, white)]
        if len(men) > 16 or sum(c.upper() == "P" for c in men) > 8:
            return False
    if any(board[sq].upper() == "P" for sq in list(range(8)) + list(range(56, 64))):
        return False
    return not checkers(board, not white_to_move) and len(checkers(board, white_to_move)) <= 2


def random_ending(rng, men, kinds, white_share):
    """A random legal (board, white_to_move) of two kings and men - 2 pieces
    drawn from `kinds` (upper case), each white with chance `white_share`;
    pawns stand off the end ranks."""
    while True:
        board = ["."] * 64
        for sq, c in zip(rng.sample(range(64), 2), "Kk"):
            board[sq] = c
        for _ in range(men - 2):
            piece = rng.choice(kinds)
            piece = piece if rng.random() < white_share else piece.lower()
            empty = [sq for sq in range(64) if board[sq] == "."]
            if piece in "Pp":
                empty = [sq for sq in empty if 8 <= sq < 56]
            board[rng.choice(empty)] = piece
        white = rng.random() < 0.5
        if looks_legal(board, white):
            return board, white


def usable_castling(board, rights):
    """The castling rights whose king and rook stand on their starting squares."""
    homes = {"K": ("K", 4, "R", 7), "Q": ("K", 4, "R", 0),
             "k": ("k", 60, "r", 63), "q": ("k", 60, "r", 56)}
    kept = "".join(r for r in rights if r in homes and board[homes[r][1]] == homes[r][0]
                   and board[homes[r][3]] == homes[r][2])
    return kept or "-"


def insufficient_material(board):
    """King against king, a lone minor piece, or bishops all on one colour."""
    men = [(sq, c.upper()) for sq, c in enumerate(board) if c not in ".Kk"]
    if any(kind in "PRQ" for _, kind in men):
        return False
    if len(men) <= 1:
        return True
    return all(kind == "B" for _, kind in men) and \
        len({(sq % 8 + sq // 8) % 2 for sq, _ in men}) == 1


def mirror_fen(fen):
    """The same position with the colours swapped and the board turned over."""
    fields = fen.split()
    rows = fields[0].split("/")[::-1]
    side = "b" if fields[1] == "w" else "w"
    castling = fields[2].swapcase() if fields[2] != "-" else "-"
    ep = fields[3] if fields[3] == "-" else fields[3][0] + str(9 - int(fields[3][1]))
    return " ".join(["/".join(r.swapcase() for r in rows), side, castling, ep] + fields[4:])
