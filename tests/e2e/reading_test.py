#!/usr/bin/python3
"""The reading of a timed end-to-end check's account (scripts/e2e/reading.py) follows from the
figures it is given: the seconds the check was past its bound against the waits for a CPU of the
run's processes and the input's time, whatever the load.

  reading_test.py SCRIPTS_E2E_DIR
"""
import sys
import unittest

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/e2e")
from reading import reading  # noqa: E402

PROGRAM = "the program's thread 'lumenfold'"
DISPLAY = "the display server's thread 'Xvfb'"
SHELL = "the input side (the run's shell, xdotool)'s thread 'xdotool'"

# stopped, waits, input seconds, seconds over, at least, CPUs busy, pressure: the words the
# reading must hold, and those it must not.
TABLE = [
    # The review's run: the CPUs all busy and some task waiting most of the time, but the run's
    # processes hardly waited: the reading shows the load and does not call the CPUs spare.
    (False, [(PROGRAM, 0.02), (DISPLAY, 0.01)], 0.004, 0.40, False, 1.0, 0.87,
     ["0.40 s past its bound", "0.03 s of it at most", "the other 0.37 s are the program's own",
      "CPUs 100 % busy", "waiting for one 87 %"], ["spare", "can account"]),
    # The program's own thread waited longer than the check was late: the machine can account.
    (False, [(PROGRAM, 0.55), (DISPLAY, 0.01)], 0.004, 0.40, False, 1.0, 0.9,
     ["can account for", "0.56 s in all", PROGRAM], ["program's own"]),
    # Waits of several processes add up to the delay.
    (False, [(PROGRAM, 0.2), (DISPLAY, 0.15), (SHELL, 0.1)], None, 0.40, False, 0.6, 0.3,
     ["can account for", "0.45 s in all"], ["program's own"]),
    # A late input: xdotool took 0.5 s to get its requests out, on an idle machine.
    (False, [(PROGRAM, 0.0)], 0.5, 0.40, False, 0.05, 0.01,
     ["can account for", "the input commands took up to 0.50 s", "CPUs 5 % busy"],
     ["program's own"]),
    # An idle machine, nothing waited: all of the delay is the program's.
    (False, [(PROGRAM, 0.0), (DISPLAY, 0.0)], 0.003, 1.2, False, 0.02, None,
     ["the other 1.20 s are the program's own", "CPUs 2 % busy"], ["can account", "waiting for one"]),
    # What was awaited never came: the delay is a lower bound.
    (False, [(PROGRAM, 0.1)], None, 2.0, True, 0.5, 0.2,
     ["at least 2.00 s past its bound", "1.90 s or more are the program's own"], []),
    # No timed check (a failure of another kind): the figures, no verdict.
    (False, [(PROGRAM, 0.3)], 0.01, None, False, 0.9, 0.5,
     ["0.31 s in all", "CPUs 90 % busy"], ["program's own", "can account", "past its bound"]),
    # The program stopped by a signal or a debugger.
    (True, [(PROGRAM, 0.0)], None, 0.4, False, 0.1, 0.0, ["stopped"], ["program's own"]),
]


class ReadingTest(unittest.TestCase):
    def test_the_reading_says_what_the_figures_say(self):
        for stopped, waits, input_seconds, over, at_least, busy, pressure, holds, lacks in TABLE:
            text = reading(stopped, waits, input_seconds, over, at_least, busy, pressure)
            for words in holds:
                self.assertIn(words, text)
            for words in lacks:
                self.assertNotIn(words, text)

    def test_the_load_alone_never_changes_the_verdict(self):
        for waits, input_seconds, over in [([(PROGRAM, 0.02)], 0.01, 0.4),
                                           ([(PROGRAM, 0.5)], 0.01, 0.4)]:
            verdicts = set()
            for busy in (0.0, 0.3, 1.0):
                for pressure in (None, 0.0, 0.87, 1.0):
                    text = reading(False, waits, input_seconds, over, False, busy, pressure)
                    verdicts.add(("can account" in text, "program's own" in text))
            self.assertEqual(len(verdicts), 1, f"{waits}, {over}: {verdicts}")


if __name__ == "__main__":
    unittest.main()
