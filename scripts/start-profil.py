#!/usr/bin/env python3
"""Where a start of Dadomat goes, step by step: reads the WINEDEBUG=+debugstr output of
bench_start run with DADOMAT_MESSPUNKTE=1 (marks of the test build, komponenten/Messpunkt.h, and
the benchmark's own just before CreateProcess and when the window answered) and prints, for each
step, the milliseconds since the mark before it on the same thread: minimum / median / maximum
over the starts. The read-ahead thread's marks thus never split a step of the main thread. A
thread's first mark in a start, and the benchmark's answer, which each wait for another thread,
are counted from the mark before them on any thread. Each step is named with its thread, in the
order the threads first mark in a start (1: the benchmark, 2: Dadomat's main thread, ...).
The first start of each Dadomat is the benchmark's unmeasured one and is left out.

  DADOMAT_MESSPUNKTE=1 WINEDEBUG=+debugstr DADOMAT_EXE=... scripts/wine64 build/win64/bench/bench_start.exe 10 2>trace
  python3 scripts/start-profil.py trace
"""
import collections, re, statistics, sys

# Wine's debug lines begin with the thread's id (after the time and the process's id, when
# +timestamp and +pid are on): "0024:warn:debugstr:OutputDebugStringA "messpunkt wWinMain 12.5\n"".
mark_re = re.compile(r'([0-9a-f]{4,}):(?:trace|warn|fixme|err):debugstr:.*messpunkt (.+?) (\d+\.\d+)\\n')
marks = []
for line in open(sys.argv[1], errors='replace'):
    m = mark_re.search(line)
    if m:
        marks.append((float(m.group(3)), m.group(2), m.group(1)))
marks.sort()  # one clock for all processes; the lines of two processes may come out of order

# One list of (name, ms, thread) per start, up to the benchmark's answer.
starts = collections.defaultdict(list)
current = None
for t, name, thread in marks:
    if name.startswith('CreateProcess'):
        current = [(name, t, thread)]
        starts[name].append(current)
        continue
    if current is None:
        continue
    current.append((name, t, thread))
    if name == 'Antwort':
        current = None


def steps_of(run):
    """(label, ms since the mark before on its thread) for each mark of a start after the first."""
    number = {}    # thread -> its number in this start
    last = {}      # thread -> time of its last mark
    seen = collections.Counter()
    latest = None  # time of the last mark on any thread
    for name, t, thread in run:
        number.setdefault(thread, len(number) + 1)
        if latest is not None:
            before = latest if thread not in last or name == 'Antwort' else last[thread]
            seen[(thread, name)] += 1
            label = f'{number[thread]}: {name}'
            if seen[(thread, name)] > 1:
                label += f' ({seen[(thread, name)]})'
            yield label, t - before
        last[thread] = t
        latest = t


for kind, runs in starts.items():
    runs = [r for r in runs[1:] if r[-1][0] == 'Antwort']
    if not runs:
        continue
    steps = collections.OrderedDict()
    for run in runs:
        for label, ms in steps_of(run):
            steps.setdefault(label, []).append(ms)
        steps.setdefault('= CreateProcess to the answer', []).append(run[-1][1] - run[0][1])
    print(f'{kind}: {len(runs)} starts; ms since the mark before on the same thread, min / median / max (starts)')
    print('| step | ms |')
    print('| --- | --- |')
    for label, values in steps.items():
        print(f'| {label} | {min(values):.1f} / {statistics.median(values):.1f} / {max(values):.1f}'
              + ('' if len(values) == len(runs) else f' ({len(values)})') + ' |')
    print()
