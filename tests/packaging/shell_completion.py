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
        self.marks = 0
        self.pending = ""
        self.read_until(PROMPT)
        # Candidates are listed at the first Tab, never paged or asked about.
        for line in ["bind 'set show-all-if-ambiguous on'", "bind 'set completion-query-items -1'",
                     "bind 'set page-completions off'", "bind 'set bell-style none'",
                     "bind 'set completion-display-width 0'", *setup]:
            self.run(line)

    def read_until(self, marker, timeout=10.0):
        """What the terminal shows up to and including `marker`; what came after it is kept for
        the next read."""
        text, end = self.pending, time.monotonic() + timeout
        while marker not in text and time.monotonic() < end:
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                try:
                    text += os.read(self.master, 65536).decode(errors="replace")
                except OSError:
                    break
        cut = text.find(marker)
        cut = len(text) if cut < 0 else cut + len(marker)
        self.pending = text[cut:]
        return text[:cut]

    def mark(self):
        """A command that prints a new marker, and the marker: its echo cannot contain it."""
        self.marks += 1
        return f"; echo MARK$(({self.marks} * 7))", f"MARK{self.marks * 7}"

    def run(self, line):
        command, marker = self.mark()
        os.write(self.master, (line + command + "\n").encode())
        text = self.read_until(marker)
        self.read_until(PROMPT)  # readline reads the terminal again once it shows the prompt
        return text

    def complete(self, line):
        """Types `line` and Tab. Returns the words of the line as completion left it (as the shell
        would pass them to the program) and the candidates it listed when there were several."""
        # Keys typed ahead wait until completion is done: then Ctrl-A turns the line into a
        # command that prints its words one by one, and a marker that its echo cannot contain.
        command, marker = self.mark()
        os.write(self.master, (line + "\t\x01printf '{%s}' \x05" + command + "\n").encode())
        shown = self.read_until(marker)
        self.read_until(PROMPT)
        printed = re.findall(r"^((?:\{[^}\r\n]*\})+)" + marker, shown, re.M)
        words = re.findall(r"\{([^}]*)\}", printed[-1]) if printed else []
        # The listing follows the line as readline shows it, up to the prompt shown again.
        rows = [row.strip("\r") for row in shown.split("\n")]
        start = next((i for i, row in enumerate(rows) if row.removeprefix(PROMPT) == line), len(rows))
        listing = []
        for row in rows[start + 1:]:
            if row.startswith(PROMPT) or row.startswith("{"):
                break
            listing += row.split()
        return words, listing

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.master)
