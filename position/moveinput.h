// Reading a move written in coordinate text.
#pragma once

#include "position/move.h"

// True when the text starts with a from-square and a to-square, as in e2e4.
bool looks_like_move(const char* text);
// The move of the current position whose text starts `text`, or 0. The
// current ply's move list is overwritten by the generated moves.
Move text_to_move(const char* text);
