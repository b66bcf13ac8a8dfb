#!/usr/bin/env python3
"""Fits the win/draw/loss model that turns a search score into the "wdl"
figures of the engine's progress lines, and shows how well it fits.

The model, for a score s in centipawns from the side to move's view (clamped
to +-SCORE_CLAMP) and the material m on the board (pawn 1, knight and bishop
3, rook 5, queen 9, both sides added up):
    x = clamp(m, MATERIAL_MIN, MATERIAL_MAX) / MATERIAL_SCALE
    a(x) = a0 + a1*x + a2*x^2 + a3*x^3        b(x) = b0 + b1*x + b2*x^2 + b3*x^3
    P(win)  = 1 / (1 + exp((a - s) / b))
    P(loss) = 1 / (1 + exp((a + s) / b))
    P(draw) = 1 - P(win) - P(loss)
a is the score at which a win is as likely as not; b spreads the curve.

The fit maximises the multinomial log-likelihood of the game results: first
a and b alone for each material bucket, then cubics through those (least
squares weighted by bucket size) as the start of a quasi-Newton (BFGS) run
on all eight coefficients at once. Only the standard library is used.

Input: --pgn FILE (repeatable), games as fastchess writes them, with the
engine's score in each move's comment ("{+0.31/9 0.012s}", side to move's
view, "+M5"/"-M4" for mates); UCI move notation is replayed directly, SAN
through a legal-move list. Every move with a centipawn score gives one
record: the score, the material before the move (the position searched)
and the game's result for the side that moved. Mate scores and book moves
give none. --records FILE reads records that --write-records wrote (CSV:
score,material,result with result 1, 0 or -1).

--material-min and --material-max move the material clamp (8 and 78 by
default; the engine must then use the same range).

Examples:
  tools/games/wdl_fit.py --pgn wdl-games/games.pgn --write-records wdl-games/records.csv
  tools/games/wdl_fit.py --records wdl-games/records.csv
"""

import argparse
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

import chessboard as cb  # noqa: E402
from movegen import START_FEN, Position  # noqa: E402

SCORE_CLAMP = 4000
MATERIAL_MIN, MATERIAL_MAX, MATERIAL_SCALE = 8, 78, 58
VALUES = {"P": 1, "N": 3, "B": 3, "R": 5, "Q": 9, "K": 0}
RESULTS = {"1-0": 1, "0-1": -1, "1/2-1/2": 0}
MAX_LINE = 1 << 16       # longer PGN lines are cut: every input from outside is bounded
MAX_GAME_TOKENS = 20000  # a game's move text beyond this is not read
MAX_RECORDS = 20000000

TOKEN = re.compile(r"\{[^}]*\}|\([^)]*\)|\$\d+|[^\s{}()]+")
MOVE_NUMBER = re.compile(r"^\d+\.+$|^\d+\.+")
UCI_MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
SCORE = re.compile(r"^\s*([+-]?)(\d+(?:\.\d+)?|M\d+)/\d+")
TAG = re.compile(r'^\[(\w+)\s+"(.*)"\]\s*$')


# ------------------------------------------------------------ reading games

def material(board):
    return sum(VALUES[c.upper()] for c in board if c != ".")


def san(p, move, legal):
    """The SAN of a legal move, without a check sign."""
    fr, to = cb.parse_square(move[:2]), cb.parse_square(move[2:4])
    piece = p.board[fr].upper()
    if piece == "K" and abs(to - fr) == 2:
        return "O-O" if to > fr else "O-O-O"
    capture = p.board[to] != "." or (piece == "P" and to == p.ep)
    if piece == "P":
        text = (move[0] + "x" if capture else "") + move[2:4]
        return text + ("=" + move[4].upper() if len(move) == 5 else "")
    rivals = [m for m in legal if m != move and m[2:4] == move[2:4]
              and p.board[cb.parse_square(m[:2])].upper() == piece]
    hint = ""
    if rivals:
        if all(m[0] != move[0] for m in rivals):
            hint = move[0]
        elif all(m[1] != move[1] for m in rivals):
            hint = move[1]
        else:
            hint = move[:2]
    return piece + hint + ("x" if capture else "") + move[2:4]


