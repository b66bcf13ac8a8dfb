#!/usr/bin/env python3
"""Checks the WDL fit: reading fastchess games in UCI and SAN notation, the
model's probabilities, and that the fit finds known coefficients again from
results drawn from them."""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

import chessboard as cb  # noqa: E402
import wdl_fit as w  # noqa: E402

FIXTURE = os.path.join(HERE, "data", "wdl_games.pgn")
# Coefficients of the shape the engine's own games give.
TRUE = [700.0, -2000.0, 2200.0, -760.0, 330.0, -1000.0, 1270.0, -500.0]


def fixture_games():
    """The games of the fixture as (tags, tokens), read the way read_pgn does."""
    games, tags, tokens = [], {}, []
    with open(FIXTURE) as f:
        for line in f:
            tag = w.TAG.match(line)
            if tag:
                if tokens:
                    games.append((tags, tokens))
                    tags, tokens = {}, []
                tags[tag.group(1)] = tag.group(2)
            elif line.strip():
                tokens.extend(w.TOKEN.findall(line))
    games.append((tags, tokens))
    return games


def replay(tags, tokens):
    """The final position of a game and the number of moves played."""
    p, played = w.Position(tags.get("FEN", w.START_FEN)), 0
    for token in tokens:
        if token.startswith(("{", "(", "$")) or token in w.RESULTS:
            continue
        token = w.MOVE_NUMBER.sub("", token)
        if token:
            move = w.to_uci(p, token)
            if move not in p.legal_moves():
                raise ValueError("illegal " + token)
            p = p.after(move)
            played += 1
    return p, played


def test_reads_both_notations():
    games = fixture_games()
    notations = set()
    for tags, tokens in games:
        moves = [t for t in tokens if not t.startswith("{") and t not in w.RESULTS
                 and w.MOVE_NUMBER.sub("", t)]
        notations.add("uci" if all(w.UCI_MOVE.match(w.MOVE_NUMBER.sub("", m)) for m in moves)
                      else "san")
        final, played = replay(tags, tokens)
        assert played == int(tags["PlyCount"]), (played, tags["PlyCount"])
        if "mates" in " ".join(tokens):
            # The last move mated: no legal reply, and the side to move in check.
            assert not final.legal_moves() and cb.checkers(final.board, final.white)
        comments = [t for t in tokens if t.startswith("{")]
        scored = [c for c in comments if w.comment_score(c)[0] == "cp"]
        records = w.game_records(tags, tokens)
        assert len(records) == len(scored) > 0
        result = w.RESULTS[tags["Result"]]
        white_first = tags.get("FEN", w.START_FEN).split()[1] == "w"
        # The first record: the first comment's score, the opening's material,
        # the result seen by the side that made the first move.
        first = records[0]
        assert first[0] == w.comment_score(comments[0])[1]
        assert first[1] == w.material(w.Position(tags.get("FEN", w.START_FEN)).board)
        assert first[2] == (result if white_first else -result)
        if result:
            # Late in a decisive game the winner's scores are high and the
            # loser's low: a sign slip shows up here.
            for score, _, r in records[-6:]:
                assert (score > 0) == (r > 0), (score, r)
    assert notations == {"uci", "san"}


def test_comment_scores():
    cases = [("{+0.31/9 0.012s}", ("cp", 31)), ("{-1.05/7 0.010s}", ("cp", -105)),
             ("{0.00/12 0.1s}", ("cp", 0)), ("{+M5/4 0.01s}", ("mate", None)),
             ("{-M12/4 0.0s}", ("mate", None)), ("{book}", ("book", None)),
             ("{White mates}", (None, None))]
    for text, want in cases:
        assert w.comment_score(text) == want, (text, w.comment_score(text))


def test_model_probabilities():
    for m in (0, 17, 30, 58, 78, 100):
        for s in (-5000, -4000, -700, -80, 0, 35, 300, 9999):
            pw, pd, pl = w.model_wdl(TRUE, s, m)
            assert abs(pw + pd + pl - 1) < 1e-12 and min(pw, pd, pl) >= 0
            # a > 0 everywhere, so a draw is never ruled out, even at 40 pawns.
            assert pd > 0, (s, m)
            qw, qd, ql = w.model_wdl(TRUE, -s, m)
            assert abs(pw - ql) < 1e-12 and abs(pl - qw) < 1e-12
        wins = [w.model_wdl(TRUE, s, m)[0] for s in range(-1000, 1001, 50)]
        assert wins == sorted(wins)
    # Material outside the range is clamped; the score too.
    assert w.model_wdl(TRUE, 50, 5) == w.model_wdl(TRUE, 50, w.MATERIAL_MIN)
    assert w.model_wdl(TRUE, 8000, 40) == w.model_wdl(TRUE, 4000, 40)


def test_fit_recovers_known_model():
    rng = random.Random(7)
    records = []
    for _ in range(60000):
        m, s = rng.choice(range(10, 80, 4)), rng.choice(range(-600, 601, 20))
        pw, pd, _ = w.model_wdl(TRUE, s, m)
        u = rng.random()
        records.append((s, m, 1 if u < pw else 0 if u < pw + pd else -1))
    coeffs, _, ll = w.fit(records, 3000, log=lambda *a: None)
    assert ll > w.likelihood(TRUE, w.tally(records), 3, False)[0] - 1e-6
    worst = max(abs(p - q) for m in range(17, 79, 3) for s in range(-600, 601, 50)
                for p, q in zip(w.model_wdl(coeffs, s, m), w.model_wdl(TRUE, s, m)))
    assert worst < 0.03, worst


def main():
    tests = [(name, f) for name, f in sorted(globals().items()) if name.startswith("test_")]
    failed = 0
    for name, f in tests:
        try:
            f()
            print("ok   " + name)
        except Exception as e:  # report every failing test, not only the first
            failed += 1
            print("FAIL %s: %r" % (name, e))
    print("%d passed, %d failed" % (len(tests) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
