// Where the pause's prompt goes, and when.
#pragma once

// The terminal of standard input, opened for writing, else the controlling
// terminal; -1 when neither can be opened (the prompt then goes to standard
// output: a pause never waits unseen). The caller closes it.
int open_prompt_terminal();

// With standard output a pipe to a reader that shows it on the terminal
// (`tallimark | cat`, `| tee log`), the prompt, written to the terminal
// directly, could come before the result still in the pipe. So this lets
// the pipe empty first (where the system tells how much is in it), but
// waits at most half a second for a reader that does not read.
void let_output_reach_its_reader();
