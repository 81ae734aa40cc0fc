#!/usr/bin/python3
"""Watches the machine and the processes of the end-to-end run (scripts/e2e.sh), so that a timed
check that fails can tell a busy machine from a slow program (scripts/e2e/checks.py reads what
it writes).

Usage: monitor.py OUT PIDS RUN_PID

Every 0.2 s, as long as process RUN_PID (the run) lives, reads the processes to watch from the
file PIDS (lines NAME=PID, which the run rewrites as it starts them; NAME=PID+ counts the
process's children in, but for those named on other lines and this monitor: the run's shell
and the short commands it runs, xdotool's among them) and appends a line of JSON to OUT:
  t          wall-clock seconds
  load       the 1-, 5- and 15-minute load averages, and the tasks running or ready to run
  cpus       the machine's CPUs; cpu: their busy and total time so far (clock ticks, /proc/stat)
  pressure   the time so far in which some task waited for a CPU (microseconds,
             /proc/pressure/cpu), where the kernel keeps it
  procs      for each NAME its threads, each as [thread id, name, state, CPU time so far (ns),
             time so far ready to run but waiting for a CPU (ns)] (/proc/PID/task/TID/schedstat);
             a process that is gone has none
"""
import json
import os
import sys
import time

out_path, pids_path, run_pid = sys.argv[1:4]


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def watched():
    pairs = [line.split("=", 1) for line in (read(pids_path) or "").splitlines()]
    return [(p[0], p[1]) for p in pairs if len(p) == 2 and p[1].rstrip("+").isdigit()]


def children(pid):
    result = []
    for entry in os.listdir("/proc"):
        stat = read(f"/proc/{entry}/stat") if entry.isdigit() else None
        if stat is not None and stat[stat.rfind(")") + 2:].split()[1] == pid:
            result.append(entry)
    return result


def threads(pid):
    result = []
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return result
    for tid in tids:
        stat = read(f"/proc/{pid}/task/{tid}/stat")
        sched = read(f"/proc/{pid}/task/{tid}/schedstat")
        if stat is None or sched is None:
            continue
        name = stat[stat.find("(") + 1:stat.rfind(")")]
        state = stat[stat.rfind(")") + 2:][:1]
        ran, waited = (int(v) for v in sched.split()[:2])
        result.append([int(tid), name, state, ran, waited])
    return result


def sample():
    load = read("/proc/loadavg").split()
    cpu = [int(v) for v in read("/proc/stat").split("\n", 1)[0].split()[1:]]
    idle = cpu[3] + cpu[4]  # idle and waiting for I/O
    line = {
        "t": round(time.time(), 4),
        "load": [float(v) for v in load[:3]] + [int(load[3].split("/")[0])],
        "cpus": os.cpu_count(),
        "cpu": [sum(cpu[:8]) - idle, sum(cpu[:8])],
        "procs": {},
    }
    pids = watched()
    named = {pid for _, pid in pids} | {str(os.getpid())}
    for name, pid in pids:
        line["procs"][name] = threads(pid.rstrip("+"))
        if pid.endswith("+"):
            for child in children(pid.rstrip("+")):
                if child not in named:
                    line["procs"][name] += threads(child)
    pressure = read("/proc/pressure/cpu")
    if pressure:
        line["pressure"] = int(pressure.split("\n", 1)[0].rsplit("total=", 1)[1])
    return line


with open(out_path, "a", buffering=1) as out:
    while os.path.exists(f"/proc/{run_pid}"):
        out.write(json.dumps(sample(), separators=(",", ":")) + "\n")
        time.sleep(0.2)
