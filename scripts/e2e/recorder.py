#!/usr/bin/python3
"""A JACK client that records the level of every other client's audio outputs.

Usage: recorder.py LEVELS_FILE

Registers two inputs, connects every audio output port that does not belong to the JACK server
("system") or to itself to them, and keeps doing so as ports appear (the program may restart).
Every process block appends a line "<wall-clock seconds> <peak>" to LEVELS_FILE, where peak is
the largest absolute sample over both inputs; lines are flushed every 50 ms. A block that does
not follow the previous one by exactly one period of the server's clock (the recorder missed
cycles, as at an xrun) is followed by a line "<the same seconds> late <frames since the previous
block>" (three fields, so that readers of the levels pass over it): such a block may have been
read while a late client was writing the next one. Stops on SIGTERM.
"""
import queue
import signal
import sys
import threading
import time

import jack
import numpy

levels_path = sys.argv[1]
client = jack.Client("e2e-recorder", no_start_server=True)
inputs = [client.inports.register(f"in_{i + 1}") for i in range(2)]
pending = queue.SimpleQueue()


previous_cycle = [None]


@client.set_process_callback
def process(frames):
    peak = 0.0
    for port in inputs:
        block = port.get_array()
        if block.size:
            peak = max(peak, float(numpy.max(numpy.abs(block))))
    cycle = client.last_frame_time
    step = None if previous_cycle[0] is None else (cycle - previous_cycle[0]) % (1 << 32)
    previous_cycle[0] = cycle
    pending.put((time.time(), peak, step if step is not None and step != frames else None))


stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
signal.signal(signal.SIGINT, lambda *_: stop.set())


def connect_new_outputs():
    # A port listed a moment ago may be gone when it is looked up (the program closes its JACK
    # client as its device restarts): the next round, 50 ms later, tries again.
    try:
        ports = client.get_ports(is_audio=True, is_output=True)
    except jack.JackError:
        return
    for port in ports:
        owner = port.name.split(":", 1)[0]
        if owner in ("system", client.name):
            continue
        index = 0 if port.shortname.endswith("1") else 1
        try:
            already = {p.name for p in client.get_all_connections(inputs[index])}
            if port.name not in already:
                client.connect(port, inputs[index])
        except jack.JackError:
            pass


with client, open(levels_path, "a", buffering=1) as out:
    while not stop.is_set():
        connect_new_outputs()
        while True:
            try:
                stamp, peak, late = pending.get_nowait()
            except queue.Empty:
                break
            out.write(f"{stamp:.4f} {peak:.6f}\n")
            if late is not None:
                out.write(f"{stamp:.4f} late {late}\n")
        stop.wait(0.05)
