#!/usr/bin/python3
"""Checks of the end-to-end run (scripts/e2e.sh), independent of the program's own code.

  checks.py sound LEVELS FROM SECONDS THRESHOLD
      Seconds from wall-clock time FROM to the first recorded block louder than THRESHOLD,
      looking SECONDS ahead; fails when there is none, saying when the first such block came
      after all (or that none came in what was recorded since).
  checks.py silence LEVELS FROM SECONDS THRESHOLD
      Seconds from FROM to the start of the first stretch of 0.3 s in which every block is at
      most THRESHOLD, and after which it stays so until FROM + SECONDS; fails when there is none,
      saying when the last louder block came and when the silence began after all.
  checks.py held LEVELS FROM UNTIL THRESHOLD
      Every block recorded from wall-clock time FROM to UNTIL is louder than THRESHOLD; fails
      at the first that is not (saying where the quiet stretches lie), or when the recording does
      not cover the time.
  checks.py quiet LEVELS FROM UNTIL THRESHOLD
      Every block recorded from wall-clock time FROM to UNTIL is at most THRESHOLD; fails at
      the first that is not (saying where the loud stretches lie), or when the recording does
      not cover the time.
      These four time the program. A failure of one adds an account of the time it checked, so
      that a busy machine or a late input is told from a slow program: the recorder's blocks
      (how many it read late, having missed JACK cycles); the input commands (xdotool) started
      in the time and how long the longest took (input.txt beside LEVELS, which the run writes);
      from monitor.txt beside LEVELS (written by scripts/e2e/monitor.py) the load, how busy the
      CPUs were and how long some task waited for one, and how much CPU the run's shell with
      its commands, the program, the display server, the JACK server and the recorder used and
      how long their threads waited for a CPU, with their states; then a reading
      (scripts/e2e/reading.py): the program stopped, or the seconds the check was past its
      bound against the seconds the waits for a CPU and the input took, which can account for
      them or leave the rest to the program. No threshold reads the load, and the checks'
      thresholds are the same whatever the account says.
  checks.py peak LEVELS FROM UNTIL CEILING
      The loudest block recorded from wall-clock time FROM to UNTIL is at most CEILING (1.0 is
      full scale); prints its peak, also in dBFS; fails when it is louder, or when the recording
      does not reach within 0.5 s of both ends of the time. Blocks the recorder read late (it missed cycles, as at an xrun, and
      may have read a buffer that a late client was writing) are left out and counted; it fails
      when they are more than half.
  checks.py account LEVELS FROM UNTIL
      The account a timed check gives when it fails, of the time from FROM to UNTIL.
  checks.py window SHOT X Y W H
      The screenshot shows the window exactly at X, Y, W x H on a black root, with a menu bar of
      20 pixels holding light text on one background colour, and a drawn editor under it.
  checks.py lit BEFORE AFTER X Y W H CX CY
      Cells lit between two screenshots: many pixels of the area X, Y, W x H changed, grouped
      around the clicked point CX, CY.
  checks.py same BEFORE AFTER X Y W H    /    checks.py differ BEFORE AFTER X Y W H
      The area is unchanged (but for a few pixels), or it changed (in more than 50 pixels).
  checks.py fxb FILE    /    checks.py fxp FILE NAME
      The file has the bank (or program) layout: big-endian header, plug-in id "QV02", sizes
      that agree with the file, and a chunk holding the state as XML text with one zero byte;
      a program file carries NAME padded with blanks to 28 bytes. Prints a summary line, then
      the chunk's XML.
  checks.py state SETTINGS
      Prints the processor state stored under "filterState" in a settings file (XML text), or
      fails when there is none or it does not decode.
  checks.py transport SETTINGS
      Prints the transport module's tempo and time signature in the stored state, as
      "tempo 100, 3/4"; fails when the state holds no transport module.
  checks.py setting SETTINGS KEY
      Prints the value (or the XML) stored under KEY; fails when it is absent.
  checks.py damaged-state SETTINGS KIND
      Prints the stored state of SETTINGS spoiled as KIND says, encoded for a settings file:
      foreign-name (the root module carries another product's name), version-3 (major version
      3), program-document (a program's document in place of the bank's), random (random bytes).
"""
import json
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops

from reading import machine, reading