def to_uci(p, token):
    """The UCI text of a move token (UCI or SAN) in position p; ValueError if
    it names no legal move."""
    if UCI_MOVE.match(token):
        return token
    text = token.rstrip("+#!?").replace("0-0-0", "O-O-O").replace("0-0", "O-O")
    legal = p.legal_moves()
    for move in legal:
        if san(p, move, legal) == text:
            return move
    raise ValueError("no legal move %s" % token)


def comment_score(comment):
    """(kind, centipawns) of a move comment: ("cp", n), ("mate", None),
    ("book", None) or (None, None)."""
    body = comment[1:-1].strip()
    if body.startswith("book"):
        return "book", None
    m = SCORE.match(body)
    if not m:
        return None, None
    if m.group(2).startswith("M"):
        return "mate", None
    value = round(float(m.group(2)) * 100)
    return "cp", -value if m.group(1) == "-" else value


def game_records(tags, tokens):
    """The (score, material, result) records of one game."""
    result = RESULTS.get(tags.get("Result", "*"))
    if result is None:
        return []
    fen = tags.get("FEN", START_FEN)
    p = Position(fen)
    out, pending = [], None  # pending: (material, side) of the move just played
    for token in tokens:
        if token.startswith("{"):
            if pending is not None:
                kind, score = comment_score(token)
                if kind == "cp":
                    mat, white = pending
                    out.append((score, mat, result if white else -result))
                pending = None
            continue
        if token.startswith(("(", "$")) or token in RESULTS or token == "*":
            continue
        token = MOVE_NUMBER.sub("", token)
        if not token:
            continue
        move = to_uci(p, token)
        pending = (material(p.board), p.white)
        p = p.after(move)
    return out


def read_pgn(path, records):
    """Adds the records of the games of a PGN file; returns (games, skipped)."""
    games = skipped = 0
    tags, tokens, in_moves = {}, [], False

    def finish():
        nonlocal games, skipped
        if not tags and not tokens:
            return
        try:
            found = game_records(tags, tokens[:MAX_GAME_TOKENS])
            games += 1
            records.extend(found[:MAX_RECORDS - len(records)])
        except (ValueError, IndexError, KeyError):
            skipped += 1

    with open(path, errors="replace") as f:
        text_lines = iter(lambda: f.readline(MAX_LINE), "")
        for line in text_lines:
            tag = TAG.match(line)
            if tag:
                if in_moves:
                    finish()
                    tags, tokens, in_moves = {}, [], False
                tags[tag.group(1)] = tag.group(2)
                continue
            if line.strip():
                in_moves = True
                if len(tokens) < MAX_GAME_TOKENS:
                    tokens.extend(TOKEN.findall(line))
        finish()
    return games, skipped


def read_records(path, records):
    with open(path) as f:
        for line in iter(lambda: f.readline(MAX_LINE), ""):
            parts = line.strip().split(",")
            if len(parts) != 3 or not parts[0].lstrip("-").isdigit():
                continue  # the header, or a damaged line
            score, mat, result = (int(v) for v in parts)
            if 0 <= mat <= 200 and result in (-1, 0, 1) and len(records) < MAX_RECORDS:
                records.append((score, mat, result))


def write_records(path, records):
    with open(path, "w") as f:
        f.write("score,material,result\n")
        f.write("".join("%d,%d,%d\n" % r for r in records))


# -------------------------------------------------------------------- model

def norm_material(m):
    return min(max(m, MATERIAL_MIN), MATERIAL_MAX) / MATERIAL_SCALE


def poly(c, x):
    return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]


def logistic(z):
    if z >= 0:
        return 1.0 / (1.0 + math.exp(-z))
    e = math.exp(z)
    return e / (1.0 + e)


