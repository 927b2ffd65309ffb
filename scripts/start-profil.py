#!/usr/bin/env python3
"""Where a start of Dadomat goes, step by step: reads the WINEDEBUG=+debugstr output of
bench_start run with DADOMAT_MESSPUNKTE=1 (marks of the test build, komponenten/Messpunkt.h, and
the benchmark's own just before CreateProcess and when the window answered) and prints, for each
step, the milliseconds since the mark before it: minimum / median / maximum over the starts.
The first start of each Dadomat is the benchmark's unmeasured one and is left out.

  DADOMAT_MESSPUNKTE=1 WINEDEBUG=+debugstr DADOMAT_EXE=... scripts/wine64 build/win64/bench/bench_start.exe 10 2>trace
  python3 scripts/start-profil.py trace
"""
import collections, re, statistics, sys

mark_re = re.compile(r'messpunkt (.+?) (\d+\.\d+)\\n')
marks = []
for line in open(sys.argv[1], errors='replace'):
    m = mark_re.search(line)
    if m:
        marks.append((float(m.group(2)), m.group(1)))
marks.sort()  # one clock for all processes; the lines of two processes may come out of order

# One list of (name, ms since the mark before) per start, up to the benchmark's answer.
starts = collections.defaultdict(list)
current = None
for t, name in marks:
    if name.startswith('CreateProcess'):
        current = (name, [(name, t)])
        starts[name].append(current[1])
        continue
    if current is None:
        continue
    current[1].append((name, t))
    if name == 'Antwort':
        current = None

for kind, runs in starts.items():
    runs = [r for r in runs[1:] if r[-1][0] == 'Antwort']
    if not runs:
        continue
    steps = collections.OrderedDict()
    for run in runs:
        seen = collections.Counter()
        for (_, t0), (name, t) in zip(run, run[1:]):
            seen[name] += 1
            label = name if seen[name] == 1 else f'{name} ({seen[name]})'
            steps.setdefault(label, []).append(t - t0)
        steps.setdefault('= CreateProcess to the answer', []).append(run[-1][1] - run[0][1])
    print(f'{kind}: {len(runs)} starts; ms since the mark before, min / median / max (starts)')
    print('| step | ms |')
    print('| --- | --- |')
    for label, values in steps.items():
        print(f'| {label} | {min(values):.1f} / {statistics.median(values):.1f} / {max(values):.1f}'
              + ('' if len(values) == len(runs) else f' ({len(values)})') + ' |')
    print()