def fail(message, levels=None, start=None, until=None, over=None, at_least=False):
    """Ends the check with MESSAGE; a timed check adds what the recording and the machine
    showed from START to UNTIL (see account), and how it reads the OVER seconds the check was
    past its bound (AT_LEAST: that many or more)."""
    if levels is not None:
        message += "\n" + account(levels, start, until, over, at_least)
    print(message, file=sys.stderr)
    sys.exit(1)


def account(levels_path, start, until, over=None, at_least=False):
    """What the recording, the machine and the run's processes showed from START to UNTIL, for a
    timed check that failed: whether the machine was busy (its processes waited for a CPU, the
    recorder missed JACK cycles) or the program was slow on a machine with CPUs to spare. Reads
    LEVELS and monitor.txt beside it (scripts/e2e/monitor.py)."""
    lines = []
    with open(levels_path) as f:
        rows = [line.split() for line in f]
    stamps = [float(r[0]) for r in rows if len(r) == 2 and start <= float(r[0]) <= until]
    late = sum(1 for r in rows if len(r) == 3 and r[1] == "late" and start <= float(r[0]) <= until)
    # The gaps between blocks, and before the first and after the last: a JACK graph held up
    # (by a late client, or a starved server) records none for a while.
    edges = [start] + stamps + [until]
    gaps = sorted(b - a for a, b in zip(stamps, stamps[1:]))
    text = (f"the recording: {len(stamps)} block{'' if len(stamps) == 1 else 's'} over "
            f"{until - start:.2f} s, {late} read late (the recorder missed JACK cycles before it)")
    if gaps:
        text += f", blocks {1000 * gaps[len(gaps) // 2]:.1f} ms apart"
    text += f", at most {max(b - a for a, b in zip(edges, edges[1:])):.3f} s without one"
    lines.append(text)
    monitor = os.path.join(os.path.dirname(levels_path), "monitor.txt")
    inputs = os.path.join(os.path.dirname(levels_path), "input.txt")
    lines += machine_account(monitor, inputs, start, until, over, at_least)
    return "\n".join("   " + line for line in lines)


MONITORED = {"input": "the input side (the run's shell, xdotool)", "program": "the program",
             "display": "the display server", "jackd": "the JACK server", "recorder": "the recorder"}
# The xdotool commands that make input (scripts/e2e/lib.sh logs every command in input.txt).
INPUT_COMMANDS = {"mousemove", "mousedown", "mouseup", "click", "keydown", "keyup", "key", "type"}


def input_account(inputs_path, start, until):
    """The input commands started from START to UNTIL: a line on them and the longest one's
    seconds (None when none ran)."""
    try:
        with open(inputs_path) as f:
            # The shell writes its clock with the locale's decimal sign.
            rows = [line.replace(",", ".").split() for line in f]
    except OSError:
        return [], None
    runs = [(float(r[0]), float(r[1]) - float(r[0]), r[2]) for r in rows
            if len(r) >= 3 and r[2] in INPUT_COMMANDS and start <= float(r[0]) <= until]
    if not runs:
        return ["the input: no xdotool command started in the time"], None
    began, longest, command = max(runs, key=lambda r: r[1])
    return [f"the input: {len(runs)} xdotool command{'s' if len(runs) > 1 else ''} started in "
            f"the time; the longest, {command} at {began - start:+.2f} s, took {longest:.3f} s "
            "until its requests had gone to the display server"], longest