def draw_probability(uw, ul, pw, pl):
    """1 - pw - pl, taken as (1 - the larger) - the smaller so that a
    small draw chance next to a near-certain result keeps its digits."""
    if pl > pw:
        return logistic(-ul) - pw
    return logistic(-uw) - pl


def wdl(s, a, b):
    """(P(win), P(draw), P(loss)) for score s and model values a, b."""
    s = min(max(s, -SCORE_CLAMP), SCORE_CLAMP)
    uw, ul = (s - a) / b, (-s - a) / b
    pw, pl = logistic(uw), logistic(ul)
    return pw, draw_probability(uw, ul, pw, pl), pl


def model_wdl(coeffs, s, m):
    x = norm_material(m)
    return wdl(s, poly(coeffs[:4], x), poly(coeffs[4:], x))


def tally(records):
    """Counts by (normalised material, clamped score): a list of
    (x, s, wins, draws, losses)."""
    counts = {}
    for s, m, r in records:
        key = (norm_material(m), min(max(s, -SCORE_CLAMP), SCORE_CLAMP))
        c = counts.setdefault(key, [0, 0, 0])
        c[1 - r] += 1  # result 1 -> wins, 0 -> draws, -1 -> losses
    return [(x, s, c[0], c[1], c[2]) for (x, s), c in counts.items()]


def likelihood(params, table, degree, with_grad=True):
    """The log-likelihood of the table under a and b polynomials of the given
    degree (params: a's coefficients then b's), and its gradient. -inf where
    a probability of an outcome seen is not positive."""
    k = degree + 1
    ca, cb_ = params[:k], params[k:]
    total = 0.0
    grad = [0.0] * (2 * k)
    # a and b stay positive over the whole material range, not only where
    # the data is: the engine uses the model everywhere.
    for m in range(MATERIAL_MIN, MATERIAL_MAX + 1):
        x = m / MATERIAL_SCALE
        if sum(c * x ** i for i, c in enumerate(ca)) <= 0 or \
                sum(c * x ** i for i, c in enumerate(cb_)) <= 0:
            return -math.inf, grad
    for x, s, nw, nd, nl in table:
        powers = [x ** i for i in range(k)]
        a = sum(c * p for c, p in zip(ca, powers))
        b = sum(c * p for c, p in zip(cb_, powers))
        if b <= 0:
            return -math.inf, grad
        uw, ul = (s - a) / b, (-s - a) / b
        pw, pl = logistic(uw), logistic(ul)
        pd = draw_probability(uw, ul, pw, pl)
        if (nw and pw <= 0) or (nl and pl <= 0) or (nd and pd <= 0):
            return -math.inf, grad
        total += ((nw * math.log(pw) if nw else 0.0) + (nl * math.log(pl) if nl else 0.0)
                  + (nd * math.log(pd) if nd else 0.0))
        if not with_grad:
            continue
        # d pw/da = -pw(1-pw)/b, d pw/db = -pw(1-pw) uw/b; the same for pl with ul.
        gw, gl = pw * (1 - pw) / b, pl * (1 - pl) / b
        dpw_da, dpw_db = -gw, -gw * uw
        dpl_da, dpl_db = -gl, -gl * ul
        da = (nw * dpw_da / pw if nw else 0.0) + (nl * dpl_da / pl if nl else 0.0)
        db = (nw * dpw_db / pw if nw else 0.0) + (nl * dpl_db / pl if nl else 0.0)
        if nd:
            da -= nd * (dpw_da + dpl_da) / pd
            db -= nd * (dpw_db + dpl_db) / pd
        for i, p in enumerate(powers):
            grad[i] += da * p
            grad[k + i] += db * p
    return total, grad


