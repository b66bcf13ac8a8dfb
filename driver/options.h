// The UCI options: one table declares each option's name, type, default
// and range; "uci" announces it and "setoption" sets values from it.
#pragma once

// Prints one "option name ..." line per option, in table order.
void announce_options();
// "setoption name <words> [value <words>]": the name is compared without
// regard to case; a value the option cannot take keeps the old one and is
// answered with a line saying why.
void setoption_command(const char* args);
// Every option but "Hash" back at its default; the transposition table's
// size is the caller's to restore.
void reset_options();
