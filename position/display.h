// Console printouts of the position.
#pragma once

// The board diagram with the position globals and the HashKey.
void print_board();
// The raw next and previous link tables of the piece lists.
void print_lists();
