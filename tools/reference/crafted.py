"""Crafted positions for the differential move-generation check.

Each family builds boards at random around one theme and keeps the ones that
look legal (chessboard.looks_legal). Every family yields both colours: half
of its positions are the mirror image of a white-to-move one.

The Chess960 families (CHESS960_FAMILIES) put kings and rooks anywhere on
their back ranks and write the castling field in Shredder-FEN, X-FEN or
KQkq at random.
"""

import random

from chess960 import STYLES, castling_field, king_on_back_rank, start_board, wing_rooks
from chessboard import (BISHOP_LINES, KING_STEPS, KNIGHT_STEPS, ROOK_LINES, checkers,
                        looks_legal, mirror_fen, name, parse_placement, placement, square,
                        usable_castling)

PIECES = "PNBRQ"


def fen_of(board, white, castling="-", ep="-"):
    return "%s %s %s %s 0 1" % (placement(board), "w" if white else "b", castling, ep)


def empty_squares(board, no_pawn_rank=False):
    return [sq for sq in range(64) if board[sq] == "." and
            not (no_pawn_rank and sq // 8 in (0, 7))]


def drop(board, rng, letter):
    """Puts a piece on a random empty square (pawns off the end ranks)."""
    free = empty_squares(board, letter.upper() == "P")
    if free:
        board[rng.choice(free)] = letter


def random_men(board, rng, count):
    for _ in range(count):
        letter = rng.choice(PIECES)
        drop(board, rng, letter if rng.random() < 0.5 else letter.lower())


def kings(rng):
    board = ["."] * 64
    board[rng.randrange(64)] = "K"
    drop(board, rng, "k")
    return board


def piece_count(rng, n):
    """Bare kings and n more men anywhere."""
    board = kings(rng)
    random_men(board, rng, n)
    return fen_of(board, rng.random() < 0.5)


def promotion(rng, _n):
    """Pawns on the seventh rank with men to take and men in the way."""
    board = kings(rng)
    for _ in range(rng.randint(1, 4)):
        sq = square(rng.randrange(8), 6)
        if board[sq] == ".":
            board[sq] = "P"
    for sq in range(56, 64):  # the promotion rank: targets and blockers
        if board[sq] == "." and rng.random() < 0.35:
            board[sq] = rng.choice("nbrqNB")
    random_men(board, rng, rng.randint(0, 6))
    return fen_of(board, True)


def castling(rng, _n):
    """Kings and rooks on or off their starting squares, any castling rights,
    men between them and men that attack the squares the king crosses."""
    board = ["."] * 64
    for letter, home, elsewhere in (("K", 4, [3, 5, 12]), ("k", 60, [59, 61, 52])):
        board[home if rng.random() < 0.85 else rng.choice(elsewhere)] = letter
    for letter, sq in (("R", 0), ("R", 7), ("r", 56), ("r", 63)):
        if rng.random() < 0.75 and board[sq] == ".":
            board[sq] = letter
    for sq in (1, 2, 3, 5, 6, 57, 58, 59, 61, 62):
        if board[sq] == "." and rng.random() < 0.08:
            board[sq] = rng.choice("NBnb")
    random_men(board, rng, rng.randint(0, 5))
    rights = "".join(r for r in "KQkq" if rng.random() < 0.7) or "-"
    if rng.random() < 0.5:
        rights = usable_castling(board, rights)
    return fen_of(board, rng.random() < 0.5, rights)


def line_through(rng, sq, lines):
    """Two squares on a random line through a square, one on each side of it."""
    df, dr = rng.choice(lines)
    ahead, behind = [], []
    for sign, out in ((1, ahead), (-1, behind)):
        t = square(sq % 8 + sign * df, sq // 8 + sign * dr)
        while t is not None:
            out.append(t)
            t = square(t % 8 + sign * df, t // 8 + sign * dr)
    if not ahead or not behind:
        return None
    return rng.choice(ahead), rng.choice(behind)


def en_passant(rng, _n):
    """White to move after a black double push to f5 (f on a random file):
    white pawns beside it or not, the start square or the field itself taken
    or not, the pushed pawn there or not, and a king and an enemy slider on a
    line through the pawns or the field (pins along the rank and the
    diagonals, checks that the capture blocks, checks by the pushed pawn)."""
    board = ["."] * 64
    f = rng.randrange(8)
    pushed, field, start = square(f, 4), square(f, 5), square(f, 6)
    if rng.random() < 0.9:
        board[pushed] = "p"
    for side in (-1, 1):
        if square(f + side, 4) is not None and rng.random() < 0.6:
            board[square(f + side, 4)] = "P"
    if rng.random() < 0.15:
        board[start] = rng.choice("pnPB")
    if rng.random() < 0.08:
        board[field] = rng.choice("nN")
    through = rng.choice([pushed, field, square(f + rng.choice((-1, 1)), 4)])
    along_rank = through != field and rng.random() < 0.5
    lines = ROOK_LINES[:2] if along_rank else BISHOP_LINES + ROOK_LINES
    pair = line_through(rng, through, lines) if through is not None else None
    if pair and board[pair[0]] == "." and board[pair[1]] == ".":
        king, slider = pair if rng.random() < 0.5 else pair[::-1]
        board[king] = "K"
        board[slider] = rng.choice("rq" if along_rank else "rqb")
    elif rng.random() < 0.3 and square(f + 1, 3) is not None:
        board[square(f + 1, 3)] = "K"  # in check from the pushed pawn
    if "K" not in board:
        drop(board, rng, "K")
    drop(board, rng, "k")
    random_men(board, rng, rng.randint(0, 4))
    ep = name(field) if rng.random() < 0.9 else rng.choice(["e3", "a6", "h3", name(start)])
    return fen_of(board, True, "-", ep)


def check(rng, n):
    """The side to move in check: single checks and double checks."""
    while True:
        board = kings(rng)
        random_men(board, rng, 2 + n % 10)
        white = rng.random() < 0.5
        count = len(checkers(board, white))
        if count >= 1 and (n % 3 != 0 or count == 2) and looks_legal(board, white):
            return fen_of(board, white)


def crowded(rng, _n):
    """One square attacked by many White men (pawns, knights on the
    knight squares, sliders and the king on its lines), so that its count
    overflows; the Black king beside or near it, a Black piece on it at
    times (a pinned one when a slider stands behind)."""
    while True:
        board = ["."] * 64
        target = rng.randrange(64)
        f, r = target % 8, target // 8
        for df in (-1, 1):
            sq = square(f + df, r - 1)
            if sq is not None and 0 < sq // 8 < 7 and rng.random() < 0.8:
                board[sq] = "P"
        for df, dr in KNIGHT_STEPS:
            sq = square(f + df, r + dr)
            if sq is not None and rng.random() < 0.5:
                board[sq] = "N"
        king_placed = False
        for df, dr in rng.sample(KING_STEPS, len(KING_STEPS)):
            distance = 1 if rng.random() < 0.6 else rng.randint(1, 3)
            line = [square(f + df * k, r + dr * k) for k in range(1, distance + 1)]
            if None in line or any(board[sq] != "." for sq in line):
                continue
            if not king_placed and distance == 1 and rng.random() < 0.3:
                board[line[-1]], king_placed = "K", True
            elif rng.random() < 0.8:
                board[line[-1]] = rng.choice("QB" if df and dr else "QR")
        if not king_placed:
            drop(board, rng, "K")
        if rng.random() < 0.5:
            board[target] = rng.choice("nbrq")
        near = [square(f + df, r + dr) for df, dr in KING_STEPS + [(2, 0), (0, 2), (-2, 0), (0, -2)]]
        near = [sq for sq in near if sq is not None and board[sq] == "."]
        if not near:
            continue
        board[rng.choice(near)] = "k"
        for _ in range(rng.randint(0, 3)):
            drop(board, rng, rng.choice(PIECES).lower())
        white = rng.random() < 0.3
        if looks_legal(board, white):
            return fen_of(board, white)


# Chess960 castling: (king file, rook file) pairs where king and rook start
# on each other's destinations, on their own, or next to them.
CHESS960_PAIRS = [(6, 5), (5, 6), (2, 3), (3, 2), (1, 0), (2, 1), (2, 0), (6, 7), (5, 7),
                  (1, 2), (3, 4), (4, 3), (3, 0), (5, 4), (4, 5), (1, 7), (6, 0)]
DESTINATIONS = {True: (6, 5), False: (2, 3)}  # king side or not: (king, rook) files


def between(a, b):
    """The files from a to b, both included."""
    return range(min(a, b), max(a, b) + 1)


def castling_squares(king, rook):
    """The back-rank files a castling of a king and rook on these files
    crosses: (files that must be empty but for the two, files the king crosses)."""
    king_to, rook_to = DESTINATIONS[rook > king]
    return set(between(king, king_to)) | set(between(rook, rook_to)), set(between(king, king_to))


def back_rank_setup(rng, n, board):
    """White's king and rooks on the first rank, and the rights that go with
    them: every wing a rook or not, a second rook on a wing at times (so that
    X-FEN must name an inner rook), a right now and then whose rook is not
    there. Returns the rights and the (king, rook) files of one castling."""
    if n % 3 == 0:
        king, rook = CHESS960_PAIRS[n // 3 % len(CHESS960_PAIRS)]
    else:
        king = rng.randint(1, 6)
        rook = rng.choice([f for f in range(8) if f != king])
    board[king] = "K"
    board[rook] = "R"
    rights = [("w", rook)]
    other_wing = [f for f in range(8) if (f > king) != (rook > king) and f != king]
    if other_wing and rng.random() < 0.7:
        other = rng.choice(other_wing)
        board[other] = "R"
        if rng.random() < 0.8:
            rights.append(("w", other))
    same_wing = [f for f in range(8) if (f > king) == (rook > king) and f not in (king, rook)]
    if same_wing and rng.random() < 0.2:
        board[rng.choice(same_wing)] = "R"
    if rng.random() < 0.1:  # a right without its rook: the rook taken or moved
        gone = rng.choice([f for f in range(8) if f != king])
        board[gone] = rng.choice(".NBQ")
        rights = [r for r in rights if (r[1] > king) != (gone > king)] + [("w", gone)]
    return rights, (king, rook)


def attack_square(board, rng, target, by_white):
    """Puts a man of one side where it attacks a square (when that place is free)."""
    f, r = target % 8, target // 8
    kind = rng.choice("NBRQP")
    if kind == "N":
        df, dr = rng.choice(KNIGHT_STEPS)
        places = [square(f + df, r + dr)]
    elif kind == "P":
        places = [square(f + rng.choice((-1, 1)), r + (-1 if by_white else 1))]
    else:
        df, dr = rng.choice((ROOK_LINES if kind == "R" else BISHOP_LINES if kind == "B"
                             else ROOK_LINES + BISHOP_LINES))
        places, t = [], square(f + df, r + dr)
        while t is not None:
            places.append(t)
            if board[t] != ".":
                break
            t = square(t % 8 + df, t // 8 + dr)
    places = [sq for sq in places if sq is not None and board[sq] == "." and
              not (kind == "P" and sq // 8 in (0, 7))]
    if places:
        board[rng.choice(places)] = kind if by_white else kind.lower()


def chess960_castling(rng, n):
    """White's king and rooks anywhere on the first rank with Chess960
    rights: blocked paths (a man of either side on a square the castling
    needs), attacked paths (an enemy man on the king's start, a square it
    crosses or its destination), shielded paths (an enemy rook or queen on
    the first rank behind the castling rook, which castling uncovers), and
    rights without their rook. Black has its own castling set-up or none."""
    board = ["."] * 64
    rights, (king, rook) = back_rank_setup(rng, n, board)
    empty, crossed = castling_squares(king, rook)
    theme = n % 4
    if theme == 0:  # blocked
        for f in sorted(empty - {king, rook}):
            if board[f] == "." and rng.random() < 0.4:
                board[f] = rng.choice("NBQnbrq")
    elif theme == 1:  # attacked
        for _ in range(rng.randint(1, 2)):
            attack_square(board, rng, rng.choice(sorted(crossed)), False)
    elif theme == 2:  # shielded: behind the rook, on the far side from the king
        behind = [f for f in (range(0, rook) if rook < king else range(rook + 1, 8))
                  if board[f] == "."]
        if behind:
            board[rng.choice(behind)] = rng.choice("rq")
    if rng.random() < 0.5:
        black = ["."] * 64
        black_rights, _ = back_rank_setup(rng, rng.randrange(1000), black)
        for f in range(8):
            if black[f] != "." and board[56 + f] == ".":
                board[56 + f] = black[f].lower()
        rights += [("b", 56 + sq) for _, sq in black_rights]
    if "k" not in board:
        drop(board, rng, "k")
    random_men(board, rng, rng.randint(0, 6))
    return fen_of(board, rng.random() < 0.7, castling_field(board, rights, rng.choice(STYLES)))


def chess960_standard(rng, n):
    """A Chess960 start with a few random men taken off and moved: the
    castling of real games, rights in every FEN form."""
    board = start_board(rng.randrange(960))
    for _ in range(rng.randint(4, 14)):
        sq = rng.choice([sq for sq in range(64) if board[sq] not in ".Kk"])
        board[sq] = "."
    for sq in rng.sample(range(64), rng.randint(0, 3)):
        if board[sq] != "." and board[sq] not in "Kk":
            target = rng.choice(empty_squares(board, board[sq].upper() == "P"))
            board[target], board[sq] = board[sq], "."
    rights = []
    for colour in "wb":
        king = king_on_back_rank(board, colour)
        for king_side in (True, False):
            rooks = wing_rooks(board, colour, king, king_side) if king is not None else []
            if rooks and rng.random() < 0.85:
                rights.append((colour, rng.choice(rooks)))
    return fen_of(board, rng.random() < 0.5, castling_field(board, rights, rng.choice(STYLES)))


# Name, share of the crafted positions.
FAMILIES = [("count", piece_count, 0.27), ("promotion", promotion, 0.1),
            ("castling", castling, 0.13), ("en-passant", en_passant, 0.25),
            ("check", check, 0.13), ("crowded", crowded, 0.12)]


CHESS960_FAMILIES = [("960-castling", chess960_castling, 0.75),
                     ("960-start", chess960_standard, 0.25)]


def crafted_positions(total, seed, chess960_on=False):
    """About `total` distinct legal-looking positions as (family, FEN)."""
    rng = random.Random(seed)
    seen, out = set(), []
    for family, build, share in CHESS960_FAMILIES if chess960_on else FAMILIES:
        wanted, made, tries = max(1, int(total * share)), 0, 0
        while made < wanted and tries < wanted * 200:
            tries += 1
            n = made % 31 if family == "count" else made
            fen = build(rng, n)
            if made % 2:
                fen = mirror_fen(fen)
            fields = fen.split()
            if chess960_on:  # White's rights first, as they stood
                fields[2] = "".join(sorted(fields[2], key=str.islower))
                fen = " ".join(fields)
            if fen in seen or not looks_legal(parse_placement(fields[0]), fields[1] == "w"):
                continue
            seen.add(fen)
            out.append((family, fen))
            made += 1
    return out
