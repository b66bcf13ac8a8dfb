#include <cstdio>

#include "position/board.h"

int main() {
  initialize();
  return 0;
}
