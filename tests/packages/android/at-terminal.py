#!/usr/bin/env python3
"""Runs the program at a pseudo-terminal as a person does, as jobs of an
interactive bash: the worked example's answers typed at its questions and
each pause ended with a key, in these runs:

  keys            stopped with Ctrl-Z at a question and at a pause, each time
                  brought back with fg; sent to the background at a pause
                  with bg (where its read of the key stops it), then fg;
  output_to_cat   its output piped to cat on the same terminal, so that the
                  pause's prompt goes to the terminal itself;
  ttin_ignored    started with SIGTTIN ignored, then bg at a pause: it stops
                  itself with SIGTTOU until fg;
  both_ignored    started with SIGTTIN and SIGTTOU ignored, then bg at a
                  pause: it waits, looking again and again, until fg.

    at-terminal.py COMMAND

COMMAND is the shell's command that starts the program, with {run} where
the run's name goes (so that each run's trace goes to a file of its own).
Each run must end with the total and exit status 0; otherwise this says
where it went wrong, with the screen, and exits with status 1.
"""
import os
import pty
import re
import select
import sys
import time

SHELL_PROMPT = b"shell> "
PAUSE = b"Press any key to continue . . . "
QUESTIONS = [(b"JAMB SCORE: ", b"240"), (b"Commercial: ", b"S"), (b"MATHEMATICS: ", b"A1"),
             (b"ENGLISH LANGUAGE: ", b"B2"), (b"PHYSICS: ", b"B3"), (b"CHEMISTRY: ", b"C4"),
             (b"BIOLOGY: ", b"A1")]
POST_UTME = [(b"POST UTME SCORE: ", b"61"), (b"POST UTME SCORE: ", b"60")]
TIMEOUT = 60  # seconds for any one thing to show: an emulated program is slow


class Failed(Exception):
    pass


class Terminal:
    def __init__(self):
        # No line editing, so that the keys reach the shell as typed; notify,
        # so that the shell tells at once of a job stopped in the background.
        env = dict(os.environ, PS1=SHELL_PROMPT.decode(), TERM="dumb", HISTFILE="/dev/null")
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "--noediting", "-i", "-o", "notify"], env)
        self.screen = b""
        self.seen = 0

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                self.screen += data
                return

    def expect(self, text):
        """Waits for `text` after what was expected before, and moves past it."""
        end = time.monotonic() + TIMEOUT
        while self.screen.find(text, self.seen) < 0:
            if time.monotonic() > end:
                raise Failed("no %r on the screen" % text.decode())
            self.read_for(0.1)
        self.seen = self.screen.find(text, self.seen) + len(text)

    def expect_pattern(self, pattern):
        """Waits for a match of `pattern`, moves past it, returns its group."""
        end = time.monotonic() + TIMEOUT
        while not re.compile(pattern).search(self.screen, self.seen):
            if time.monotonic() > end:
                raise Failed("nothing like %r on the screen" % pattern.decode())
            self.read_for(0.1)
        match = re.compile(pattern).search(self.screen, self.seen)
        self.seen = match.end()
        return match.group(1)

    def type(self, keys):
        os.write(self.fd, keys)

    def command(self, line):
        self.expect(SHELL_PROMPT)
        self.type(line.encode() + b"\n")

    def pause_a_little(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read_for(end - time.monotonic())

    def close(self):
        os.write(self.fd, b"exit\n")
        self.pause_a_little(0.2)
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def stop_and_continue(terminal, then_at_pause, in_background=None):
    """Ctrl-Z, then fg; with in_background, bg first, and fg once the program
    has stopped in the background ("stops", which the shell reports) or
    after a while that it spends waiting there ("waits")."""
    terminal.type(b"\x1a")
    terminal.expect(b"Stopped")
    if in_background:
        terminal.command("bg")
        if in_background == "stops":
            terminal.expect(b"Stopped")
        else:
            terminal.pause_a_little(1.5)
        terminal.type(b"fg\n")
    else:
        terminal.command("fg")
    if then_at_pause:
        terminal.expect(PAUSE)  # shown again on coming back
    else:
        terminal.pause_a_little(0.3)


def worked_example(terminal, stop_at_question=False, stop_at_pause=False, background_at_pause=None):
    for number, (question, answer) in enumerate(QUESTIONS):
        terminal.expect(question)
        if stop_at_question and number == 0:
            stop_and_continue(terminal, then_at_pause=False)
        terminal.type(answer + b"\n")
    for number in range(3):  # the averages and the current composite
        terminal.expect(PAUSE)
        if stop_at_pause and number == 0:
            stop_and_continue(terminal, then_at_pause=True)
        if background_at_pause and number == 1:
            stop_and_continue(terminal, then_at_pause=True, in_background=background_at_pause)
        terminal.type(b" ")
    for question, answer in POST_UTME:
        terminal.expect(question)
        terminal.type(answer + b"\n")
    terminal.expect(PAUSE)
    terminal.type(b" ")
    terminal.expect(b"TOTAL COMPOSITE: 64")
    terminal.expect(PAUSE)
    terminal.type(b" ")


RUNS = [
    ("keys", "{command}", "$?",
     dict(stop_at_question=True, stop_at_pause=True, background_at_pause="stops")),
    ("output_to_cat", "{command} | cat", "${PIPESTATUS[0]}", {}),
    ("ttin_ignored", "(trap '' TTIN; exec {command})", "$?", dict(background_at_pause="stops")),
    ("both_ignored", "(trap '' TTIN TTOU; exec {command})", "$?", dict(background_at_pause="waits")),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failed = False
    for name, line, status, actions in RUNS:
        terminal = Terminal()
        try:
            command = sys.argv[1].replace("{run}", name)
            terminal.command(line.replace("{command}", command))
            worked_example(terminal, **actions)
            terminal.command('echo "exit status %s."' % status)
            end = terminal.expect_pattern(rb"exit status (\d+)\.")
            if end != b"0":
                raise Failed("exit status %s" % end.decode())
        except Failed as failure:
            failed = True
            print("at-terminal: run %s: %s; the screen:\n%s" %
                  (name, failure, terminal.screen.decode(errors="replace")))
        finally:
            terminal.close()
    sys.exit(1 if failed else 0)


main()
