// Job control: whether the program may use the terminal of its standard
// input now, and the wait until it may. A shell's job uses its terminal
// only in the foreground; in the background the terminal and its settings
// are the shell's.
#pragma once

// True while the program's process group is the terminal's foreground
// group, and where the terminal has no foreground group that concerns the
// program (it is not the program's controlling terminal, or it has hung up).
bool in_foreground();

// Returns once in_foreground(). Meanwhile the program stands stopped, as
// the terminal stops a background job that reads or sets it, or waits.
void wait_until_in_foreground();
