// Job control: whether the program may use the terminal of its standard
// input now, and the wait until it may. A shell's job uses its terminal
// only in the foreground; in the background the terminal and its settings
// are the shell's.
#pragma once

// True while the program's process group is the terminal's foreground
// group, and where the terminal has no foreground group that concerns the
// program (it is not the program's controlling terminal, or it has hung up).
bool in_foreground();

// Returns true once in_foreground(). Meanwhile the program stands stopped,
// as the terminal stops a background job that reads or sets it, or waits.
// Returns false, at once, where that can never come: the program's process
// group is orphaned (no process of it has a parent in the terminal's
// session outside it, so no shell looks after it: the job of a subshell
// that has ended, or what is left of a job whose shell took the terminal
// back), and only a shell gives a job the foreground.
bool wait_until_in_foreground();