def bfgs(f, x0, iterations=2000, tolerance=1e-11, gradient_tolerance=1e-4):
    """Maximises f (which returns value and gradient) from x0 by BFGS with a
    backtracking line search. It stops when the gradient is flat, or after
    five steps in a row that each gained less than tolerance * |f|: the
    cubics' powers of x are strongly correlated, so progress can be slow for
    a while before it picks up again."""
    small_gains = 0
    n = len(x0)
    x = list(x0)
    fx, g = f(x)
    if not math.isfinite(fx):
        raise ValueError("the start of the fit is not feasible")
    h = [[1e-4 * (i == j) for j in range(n)] for i in range(n)]  # inverse Hessian of -f
    for _ in range(iterations):
        d = [sum(h[i][j] * g[j] for j in range(n)) for i in range(n)]
        slope = sum(di * gi for di, gi in zip(d, g))
        if slope <= 0:
            h = [[1e-4 * (i == j) for j in range(n)] for i in range(n)]
            d, slope = [1e-4 * gi for gi in g], 1e-4 * sum(gi * gi for gi in g)
        step, moved = 1.0, False
        while step > 1e-12:
            xn = [xi + step * di for xi, di in zip(x, d)]
            fn, gn = f(xn)
            if math.isfinite(fn) and fn >= fx + 1e-4 * step * slope:
                moved = True
                break
            step *= 0.5
        if not moved:
            break
        sv = [a - b for a, b in zip(xn, x)]
        yv = [-(a - b) for a, b in zip(gn, g)]  # gradient change of -f
        gain = fn - fx
        x, fx, g = xn, fn, gn
        sy = sum(a * b for a, b in zip(sv, yv))
        if sy > 1e-12:
            hy = [sum(h[i][j] * yv[j] for j in range(n)) for i in range(n)]
            yhy = sum(a * b for a, b in zip(yv, hy))
            for i in range(n):
                for j in range(n):
                    h[i][j] += ((sy + yhy) * sv[i] * sv[j] / (sy * sy)
                                - (hy[i] * sv[j] + sv[i] * hy[j]) / sy)
        small_gains = small_gains + 1 if gain < tolerance * max(1.0, abs(fx)) else 0
        if small_gains >= 5 or max(abs(v) for v in g) < gradient_tolerance:
            break
    return x, fx


def polyfit(xs, ys, ws, degree):
    """Weighted least-squares polynomial coefficients (lowest power first)."""
    k = degree + 1
    m = [[sum(w * x ** (i + j) for x, w in zip(xs, ws)) for j in range(k)] for i in range(k)]
    v = [sum(w * y * x ** i for x, y, w in zip(xs, ys, ws)) for i in range(k)]
    for col in range(k):  # Gaussian elimination with partial pivoting
        piv = max(range(col, k), key=lambda r: abs(m[r][col]))
        m[col], m[piv], v[col], v[piv] = m[piv], m[col], v[piv], v[col]
        for r in range(col + 1, k):
            q = m[r][col] / m[col][col]
            m[r] = [a - q * b for a, b in zip(m[r], m[col])]
            v[r] -= q * v[col]
    out = [0.0] * k
    for r in range(k - 1, -1, -1):
        out[r] = (v[r] - sum(m[r][c] * out[c] for c in range(r + 1, k))) / m[r][r]
    return out


