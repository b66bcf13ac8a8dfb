// The opening table (web/js/openings.js): every entry's moves legal from
// the start, each entry its own position, and a transposition named. The
// rules come from chess.js as the web build installs it (its folder in
// OPENINGS_NODE_MODULES); skipped when that build is missing.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {existsSync} from 'node:fs';
import {OPENINGS, openingIndex, openingOf, positionKey} from '../../web/js/openings.js';

const modules = process.env.OPENINGS_NODE_MODULES || '';
const found = modules && existsSync(`${modules}/chess.js`);
const {Chess} = found ? createRequire(`${modules}/`)('chess.js') : {};

test('every entry is an ECO code, a name and legal moves', {skip: !found && 'chess.js not installed'}, () => {
  assert.ok(OPENINGS.length >= 150, `${OPENINGS.length} entries`);
  for (const {eco, name, moves} of OPENINGS) {
    assert.match(eco, /^[A-E]\d\d$/);
    assert.ok(name.length > 3, eco);
    const game = new Chess();
    for (const san of moves) assert.doesNotThrow(() => game.move(san), `${eco} ${name}: ${san} after ${game.history().join(' ')}`);
  }
});

test('each entry names a position of its own', {skip: !found && 'chess.js not installed'}, () => {
  const seen = new Map();
  for (const o of OPENINGS) {
    const game = new Chess();
    for (const san of o.moves) game.move(san);
    const key = positionKey(game.fen());
    assert.ok(!seen.has(key), `${o.eco} ${o.name} repeats ${seen.get(key)}`);
    seen.set(key, `${o.eco} ${o.name}`);
  }
  assert.equal(openingIndex(() => new Chess()).size, OPENINGS.length);
});

test('the deepest named position of a path, transpositions too', {skip: !found && 'chess.js not installed'}, () => {
  const index = openingIndex(() => new Chess());
  const path = (sans) => {
    const game = new Chess();
    let node = {fen: game.fen(), parent: null};
    for (const san of sans) node = {fen: (game.move(san), game.fen()), parent: node};
    return node;
  };
  const named = (sans) => { const o = openingOf(index, path(sans.split(' '))); return o && `${o.eco} ${o.name}`; };
  assert.equal(named('e4 e5 Nf3 Nc6 Bb5 Nf6'), 'C65 Ruy Lopez: Berlin Defence');
  assert.equal(named('e4 e5 Nf3 Nc6 Bb5 Nf6 h3 h6'), 'C65 Ruy Lopez: Berlin Defence');
  assert.equal(named('Nf3 d5 d4'), "D02 Queen's Pawn Game: 2. Nf3");
  assert.equal(named('c4 e6 Nc3 d5 d4 Nf6 Nf3 c6'), 'D43 Semi-Slav Defence');
  assert.equal(named('h4 a5'), null);
});
