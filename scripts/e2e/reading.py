"""The reading at the end of a timed check's account (scripts/e2e/checks.py): what the figures
shown above it say about a check that came late.

A check that failed was late by some time past its bound (the sound came that much after the
time it was given, the silence that much after, a held chord went quiet for that long). What can
have taken that time outside the program is measured: how long each process of the chain
waited for a CPU (the run's shell with the commands it ran, the display server, the JACK server,
the recorder, the program itself: the thread of each that waited longest), and how long the
input commands (xdotool) took from their start to their end, by which their requests had reached
the display server. The reading compares those seconds with the seconds the check was late: no
threshold reads the load, which is shown as a figure only.
"""


def seconds(value):
    return f"{value:.2f} s"


def machine(busy, pressure):
    text = f"the CPUs {100 * busy:.0f} % busy"
    if pressure is not None:
        text += f", some task waiting for one {100 * min(1.0, pressure):.0f} % of the time"
    return text


def reading(stopped, waits, input_seconds, over, at_least, busy, pressure):
    """The reading line.

    stopped        the program was stopped (a signal or a debugger) at some look
    waits          [(label, seconds)]: the longest wait for a CPU of a thread of each process
    input_seconds  the longest an input command took, or None when none ran in the time
    over           how many seconds past its bound the check was, or None (no timed check)
    at_least       over is a lower bound (what was awaited never came in what was recorded)
    busy, pressure the machine's CPUs busy and some task waiting for one, as shares of the time
                   (pressure None where the kernel keeps no figure)
    """
    if stopped:
        return "reading: the program was stopped (a signal or a debugger) for part of the time"
    causes = sorted(((label, value) for label, value in waits if value > 0), key=lambda c: -c[1])
    if input_seconds:
        causes.append(("the input commands took up to", input_seconds))
        causes.sort(key=lambda c: -c[1])
    accounted = sum(value for _, value in causes)
    named = ", ".join(f"{label} {seconds(value)}" for label, value in causes[:3]) or "none"
    if over is None:
        return (f"reading: the waits for a CPU and the input's time over it: {seconds(accounted)} "
                f"in all ({named}); {machine(busy, pressure)}")
    late = f"{'at least ' if at_least else ''}{seconds(over)} past its bound"
    if accounted >= over:
        return (f"reading: the check was {late}, which the waits for a CPU and the input's time "
                f"can account for ({seconds(accounted)} in all: {named}); {machine(busy, pressure)}")
    return (f"reading: the check was {late}; the waits for a CPU and the input's time account for "
            f"{seconds(accounted)} of it at most ({named}): the other {seconds(over - accounted)}"
            f"{' or more' if at_least else ''} are the program's own, with "
            f"{machine(busy, pressure)}")