def machine_account(monitor_path, inputs_path, start, until, over=None, at_least=False):
    try:
        with open(monitor_path) as f:
            samples = [json.loads(line) for line in f if line.strip()]
    except (OSError, ValueError):
        samples = []
    # The last look at or before the start (or the first, which came later) to the first at or
    # after the end (or the last, when the end is now).
    first = max((i for i, s in enumerate(samples) if s["t"] <= start), default=0)
    last = min((i for i, s in enumerate(samples) if s["t"] >= until), default=None)
    if last is None and samples and until - samples[-1]["t"] < 1.0:
        last = len(samples) - 1
    input_lines, input_seconds = input_account(inputs_path, start, until)
    if not samples or last is None or last <= first:
        return input_lines + ["the machine: no looks at it cover the time (no monitor.txt beside "
                              "the levels)"]
    window = samples[first:last + 1]
    a, b = window[0], window[-1]
    span = b["t"] - a["t"]
    lines = []
    busy = (b["cpu"][0] - a["cpu"][0]) / max(1, b["cpu"][1] - a["cpu"][1])
    pressure = None
    if "pressure" in a and "pressure" in b:
        pressure = (b["pressure"] - a["pressure"]) / 1e6 / span
    lines.append(f"the machine over the {span:.2f} s from {a['t'] - start:+.2f} s: load "
                 f"{a['load'][0]:.1f} then {b['load'][0]:.1f} (1 min) on {b['cpus']} CPUs, up to "
                 f"{max(s['load'][3] for s in window)} tasks running or ready, "
                 f"{machine(busy, pressure)}")
    gap = max(y["t"] - x["t"] for x, y in zip(window, window[1:]))
    if gap > 0.6:
        lines.append(f"the machine: the monitor, which looks every 0.2 s, was held up: {gap:.2f} s "
                     "passed between two of its looks")
    lines += input_lines
    waits = []
    for name, label in MONITORED.items():
        # Each thread from its first look in the time to its last: one that ended within it
        # counts for the part it was there, one that started within it from its start (its
        # figures are its own since then), so that a short command seen once counts too.
        first_seen, last_seen, states = {}, {}, {}
        looks = 0
        present = {thread[0] for thread in window[0]["procs"].get(name, [])}
        for s in window:
            threads = s["procs"].get(name, [])
            looks += bool(threads)
            for thread in threads:
                first_seen.setdefault(thread[0], thread if thread[0] in present
                                      else [thread[0], thread[1], thread[2], 0, 0])
                last_seen[thread[0]] = thread
                states.setdefault(thread[2], set()).add(thread[0])
        if not first_seen:
            continue
        ran = sum(last_seen[t][3] - first_seen[t][3] for t in first_seen) / 1e9
        waited = {t: (last_seen[t][4] - first_seen[t][4]) / 1e9 for t in first_seen}
        slowest = max(waited, key=waited.get)
        # A wait is counted once it ends: one that began before the time may count in full.
        share = min(1.0, waited[slowest] / span)
        waits.append((f"{label}'s thread {last_seen[slowest][1]!r}", waited[slowest]))
        seen = ", ".join(f"{len(tids)} {STATES.get(state, state)}"
                         for state, tids in sorted(states.items()))
        part = "" if looks == len(window) else f" (there in {looks} of {len(window)} looks)"
        lines.append(f"{label}{part}: ran {ran:.2f} s of CPU in {len(first_seen)} "
                     f"thread{'s' if len(first_seen) > 1 else ''}, which waited "
                     f"{sum(waited.values()):.2f} s for a CPU in all, its thread "
                     f"{last_seen[slowest][1]!r} {waited[slowest]:.2f} s ({100 * share:.0f} % of "
                     f"the time); threads seen {seen}")
    stopped = any(t[2] == "T" for s in window for t in s["procs"].get("program", []))
    lines.append(reading(stopped, waits, input_seconds, over, at_least, busy, pressure))
    return lines


STATES = {"R": "running or ready", "S": "sleeping", "D": "in uninterruptible waits",
          "T": "stopped", "t": "stopped by a tracer", "Z": "ended"}


def read_levels(path):
    with open(path) as f:
        return [tuple(map(float, line.split())) for line in f if len(line.split()) == 2]


def sound(path, start, seconds, threshold):
    levels = read_levels(path)
    for stamp, peak in levels:
        if start <= stamp <= start + seconds and peak > threshold:
            print(f"{stamp - start:.3f}")
            return
    # How late: the first louder block recorded after the time, if any.
    later = next((s for s, p in levels if s > start + seconds and p > threshold), None)
    recorded = levels[-1][0] - start if levels else 0.0
    when = (f"the first came {later - start:.3f} s after the start" if later is not None else
            f"none came in the {recorded:.1f} s recorded since the start")
    # The account covers the time to the sound, or to 5 s past the bound where it came later or
    # not at all: that far the check was late, at least.
    bound = start + seconds
    came = later if later is not None else max(bound, levels[-1][0] if levels else bound)
    until = min(came, bound + 5)
    fail(f"no block louder than {threshold} within {seconds} s: {when}",
         path, start, until, until - bound, later is None or later > until)