def fit(records, min_bucket=200, log=print):
    """The eight coefficients (a0..a3, b0..b3), the per-bucket fits and the
    log-likelihood of the final model."""
    table = tally(records)
    by_x = {}
    for row in table:
        by_x.setdefault(row[0], []).append(row)
    # Buckets of neighbouring material values, each with enough positions.
    buckets, current, size = [], [], 0
    for x in sorted(by_x):
        current.extend(by_x[x])
        size += sum(r[2] + r[3] + r[4] for r in by_x[x])
        if size >= min_bucket:
            buckets.append((current, size))
            current, size = [], 0
    if current and buckets:
        buckets[-1] = (buckets[-1][0] + current, buckets[-1][1] + size)
    elif current:
        buckets.append((current, size))
    per_bucket = []
    for rows, n in buckets:
        xs = sum(r[0] * (r[2] + r[3] + r[4]) for r in rows) / n
        flat = [(0.0, s, w, d, l) for _, s, w, d, l in rows]
        (a, b), _ = bfgs(lambda p: likelihood(p, flat, 0), [100.0, 60.0])
        per_bucket.append((xs, a, b, n))
        log("  bucket x=%.3f (m~%.1f) n=%d: a=%.1f b=%.1f" % (xs, xs * MATERIAL_SCALE, n, a, b))
    xs = [p[0] for p in per_bucket]
    ws = [p[3] for p in per_bucket]
    degree = min(3, len(per_bucket) - 1)
    start_a = polyfit(xs, [p[1] for p in per_bucket], ws, degree) + [0.0] * (3 - degree)
    start_b = polyfit(xs, [p[2] for p in per_bucket], ws, degree) + [0.0] * (3 - degree)
    start = start_a + start_b
    if not math.isfinite(likelihood(start, table, 3, False)[0]):
        # The cubic through the buckets may leave the feasible region: start flat.
        n = sum(ws)
        start = [sum(p[1] * p[3] for p in per_bucket) / n, 0, 0, 0,
                 sum(p[2] * p[3] for p in per_bucket) / n, 0, 0, 0]
        if not math.isfinite(likelihood(start, table, 3, False)[0]):
            start = [100.0, 0, 0, 0, 60.0, 0, 0, 0]
    coeffs, ll = bfgs(lambda p: likelihood(p, table, 3), start)
    return coeffs, per_bucket, ll


# ------------------------------------------------------------------ quality

SCORE_BANDS = [-math.inf, -1000, -500, -300, -200, -100, -50, 0, 50, 100, 200, 300, 500,
               1000, math.inf]
MATERIAL_BANDS = [(0, 16), (17, 30), (31, 45), (46, 60), (61, 78)]
COARSE_BANDS = [-math.inf, -300, -100, 0, 100, 300, math.inf]


def band_name(lo, hi):
    if lo == -math.inf:
        return "< %d" % hi
    if hi == math.inf:
        return ">= %d" % lo
    return "%d..%d" % (lo, hi)


def quality_rows(records, coeffs, bands):
    rows = []
    for lo, hi in zip(bands, bands[1:]):
        n, obs, pred = 0, [0, 0, 0], [0.0, 0.0, 0.0]
        for s, m, r in records:
            if lo <= s < hi:
                n += 1
                obs[1 - r] += 1
                for i, p in enumerate(model_wdl(coeffs, s, m)):
                    pred[i] += p
        if n:
            rows.append((band_name(lo, hi), n, [100.0 * o / n for o in obs],
                         [100.0 * p / n for p in pred]))
    return rows


