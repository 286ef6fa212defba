// The signals that a pause catches, so that it gives the terminal its
// settings back before they take effect: every signal whose usual effect
// ends the program or stops it and that can be caught, and SIGCONT, on
// which the pause takes up the terminal again.
#pragma once

#include <csignal>

// Blocks every pause signal; returns the signal mask as it was before,
// for restore_signal_mask().
sigset_t block_pause_signals();
void restore_signal_mask(const sigset_t& mask);

// Gives `handler` each pause signal whose action is the default one; it
// runs with every pause signal blocked. A signal that was ignored when the
// program started stays ignored, and one that has a handler of someone
// else's (a sanitizer's) keeps it.
void catch_pause_signals(void (*handler)(int));
// Gives each signal caught back its action from before.
void release_pause_signals();

// Whether `action` is the signal's usual effect: neither ignored nor caught
// by a handler of anyone's.
bool is_default_action(const struct sigaction& action);

// SIGTSTP, SIGTTIN and SIGTTOU, whose usual effect is a stop.
bool is_stopping_signal(int signal_number);

// For a handler of a pause signal: the signal's usual effect, as if the
// handler were not there. The program ends here, or stops until it is
// continued and then goes on.
void take_usual_effect(int signal_number);