def silence(path, start, seconds, threshold):
    levels = read_levels(path)
    blocks = [(s, p) for s, p in levels if start <= s <= start + seconds]
    if not blocks or blocks[-1][0] < start + seconds - 0.5:
        fail("the recording does not cover the time asked for", path, start, start + seconds)
    quiet_from = None
    for stamp, peak in blocks:
        if peak > threshold:
            quiet_from = None
        elif quiet_from is None:
            quiet_from = stamp
    if quiet_from is None or blocks[-1][0] - quiet_from < 0.3:
        # How late: the last louder block by then, and when the silence came in what was
        # recorded after.
        last_loud = max(s for s, p in blocks if p > threshold)
        after = silent_from(levels, start + seconds - 0.3, threshold)
        when = (f"silent from {after - start:.3f} s on" if after is not None else
                f"not silent in the {levels[-1][0] - start:.1f} s recorded since the start")
        # The silence had to begin 0.3 s before the end of the time; the account covers the time
        # to its beginning, or to 5 s past the bound where it began later or not at all.
        bound = start + seconds - 0.3
        began = min(after if after is not None else max(bound, levels[-1][0]), bound + 5)
        fail(f"not silent (peak {max(p for _, p in blocks):.4f}) by {seconds} s: the last block "
             f"louder than {threshold} came {last_loud - start:.3f} s after the start, {when}",
             path, start, max(start + seconds, began), began - bound,
             after is None or after > began)
    print(f"{quiet_from - start:.3f}")


def silent_from(levels, since, threshold):
    """The start of the first stretch of 0.3 s of blocks at most THRESHOLD from SINCE on."""
    quiet_from = None
    for stamp, peak in levels:
        if stamp < since:
            continue
        if peak > threshold:
            quiet_from = None
        elif quiet_from is None:
            quiet_from = stamp
        elif stamp - quiet_from >= 0.3:
            return quiet_from
    return None


def loud_spans(blocks, threshold, loud):
    """The stretches of BLOCKS that are louder than THRESHOLD (or, with loud False, at most it),
    as "a-b s" from the first block's time."""
    spans = []
    for stamp, peak in blocks:
        if (peak > threshold) == loud:
            if spans and spans[-1][2]:
                spans[-1][1] = stamp
            else:
                spans.append([stamp, stamp, True])
        elif spans:
            spans[-1][2] = False
    return spans


def held(path, start, until, threshold):
    blocks = [(s, p) for s, p in read_levels(path) if start <= s <= until]
    if not blocks or blocks[0][0] > start + 0.1 or blocks[-1][0] < until - 0.1:
        fail("the recording does not cover the time asked for", path, start, until)
    for stamp, peak in blocks:
        if peak <= threshold:
            fail(f"quiet (peak {peak:.4f}) {stamp - start:.3f} s after the start; "
                 + spans_text(blocks, start, threshold, False), path, start, until,
                 spans_seconds(blocks, threshold, False))
    print(f"{len(blocks)} blocks over {until - start:.3f} s, the quietest at peak "
          f"{min(p for _, p in blocks):.4f}")


def quiet(path, start, until, threshold):
    blocks = [(s, p) for s, p in read_levels(path) if start <= s <= until]
    if not blocks or blocks[0][0] > start + 0.1 or blocks[-1][0] < until - 0.1:
        fail("the recording does not cover the time asked for", path, start, until)
    for stamp, peak in blocks:
        if peak > threshold:
            fail(f"loud (peak {peak:.4f}) {stamp - start:.3f} s after the start; "
                 + spans_text(blocks, start, threshold, True), path, start, until,
                 spans_seconds(blocks, threshold, True))
    print(f"{len(blocks)} blocks over {until - start:.3f} s, the loudest at peak "
          f"{max(p for _, p in blocks):.4f}")