def print_table(rows, out):
    out("| score cp | positions | obs W% | obs D% | obs L% | pred W% | pred D% | pred L% |")
    out("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for name, n, obs, pred in rows:
        out("| %s | %d | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |"
            % ((name, n) + tuple(obs) + tuple(pred)))


def constant_likelihood(records):
    n = len(records)
    counts = [sum(1 for r in records if r[2] == v) for v in (1, 0, -1)]
    return sum(c * math.log(c / n) for c in counts if c)


def report(records, coeffs, ll, out=print):
    n = len(records)
    a, b = coeffs[:4], coeffs[4:]
    out("## Coefficients")
    out("")
    out("x = clamp(m, %d, %d) / %d; a(x) = a0 + a1*x + a2*x^2 + a3*x^3, b(x) likewise"
        % (MATERIAL_MIN, MATERIAL_MAX, MATERIAL_SCALE))
    out("")
    out("```cpp")
    out("constexpr int WdlMaterialMin = %d, WdlMaterialMax = %d;" % (MATERIAL_MIN, MATERIAL_MAX))
    out("constexpr double WdlMaterialScale = %d.0;" % MATERIAL_SCALE)
    out("constexpr int WdlScoreClamp = %d;" % SCORE_CLAMP)
    out("constexpr double WdlA[4] = {%s};  // a0, a1, a2, a3" % ", ".join("%.4f" % c for c in a))
    out("constexpr double WdlB[4] = {%s};  // b0, b1, b2, b3" % ", ".join("%.4f" % c for c in b))
    out("```")
    out("")
    out("a and b at some material values:")
    out("")
    out("| m | a | b | W/D/L at +100 | W/D/L at 0 |")
    out("| ---: | ---: | ---: | --- | --- |")
    for m in (17, 24, 32, 40, 48, 58, 66, 78):
        x = norm_material(m)
        pa, pb = poly(a, x), poly(b, x)
        w1, w0 = wdl(100, pa, pb), wdl(0, pa, pb)
        out("| %d | %.1f | %.1f | %s | %s |" % (m, pa, pb, "/".join("%.0f" % (1000 * p) for p in w1),
                                               "/".join("%.0f" % (1000 * p) for p in w0)))
    out("")
    out("## Quality (%d positions)" % n)
    out("")
    print_table(quality_rows(records, coeffs, SCORE_BANDS), out)
    for lo, hi in MATERIAL_BANDS:
        part = [r for r in records if lo <= r[1] <= hi]
        if not part:
            continue
        out("")
        out("Material %d..%d (%d positions):" % (lo, hi, len(part)))
        out("")
        print_table(quality_rows(part, coeffs, COARSE_BANDS), out)
    const = constant_likelihood(records)
    table = tally(records)
    (fa, fb), flat_ll = bfgs(lambda p: likelihood(
        p, [(0.0, s, w, d, l) for _, s, w, d, l in table], 0), [100.0, 60.0])
    out("")
    out("## Log-likelihood")
    out("")
    out("| model | log-likelihood | per position |")
    out("| --- | ---: | ---: |")
    out("| constant (overall W/D/L rates) | %.1f | %.4f |" % (const, const / n))
    out("| a, b without material (a=%.1f, b=%.1f) | %.1f | %.4f |" % (fa, fb, flat_ll, flat_ll / n))
    out("| fitted cubic model | %.1f | %.4f |" % (ll, ll / n))


def set_material_range(low, high):
    global MATERIAL_MIN, MATERIAL_MAX
    MATERIAL_MIN, MATERIAL_MAX = low, high


def main():
    parser = argparse.ArgumentParser(description="Fits the WDL model to self-play games.")
    parser.add_argument("--pgn", action="append", default=[], help="a PGN file (repeatable)")
    parser.add_argument("--records", action="append", default=[],
                        help="a records file from --write-records (repeatable)")
    parser.add_argument("--write-records", help="write the records read to this CSV file")
    parser.add_argument("--material-min", type=int, default=MATERIAL_MIN,
                        help="material below this counts as this (default %(default)s)")
    parser.add_argument("--material-max", type=int, default=MATERIAL_MAX,
                        help="material above this counts as this (default %(default)s)")
    parser.add_argument("--min-bucket", type=int, default=2000,
                        help="fewest positions of a material bucket in the first stage")
    s = parser.parse_args()
    if not s.pgn and not s.records:
        parser.error("give --pgn or --records")
    if not 0 <= s.material_min < s.material_max <= 200:
        parser.error("need 0 <= --material-min < --material-max <= 200")
    set_material_range(s.material_min, s.material_max)
    records = []
    for path in s.pgn:
        games, skipped = read_pgn(path, records)
        print("read %s: %d games, %d skipped as unreadable" % (path, games, skipped))
    for path in s.records:
        read_records(path, records)
    print("records: %d" % len(records))
    if s.write_records:
        write_records(s.write_records, records)
    if len(records) < 100:
        print("wdl_fit: too few records to fit")
        return 1
    print("per-bucket fits:")
    coeffs, _, ll = fit(records, max(50, s.min_bucket))
    print("")
    report(records, coeffs, ll)
    return 0


if __name__ == "__main__":
    sys.exit(main())
