#!/usr/bin/env python3
"""Reads a WINEDEBUG=+timestamp,+pid,+loaddll trace of bench_start and prints, per program, the
median time from the process's first trace line to each DLL's load (and its count of starts)."""
import re, sys, statistics, collections
line_re = re.compile(r'^(\d+\.\d+):([0-9a-f]+):([0-9a-f]+):trace:loaddll:\S+ Loaded L"([^"]+)"')
procs = collections.OrderedDict()
for line in open(sys.argv[1], errors='replace'):
    m = line_re.match(line)
    if not m:
        continue
    t, pid, dll = float(m.group(1)), m.group(2), m.group(4).split('\\')[-1].lower()
    procs.setdefault(pid, []).append((t, dll))
def program(loads):
    names = [d for _, d in loads]
    if 'msftedit.dll' in names or 'riched20.dll' in names: return 'Dadomat'
    if 'comdlg32.dll' in names and 'winspool.drv' in names: return 'notepad'
    return None
by = collections.defaultdict(lambda: collections.defaultdict(list))
counts = collections.Counter()
for pid, loads in procs.items():
    p = program(loads)
    if not p: continue
    counts[p] += 1
    t0 = loads[0][0]
    seen = set()
    for t, d in loads:
        if d in seen: continue
        seen.add(d)
        by[p][d].append((t - t0) * 1000)
for p in by:
    print(f'== {p}: {counts[p]} starts; ms from the first DLL load, median (min-max); in order of median')
    rows = sorted(by[p].items(), key=lambda kv: statistics.median(kv[1]))
    for d, ts in rows:
        print(f'  {d:28s} {statistics.median(ts):7.1f} ({min(ts):6.1f}-{max(ts):6.1f}) n={len(ts)}')