def spans_seconds(blocks, threshold, loud):
    """The time the blocks louder than THRESHOLD (or, with loud False, at most it) cover: their
    number times the blocks' period."""
    gaps = sorted(b[0] - a[0] for a, b in zip(blocks, blocks[1:]))
    period = gaps[len(gaps) // 2] if gaps else 0.0
    return period * sum(1 for _, p in blocks if (p > threshold) == loud)


def spans_text(blocks, start, threshold, loud):
    spans = loud_spans(blocks, threshold, loud)
    count = sum(1 for _, p in blocks if (p > threshold) == loud)
    shown = ", ".join(f"{a - start:.3f}-{b - start:.3f}" for a, b, _ in spans[:6])
    more = f" and {len(spans) - 6} more" if len(spans) > 6 else ""
    return (f"{count} of {len(blocks)} blocks {'louder than' if loud else 'at most'} {threshold}, "
            f"from {shown}{more} s after the start")


def read_late_blocks(path):
    with open(path) as f:
        return {float(line.split()[0]) for line in f if line.split()[1:2] == ["late"]}


def peak(path, start, until, ceiling):
    blocks = [(s, p) for s, p in read_levels(path) if start <= s <= until]
    if not blocks or blocks[0][0] > start + 0.5 or blocks[-1][0] < until - 0.5:
        fail("the recording does not cover the time asked for")
    late = read_late_blocks(path)
    clean = [(s, p) for s, p in blocks if s not in late]
    left_out = f"{len(blocks) - len(clean)} of {len(blocks)} blocks read late left out"
    if 2 * len(clean) < len(blocks):
        fail(f"too many blocks read late to judge: {left_out}")
    stamp, loudest = max(clean, key=lambda block: block[1])
    level = f"peak {loudest:.4f} ({20 * math.log10(loudest):+.2f} dBFS)" if loudest > 0 else "silent"
    if loudest > ceiling:
        fail(f"{level} {stamp - start:.3f} s after the start, above {ceiling} ({left_out})")
    print(f"{level} {stamp - start:.3f} s after the start ({left_out})")


def window(shot, x, y, w, h):
    image = Image.open(shot).convert("RGB")
    bbox = image.getbbox()  # the box of all pixels that are not black
    if bbox != (x, y, x + w, y + h):
        fail(f"drawn area {bbox} is not the window {(x, y, x + w, y + h)}")
    # The bar: every row mostly one colour (a shaded background), text on its left: light on the
    # dark bar, dark on the light one the bar shows under the pointer (a window that opens under a
    # pointer left on the bar, where the display kept it: one that other clients keep from
    # resetting between two runs of the program).
    text = 0
    for row in range(20):
        colours = sorted(image.crop((x, y + row, x + w, y + row + 1)).getcolors(w), reverse=True)
        if colours[0][0] < 0.7 * w:
            fail(f"menu bar row {row} has no background colour of its own")
        background = colours[0][1]
        text += sum(n for n, c in colours if abs(sum(c) - sum(background)) > 200)
    if text < 30:
        fail("no text in the menu bar")
    right = image.crop((x + w - 300, y, x + w, y + 20))
    if len(right.getcolors(300 * 20)) > 30:
        fail("the menu bar holds more than the three menus on its left")
    editor = image.crop((x, y + 20, x + w, y + h))
    if len(editor.getcolors(w * h) or []) < 200:
        fail("the editor looks blank")
    print(f"window {w}x{h} at {x},{y}, menu bar background {background}")


def box(shot, x, y, w, h, bx, by, bw, bh):
    # A box of the program's as a user should see it: over its window (inside it and centred on
    # it), sized to its text (far smaller than the window, yet some lines high), on top (its place
    # in the shot shows one background colour of its own) and readable (lines of light text,
    # none running into its edges).
    if bx < x or by < y or bx + bw > x + w or by + bh > y + h:
        fail(f"the box {bw}x{bh} at {bx},{by} is not inside the window {w}x{h} at {x},{y}")
    if abs((2 * bx + bw) - (2 * x + w)) > 40 or abs((2 * by + bh) - (2 * y + h)) > 80:
        fail(f"the box {bw}x{bh} at {bx},{by} is not centred on the window {w}x{h} at {x},{y}")
    if bw > 0.8 * w or bh > 0.6 * h or bw < 200 or bh < 100:
        fail(f"the box is {bw}x{bh}: not sized to some lines of text")
    image = Image.open(shot).convert("RGB").crop((bx, by, bx + bw, by + bh))
    colours = sorted(image.getcolors(bw * bh), reverse=True)
    background = colours[0][1]
    if colours[0][0] < 0.5 * bw * bh:
        fail(f"the box's place shows no background of its own ({colours[0][0]} of {bw * bh} pixels): it is not on top")
    pixels = image.load()
    def is_text(px, py):
        return sum(pixels[px, py]) > sum(background) + 200
    lines, in_line = 0, False
    for row in range(bh):
        lit_row = sum(1 for column in range(bw) if is_text(column, row)) >= 2
        lines += 1 if lit_row and not in_line else 0
        in_line = lit_row
    edge = [(c, r) for r in range(bh) for c in list(range(6)) + list(range(bw - 6, bw)) if is_text(c, r)]
    if edge:
        fail(f"text runs into the box's edge at {edge[0]}")
    if lines < 4:
        fail(f"the box shows {lines} lines of text")
    print(f"box {bw}x{bh} at {bx},{by}, centred over the window, on top, {lines} lines of text")


def factory_grid(shot, x, y):
    # The factory program opens the Balzano grid, a staircase of cells that leaves about a third
    # of the grid's viewport to the panel's grey; the octave grid the program starts from, before
    # it has shown the loaded program, covers nearly all of it.
    image = Image.open(shot).convert("RGB")
    box = image.crop((x + 10, y + 70, x + 680, y + 495))
    area = box.width * box.height
    uncovered = sum(n for n, colour in box.getcolors(area) if colour == (85, 85, 85))
    share = 100.0 * uncovered / area
    if share < 20.0:
        fail(f"the grid shows no Balzano staircase ({share:.1f}% of it uncovered): "
             "the editor does not show the loaded factory program")
    print(f"grid shows the factory program's Balzano staircase ({share:.1f}% uncovered)")


def changed_mask(before, after, box):
    a = Image.open(before).convert("RGB").crop(box)
    b = Image.open(after).convert("RGB").crop(box)
    return ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 24 else 0)


