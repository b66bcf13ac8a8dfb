// The settings' boxes (colour, strength, time control, themes) tied to the
// state's settings: each box shows its setting, and a change is kept. A
// number out of range is shown as the value used, with a note; one that is
// no number is refused and the old value kept.
import {BOARD_THEMES} from './board.js';

const $ = (id) => document.getElementById(id);
const NUMBERS = {  // box: [setting, name, unit, min, max, the note's element if not setting-note]
  'movetime': ['movetime', 'The time per move', ' s', 0.05, 600],
  'clock-minutes': ['minutes', 'The minutes', '', 0.1, 600],
  'clock-increment': ['increment', 'The increment', ' s', 0, 600],
  'elo': ['elo', 'Elo', '', 0, 4000],
  'review-time': ['reviewTime', 'The review\'s time a position', ' s', 0.05, 60, 'review-note'],
};

function setNote(text, id = 'setting-note') { $(id).textContent = text; }

// eloOption(): the engine's UCI_Elo option (its range), if any; board: the
// Board, for its theme; changed(): a setting changed.
export function wireSettings(state, {eloOption, board, changed}) {
  const s = state.settings;
  const showBoxes = () => {
    $('clock-label').hidden = s.time !== 'custom';
    $('movetime-label').hidden = s.time !== 'move';
    $('elo-label').hidden = s.strength !== 'level';
    document.documentElement.dataset.theme = s.theme;
  };
  $('board-theme').replaceChildren(...BOARD_THEMES.map((t) => new Option(t.replace(/-/g, ' '), t)));
  for (const [id, key] of [['colour', 'colour'], ['strength', 'strength'], ['time', 'time'], ['theme', 'theme'], ['board-theme', 'board']]) {
    $(id).value = s[key];
    if ($(id).selectedIndex < 0) $(id).selectedIndex = 0;  // a value kept from another version
    s[key] = $(id).value;
    $(id).onchange = () => {
      s[key] = $(id).value;
      if (key === 'board') board.setTheme(s.board);
      showBoxes();
      changed();
    };
  }
  for (const [id, [key, name, unit, min, max, noteId]] of Object.entries(NUMBERS)) {
    $(id).value = String(s[key]);
    $(id).onchange = () => {
      const range = key === 'elo' && eloOption() ? eloOption() : {min, max};
      const box = $(id), value = Number(box.value);
      if (box.value.trim() === '' || !Number.isFinite(value)) {
        setNote(`${name} must be a number from ${range.min} to ${range.max}${unit}: kept ${s[key]}`, noteId);
        box.value = String(s[key]);
        return;
      }
      const used = Math.max(range.min, Math.min(range.max, value));
      setNote(used !== value ? `${name} ${value} is outside ${range.min} to ${range.max}${unit}: ${used} is used` : '', noteId);
      box.value = String(used);
      s[key] = used;
      changed();
    };
  }
  showBoxes();
}
