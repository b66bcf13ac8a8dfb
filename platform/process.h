// The process the engine runs in: its exit status once it must end.
#pragma once

// -1 while the program runs; the exit status once it must end ("quit", end
// of input, a failed table allocation). The search reads it to end quietly;
// main ends the program: nothing deep in a command calls exit, so tests can
// run those paths in-process.
inline int ExitStatus = -1;