def lit(before, after, x, y, w, h, cx, cy):
    mask = changed_mask(before, after, (x, y, x + w, y + h))
    changed = sum(1 for v in mask.getdata() if v)
    near = mask.crop((cx - x - 90, cy - y - 90, cx - x + 90, cy - y + 90))
    changed_near = sum(1 for v in near.getdata() if v)
    if changed < 400 or changed_near < 0.6 * changed:
        fail(f"{changed} pixels changed, {changed_near} of them near the click")
    print(f"{changed} pixels changed, {changed_near} near the click")


def same(before, after, x, y, w, h):
    mask = changed_mask(before, after, (x, y, x + w, y + h))
    changed = sum(1 for v in mask.getdata() if v)
    if changed > 50:
        fail(f"{changed} pixels changed")
    print(f"{changed} pixels changed")


def differ(before, after, x, y, w, h):
    mask = changed_mask(before, after, (x, y, x + w, y + h))
    changed = sum(1 for v in mask.getdata() if v)
    if changed <= 50:
        fail(f"only {changed} pixels changed")
    print(f"{changed} pixels changed")


def u32(data, offset):
    return struct.unpack(">I", data[offset:offset + 4])[0]


def chunk_xml(chunk, root):
    if not chunk.endswith(b"\0") or b"\0" in chunk[:-1]:
        fail("the chunk is not text with one closing zero byte")
    element = ET.fromstring(chunk[:-1].decode("utf-8"))
    if element.tag != root:
        fail(f"the chunk's document is <{element.tag}>, not <{root}>")
    return chunk[:-1].decode("utf-8")


def fx_file(path, kind, name=None):
    data = open(path, "rb").read()
    header = 160 if kind == "FBCh" else 60
    if len(data) < header:
        fail(f"{len(data)} bytes: shorter than the header")
    if data[0:4] != b"CcnK" or data[8:12] != kind.encode():
        fail(f"magic words {data[0:4]!r} {data[8:12]!r}")
    if u32(data, 4) != len(data) - 8:
        fail(f"byte size {u32(data, 4)} for a file of {len(data)} bytes")
    if u32(data, 12) != 1 or data[16:20] != b"QV02" or u32(data, 20) != 1:
        fail("version, plug-in id or plug-in version")
    size = u32(data, header - 4)
    if header + size != len(data):
        fail(f"chunk size {size} does not reach the end of the file")
    if kind == "FBCh":
        if u32(data, 24) != 8 or any(data[28:156]):
            fail("number of programs or the reserved bytes")
        return chunk_xml(data[160:], "fxb")
    if u32(data, 24) != 1:
        fail("number of parameters")
    field = data[28:56]
    expected = name.encode("utf-8")[:28].ljust(28, b" ")
    if field != expected:
        fail(f"program name field {field!r}, not {expected!r}")
    return chunk_xml(data[60:], "fxp")


