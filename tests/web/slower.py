#!/usr/bin/env python3
"""A phone's slower processor, for Chromium's renderers: Chromium starts each
renderer through this (--renderer-cmd-prefix, browser.mjs), and it becomes
the renderer, so that Chromium knows its process, after leaving a watcher
behind that lets it run a quarter of each 20 ms (for RATE 4) and keeps it
stopped the rest, until it ends.

    slower.py RATE COMMAND [ARGUMENT...]

Chromium's own slowing (DevTools' CPU throttling) keeps a core busy for each
page it slows, even while the page waits: it stalls the page's thread in a
loop that spins. Stopped, a renderer takes no processor at all, so the
processors stay for the work beside the tests (CI's compiles). The whole
renderer is slowed, not only its main thread: a phone's processor is slow
for all of them.
"""
import os
import signal
import sys
import time


def watch(pidfd, rate):
    """Stops and continues the renderer by turns until it ends; never leaves
    it stopped, however this ends (a signal that can be caught included)."""
    period = 0.020
    running = period / rate

    def let_go(*_):
        try:
            signal.pidfd_send_signal(pidfd, signal.SIGCONT)
        except OSError:
            pass
        os._exit(0)

    for caught in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(caught, let_go)
    try:
        while True:
            time.sleep(running)
            signal.pidfd_send_signal(pidfd, signal.SIGSTOP)
            time.sleep(period - running)
            signal.pidfd_send_signal(pidfd, signal.SIGCONT)
    except OSError:  # the renderer has ended (a process file stays its own)
        pass
    let_go()


def main():
    rate = float(sys.argv[1])
    command = sys.argv[2:]
    if rate <= 1 or not command:
        sys.exit("slower.py RATE COMMAND [ARGUMENT...], with RATE above 1")
    pidfd = os.pidfd_open(os.getpid())
    if os.fork() == 0:
        # A session of its own, so that no signal to Chromium's group reaches
        # it; a second fork, so that the renderer has no child to wait for.
        os.setsid()
        if os.fork() == 0:
            # None of the renderer's descriptors but its own process file:
            # the channel to Chromium held open here would hide the
            # renderer's end from Chromium (a renderer killed, as a phone
            # kills one short of memory, would seem alive).
            os.closerange(0, pidfd)
            os.closerange(pidfd + 1, os.sysconf("SC_OPEN_MAX"))
            watch(pidfd, rate)
        os._exit(0)
    os.wait()
    os.close(pidfd)
    os.execvp(command[0], command)


main()
