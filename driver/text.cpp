/*
 * Scans a zero-terminated command line in place, returning pointers into the caller's text;
 * after_word alternates skip_space and skip_word to compare whole words.
 */
#include "driver/text.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)); }

const char* skip_space(const char* p) {
  while (is_space(*p)) ++p;
  return p;
}

const char* skip_word(const char* p) {
  while (*p && !is_space(*p)) ++p;
  return p;
}

const char* after_word(const char* text, const char* word) {
  const size_t length = std::strlen(word);
  for (const char* p = skip_space(text); *p; p = skip_space(p)) {
    const char* end = skip_word(p);
    // The length test comes first, so memcmp never reads beyond the word found.
    if (size_t(end - p) == length && std::memcmp(p, word, length) == 0) return end;
    p = end;
  }
  return nullptr;
}

bool starts_with_keyword(const char* text, const char* keyword) {
  // Only the text is lowered, so the keyword must be lower case.
  for (; *keyword; ++text, ++keyword)
    if (std::tolower(static_cast<unsigned char>(*text)) != *keyword) return false;
  return true;
}

int32_t read_number(const char* text) {
  const char* p = skip_space(text);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  int64_t value = 0;
  // Growth stops once value reaches 2^31, so 64 bits cannot overflow: "99999999999" stays at
  // 9999999999, then is cut to the limit.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < limit) value = value * 10 + (*p - '0');
  if (value > limit) value = limit;
  if (negative) return int32_t(-value);
  return int32_t(value < limit ? value : limit - 1);
}