def settings_value(path, key):
    root = ET.parse(path).getroot()
    for value in root.iter("VALUE"):
        if value.get("name") == key:
            children = list(value)
            return ET.tostring(children[0], encoding="unicode") if children else value.get("val", "")
    fail(f"no {key} in {path}")


BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode_memory_block(text):
    """The framework's base64 of a memory block: "<size>." then 6-bit groups, lowest bits first."""
    size, dot, digits = text.partition(".")
    if not dot or not size.isdigit():
        fail("not a stored memory block")
    value = 0
    for i, ch in enumerate(digits):
        if ch not in BASE64:
            fail(f"bad character {ch!r}")
        value |= BASE64.index(ch) << (6 * i)
    return (value & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def encode_memory_block(data):
    value = int.from_bytes(data, "little")
    digits = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(BASE64[(value >> (6 * i)) & 63] for i in range(digits))


TRANSPORT_MODULE_ID = "2000"


def transport(path):
    text = decode_memory_block(settings_value(path, "filterState")).rstrip(b"\0").decode("utf-8")
    module = next((e for e in ET.fromstring(text).iter("mod") if e.get("i") == TRANSPORT_MODULE_ID),
                  None)
    if module is None:
        fail("the stored state holds no transport module")
    values = {pv.get("i"): float(pv.get("v")) for pv in module.findall("glob/ps/pv")}
    try:
        return f"tempo {values['0']:g}, {values['1']:g}/{values['2']:g}"
    except KeyError as missing:
        fail(f"the transport module stores no parameter {missing}")


def damaged_state(path, kind):
    if kind == "random":
        import random
        generator = random.Random(7)
        return encode_memory_block(bytes(generator.randrange(256) for _ in range(300)))
    text = decode_memory_block(settings_value(path, "filterState")).rstrip(b"\0").decode("utf-8")
    document = ET.fromstring(text)
    root_module = next(e for e in document.iter("mod") if e.get("n"))
    if kind == "foreign-name":
        root_module.set("n", "someotherproduct")
    elif kind == "version-3":
        root_module.set("v", "3.0.0")
    elif kind == "program-document":
        document.tag = "fxp"
    else:
        fail(f"unknown damage {kind}")
    return encode_memory_block(ET.tostring(document, encoding="utf-8") + b"\0")


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "sound":
        sound(args[0], float(args[1]), float(args[2]), float(args[3]))
    elif command == "silence":
        silence(args[0], float(args[1]), float(args[2]), float(args[3]))
    elif command == "held":
        held(args[0], float(args[1]), float(args[2]), float(args[3]))
    elif command == "quiet":
        quiet(args[0], float(args[1]), float(args[2]), float(args[3]))
    elif command == "peak":
        peak(args[0], float(args[1]), float(args[2]), float(args[3]))
    elif command == "account":
        print(account(args[0], float(args[1]), float(args[2])))
    elif command == "window":
        window(args[0], *map(int, args[1:5]))
    elif command == "box":
        box(args[0], *map(int, args[1:9]))
    elif command == "factory-grid":
        factory_grid(args[0], int(args[1]), int(args[2]))
    elif command == "lit":
        lit(args[0], args[1], *map(int, args[2:8]))
    elif command == "same":
        same(args[0], args[1], *map(int, args[2:6]))
    elif command == "differ":
        differ(args[0], args[1], *map(int, args[2:6]))
    elif command in ("fxb", "fxp"):
        text = fx_file(args[0], "FBCh", None) if command == "fxb" else fx_file(args[0], "FPCh", args[1])
        print(f"{command} layout and state document fine, {len(text)} bytes of XML")
        print(text)
    elif command == "state":
        state = decode_memory_block(settings_value(args[0], "filterState"))
        print(state.rstrip(b"\0").decode("utf-8"))
    elif command == "transport":
        print(transport(args[0]))
    elif command == "damaged-state":
        print(damaged_state(args[0], args[1]))
    elif command == "setting":
        print(settings_value(args[0], args[1]))
    else:
        fail(f"unknown check {command}")


if __name__ == "__main__":
    main(sys.argv)
