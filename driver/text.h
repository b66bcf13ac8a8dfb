// Reading the words of a command line.
#pragma once

#include <cstdint>

// White space as the dispatcher reads it (a carriage return included), and
// the text after any at its start.
bool is_space(char c);
const char* skip_space(const char* p);
// The text after the word at `p` (the characters up to white space or the end).
const char* skip_word(const char* p);
// The text just after the first word of `text` that is `word` (compared
// exactly and whole: "perft" is no word of "moveperft50"), or nullptr.
const char* after_word(const char* text, const char* word);
// Case-insensitive: does `text` begin with `keyword`?
bool starts_with_keyword(const char* text, const char* keyword);
// Base-10 integer after optional white space and sign; 0 without digits;
// values beyond 32 bits give the nearest limit.
int32_t read_number(const char* text);
