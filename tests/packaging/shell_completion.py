#!/usr/bin/env python3
"""Typing into an interactive bash as a user does: a line, Tab, and what bash made of it. The
completion under test is loaded the way a user's shell loads it (a file sourced, or the
bash-completion package's loader finding it by the command's name)."""

import os
import pty
import re
import select
import subprocess
import time

PROMPT = "READY> "


class Bash:
    """An interactive bash on a pseudo-terminal."""

    def __init__(self, env, setup):
        self.master, slave = pty.openpty()
        env = dict(env, TERM="dumb", PS1=PROMPT, HISTFILE="/dev/null", INPUTRC="/dev/null")
        self.process = subprocess.Popen(["bash", "--norc", "--noprofile", "-i"], stdin=slave,
                                        stdout=slave, stderr=slave, env=env, start_new_session=True)
        os.close(slave)
        # Candidates are listed at the first Tab, never paged or asked about.
        for line in ["bind 'set show-all-if-ambiguous on'", "bind 'set completion-query-items -1'",
                     "bind 'set page-completions off'", "bind 'set bell-style none'",
                     "bind 'set completion-display-width 0'", *setup]:
            self.run(line)

    def read_until(self, marker, timeout=10.0):
        text, end = "", time.monotonic() + timeout
        while marker not in text and time.monotonic() < end:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                try:
                    text += os.read(self.master, 65536).decode(errors="replace")
                except OSError:
                    break
        return text

    def run(self, line):
        os.write(self.master, (line + "\n").encode())
        return self.read_until(PROMPT)

    def complete(self, line):
        """Types `line` and Tab. Returns the words of the line as completion left it (as the shell
        would pass them to the program) and the candidates it listed when there were several."""
        os.write(self.master, (line + "\t").encode())
        shown = self.read_until("\x07", timeout=1.0)  # the echo and any listing, until quiet
        # Ctrl-A, and the line becomes a command that prints its words one by one.
        os.write(self.master, b"\x01printf '{%s}' \x05; echo\n")
        shown += self.read_until(PROMPT)
        printed = re.findall(r"^((?:\{[^}\r\n]*\})+)\r?$", shown, re.M)
        words = re.findall(r"\{([^}]*)\}", printed[-1]) if printed else []
        listing = []
        for row in shown.split("\n")[1:]:
            row = row.strip("\r")
            if row.startswith(PROMPT) or row.startswith("{"):
                break
            listing += row.split()
        return words, listing

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.master)
