#!/usr/bin/env python3
"""Makes small faults in the program's own sources, one at a time, and runs the tests that can see
each, to find the faults the suite misses.

Each mutant is made in a worktree of its own (by default /tmp/dadomat-mutate, at the commit of
HEAD), built with the native and win64 presets there; only the test programs that link the mutated
file are rebuilt and run: the native ones first, then the Windows ones of the file's own folder,
then the rest, quickest first, and the first failing program ends the mutant. Every mutated file,
and the object files built from it, is put back whatever happens, an interrupt included; a run
that was killed outright puts it back at the start of the next one.

  scripts/mutate.py [--files F ...] [--since REV] [--sample N --seed S] [--list]
  scripts/mutate.py --check-table BUILD_NATIVE BUILD_WIN64

Ends with "N mutants: K killed, S survived, B did not build, T timed out"; each mutant's verdict
is a line of its own, and --log FILE keeps them as JSON lines. The i686 end-to-end runs (label
e2e-i686) repeat cases of the x86_64 ones against the shipped build and are not run per mutant.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent

# The folders that hold the program's own sources.
ROOMS = ["komponenten", "utils", "registry", "hintergrund", "wuerfel", "statistik", "haupt", "program"]

# Which test programs (CTest names, both builds) can see a file of each folder: those whose
# executable, or for an end-to-end test the Dadomat.exe it starts, holds code of that folder.
# --check-table compares this with what the builds linked (each executable's compile units);
# the test command runs that check, so that a new test program or a new dependency shows here.
SICHT = {
    "komponenten": """
        test_komponenten_texte test_ansicht_registry test_ansicht_vorab test_barrierefrei
        test_hauptfenster test_hilfe_datei test_hintergrund_dialog test_instanz
        test_instanz_schluss test_komponenten test_ksdateien test_ksregistry test_messen
        test_registry_class test_sicher_speichern test_statistik_dialog test_thread_class
        e2e_ansage e2e_ansicht e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden
        e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "utils": """
        test_ksdateien_text test_ksutils_text test_sicher_speichern_text test_ansicht_vorab
        test_barrierefrei test_hauptfenster test_hilfe_datei test_hintergrund_dialog
        test_instanz test_instanz_schluss test_ksdateien test_ksutils test_sicher_speichern
        e2e_ansage e2e_ansicht e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden
        e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "registry": """
        test_ksregistry_text test_instanz test_instanz_schluss test_ksregistry e2e_ansage
        e2e_ansicht e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden
        e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "hintergrund": """
        test_hintergrund_logik test_ansicht_vorab test_barrierefrei test_hauptfenster
        test_hilfe_datei test_hintergrund_dialog e2e_ansage e2e_ansicht
        e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden e2e_hauptfenster
        e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "wuerfel": """
        test_wuerfel test_ansicht_vorab test_barrierefrei test_hauptfenster test_hilfe_datei
        e2e_ansage e2e_ansicht e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden
        e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "statistik": """
        test_statistik test_ansicht_vorab test_barrierefrei test_hauptfenster
        test_hilfe_datei test_statistik_dialog e2e_ansage e2e_ansicht
        e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden e2e_hauptfenster
        e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "haupt": """
        test_ansage test_haupt_layout test_haupt_speichern test_ansicht_registry
        test_ansicht_vorab test_barrierefrei test_hauptfenster test_hilfe_datei e2e_ansage
        e2e_ansicht e2e_ansicht_fenstermanager e2e_ansicht_taskleiste e2e_beenden
        e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang e2e_zusaetze
        test_wuerfelbild test_wuerfelbild_layout e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
    "program": """
        test_instanz test_instanz_schluss e2e_ansage e2e_ansicht e2e_ansicht_fenstermanager
        e2e_ansicht_taskleiste e2e_beenden e2e_hauptfenster e2e_hilfe e2e_instanz e2e_klang
        e2e_zusaetze
        e2e_wuerfelbild e2e_wuerfelbild_fenstermanager""",
}

KEYWORDS = {"if", "else", "for", "while", "switch", "catch", "do", "try", "return", "sizeof",
            "namespace", "class", "struct", "enum", "union", "static_assert", "throw", "delete",
            "new", "case", "default", "alignof", "decltype", "co_return", "extern", "template",
            "operator", "typeid", "noexcept", "requires"}


def run(cmd, **kw):
    return subprocess.run(cmd, text=True, **kw)


# ---------------------------------------------------------------------------------------------
# What the builds linked

def ctest_tests(build):
    """CTest's tests of a build folder: name -> (executables holding its code, labels)."""
    out = run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
              capture_output=True, check=True).stdout
    tests = {}
    for t in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        labels = props.get("LABELS", [])
        exes = [a for a in t.get("command", []) if a.startswith(str(build)) and
                (a.endswith(".exe") or os.access(a, os.X_OK) and not a.endswith(".sh"))]
        for e in props.get("ENVIRONMENT", []):
            if e.startswith("DADOMAT_EXE="):
                exes.append(e.split("=", 1)[1])
        tests[t["name"]] = (exes, labels)
    return tests


def compile_units(exe, root):
    """The program's source files compiled into an executable, relative to the source folder."""
    objdump = "x86_64-w64-mingw32-objdump" if exe.endswith(".exe") else "objdump"
    out = run([objdump, "--dwarf=info", "--dwarf-depth=1", exe],
              capture_output=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        if "DW_AT_name" not in line:
            continue
        name = line.rsplit(": ", 1)[-1].strip()
        for prefix in (str(root) + "/", "./"):
            if name.startswith(prefix):
                name = name[len(prefix):]
        if re.match(r"(%s)/[^/]+\.cpp$" % "|".join(ROOMS), name):
            names.add(name)
    return names


def truth(builds):
    """test name -> (build, target, set of program sources it can see), for every test but the
    i686 repeats."""
    seen, cache = {}, {}
    for build in builds:
        for name, (exes, labels) in ctest_tests(build).items():
            if "e2e-i686" in labels:
                continue
            if name in seen:
                sys.exit(f"mutate: the test {name} is in two builds")
            files = set()
            for exe in exes:
                if exe not in cache:
                    cache[exe] = compile_units(exe, build.parent.parent) if os.path.exists(exe) else None
                if cache[exe] is None:
                    sys.exit(f"mutate: {exe} is not built; build {build} first")
                files |= cache[exe]
            target = Path([e for e in exes if "program/Dadomat" not in e][0]).name
            target = target[:-4] if target.endswith(".exe") else target
            seen[name] = (build, target, labels, files, exes[0])
    return seen


def table():
    return {room: set(SICHT[room].split()) for room in ROOMS}


def check_table(builds):
    found = truth(builds)
    want = {room: set() for room in ROOMS}
    for name, (_, _, _, files, _) in found.items():
        for f in files:
            want[f.split("/")[0]].add(name)
    ours, bad = table(), 0
    for room in ROOMS:
        for name in sorted(want[room] - ours[room]):
            print(f"mutate table: {name} can see {room}/ but its row does not name it"); bad += 1
        for name in sorted(ours[room] - want[room]):
            print(f"mutate table: {room}/ names {name}, which cannot see it"); bad += 1
    if bad:
        print("mutate table: the table in scripts/mutate.py disagrees with the builds")
        return 1
    print(f"mutate table: {len(found)} test programs, each row as the builds link them")
    return 0


# ---------------------------------------------------------------------------------------------
# Mutants

def mask(src):
    """The source with comments, string and character literals and preprocessor lines replaced
    by spaces, offsets kept."""
    out, i, n = list(src), 0, len(src)
    line_start = True
    while i < n:
        c = src[i]
        if line_start and c in " \t":
            i += 1; continue
        if line_start and c == "#":
            while i < n and src[i] != "\n":
                if src[i] == "\\" and i + 1 < n and src[i + 1] == "\n":
                    out[i] = " "; i += 2; continue
                out[i] = " "; i += 1
            continue
        line_start = False
        if c == "\n":
            line_start = True; i += 1; continue
        if src.startswith("//", i):
            while i < n and src[i] != "\n":
                out[i] = " "; i += 1
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2); j = n if j < 0 else j + 2
            for k in range(i, j):
                if src[k] != "\n": out[k] = " "
            i = j; continue
        m = re.match(r'(?:u8|[uUL])?R"([^(]*)\(', src[i:i + 40])
        if m:
            end = src.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i, end):
                if src[k] != "\n": out[k] = " "
            i = end; continue
        # A quote inside a number (1'000) separates digits.
        if c in "\"'" and not (c == "'" and re.search(r"\b\d[\w']*$", src[max(0, i - 40):i])):
            j = i + 1
            while j < n and src[j] != c and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            for k in range(i, min(j + 1, n)):
                out[k] = " "
            i = j + 1; continue
        i += 1
    return "".join(out)


def functions(m):
    """(header, body start, body end) of each function defined in masked source m."""
    found, stack = [], []
    for i, c in enumerate(m):
        if c == "{":
            j = max(m.rfind(";", 0, i), m.rfind("{", 0, i), m.rfind("}", 0, i))
            header = " ".join(m[j + 1:i].split())
            is_fn = (re.search(r"\)\s*(?:const|noexcept|override|final|\s)*$", header) or
                     re.search(r"\)\s*:\s*\w", header)) and "(" in header
            first = re.match(r"[A-Za-z_]\w*", header)
            if is_fn and first and first.group(0) in KEYWORDS - {"template"}:
                is_fn = False
            if is_fn and (re.search(r"\]\s*\(", header) or "=" in header.split("(")[0]):
                is_fn = False
            stack.append((i, header if is_fn else None))
        elif c == "}" and stack:
            start, header = stack.pop()
            if header is not None and not any(h is not None for _, h in stack):
                found.append((header, start, i))
    return found


def kind_of(header):
    pre = header.split("(")[0]
    if re.search(r"(\w+)::~?\1$", pre.strip()) or "~" in pre or len(pre.split()) < 2:
        return "void"
    words = [w for w in re.findall(r"[\w:]+", pre)[:-1] if w not in
             ("static", "inline", "constexpr", "virtual", "explicit", "nodiscard", "noexcept")]
    if words == ["void"]:
        return "void"
    if words == ["bool"]:
        return "bool"
    return "value"


class Mutant:
    def __init__(self, path, start, end, new, op, line, old):
        self.path, self.start, self.end, self.new = path, start, end, new
        self.op, self.line, self.old = op, line, old

    def label(self):
        old = " ".join(self.old.split())[:60]
        new = " ".join(self.new.split())[:60]
        return f"{self.path}:{self.line} {self.op}: `{old}` -> `{new}`"


def mutants_of(path, src):
    m = mask(src)
    found = []
    line_of = lambda off: src.count("\n", 0, off) + 1

    def add(start, end, new, op):
        found.append(Mutant(path, start, end, new, op, line_of(start), src[start:end]))

    for header, body, end in functions(m):
        kind = kind_of(header)
        text = m[body:end]
        # An early return at the top.
        name = re.findall(r"[\w:~]+", header.split("(")[0])[-1]
        found.append(Mutant(path, body + 1, body + 1, " return;" if kind == "void" else
            (" return false;" if kind == "bool" else " return {};"), "early return", line_of(body),
            name))
        for r in re.finditer(r"\b(if|while)\s*\(", text):
            open_ = body + r.end() - 1
            depth, k = 0, open_
            while k < end:
                depth += {"(": 1, ")": -1}.get(m[k], 0)
                if depth == 0: break
                k += 1
            # With a statement before the condition, only the condition.
            semi = m.find(";", open_, k)
            first = semi + 1 if semi >= 0 else open_ + 1
            while src[first] == " ":
                first += 1
            # A declaration as the condition cannot be negated in place.
            if re.match(r"(?:const\s+)?[\w:]+(?:<[^()]*>)?[\s*&]+\w+\s*[={](?!=)", m[first:k]):
                continue
            add(first, k, "!(" + src[first:k] + ")", "condition negated")
        for r in re.finditer(r"&&|\|\|", text):
            add(body + r.start(), body + r.end(), "||" if r.group(0) == "&&" else "&&",
                "&& and || swapped")
        swap = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
        for r in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", text):
            add(body + r.start(), body + r.end(), swap[r.group(1)], "comparison swapped")
        for r in re.finditer(r"(?m)^([ \t]*)((?:[A-Za-z_]\w*(?:::|\.|->))*([A-Za-z_]\w*)\s*\(.*\)\s*;)[ \t]*$", text):
            # The seams (DADOMAT_NAHT) and the rest of the test build's macros are not the program.
            if r.group(3) in KEYWORDS or r.group(3).startswith("DADOMAT_") or "=" in r.group(2).split("(")[0]:
                continue
            name = re.match(r"[A-Za-z_]\w*", r.group(2)).group(0)
            if name in KEYWORDS:
                continue
            add(body + r.start(2), body + r.end(2), "", "call deleted")
        for r in re.finditer(r"\breturn\s+(true|false)\s*;", text):
            add(body + r.start(1), body + r.end(1), "false" if r.group(1) == "true" else "true",
                "returned bool inverted")
        if kind == "bool":
            for r in re.finditer(r"\breturn\s+([^;]+);", text):
                expr = r.group(1).strip()
                if expr in ("true", "false") or "{" in expr:
                    continue
                s, e = body + r.start(1), body + r.end(1)
                add(s, e, "!(" + src[s:e] + ")", "returned bool inverted")
        for r in re.finditer(r"(?<![\w.])(\d+)([uUlL]*)(?![\w.'])", text):
            if m[body + r.start() - 1] in "xX":
                continue
            n = int(r.group(1))
            add(body + r.start(1), body + r.end(1), str(n + 1), "constant plus one")
            if n > 0:
                add(body + r.start(1), body + r.end(1), str(n - 1), "constant minus one")
    # Both builds define NDEBUG: what an assert checks is not the program.
    asserts = []
    for a in re.finditer(r"\bassert\s*\(", m):
        depth, k = 0, a.end() - 1
        while k < len(m):
            depth += {"(": 1, ")": -1}.get(m[k], 0)
            if depth == 0:
                break
            k += 1
        asserts.append((a.start(), k))
    found = [mu for mu in found if not any(s <= mu.start <= e for s, e in asserts)]
    unique = {}
    for mu in found:
        unique.setdefault((mu.start, mu.end, mu.new), mu)
    return sorted(unique.values(), key=lambda mu: (mu.start, mu.op))


def changed_lines(since, rev, path):
    """The lines of path at rev that are new or changed since the commit since."""
    out = run(["git", "-C", str(REPO), "diff", "-U0", since, rev, "--", path], capture_output=True,
              check=True).stdout
    lines = set()
    for h in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", out, re.M):
        start, count = int(h.group(1)), int(h.group(2) or 1)
        lines.update(range(start, start + count))
    return lines


# ---------------------------------------------------------------------------------------------
# The worktree, its builds, and putting files back

class Werkstatt:
    def __init__(self, work, rev):
        self.wt = Path(work)
        self.native, self.win64 = self.wt / "build/native", self.wt / "build/win64"
        self.journal = self.wt.parent / (self.wt.name + ".zurueck")
        self.rev = rev

    def prepare(self):
        self.restore_journal()
        if not (self.wt / ".git").exists():
            run(["git", "-C", str(REPO), "worktree", "prune"], check=True)
            run(["git", "-C", str(REPO), "worktree", "add", "--detach", str(self.wt), self.rev],
                check=True, capture_output=True)
        else:
            # Mutants are written into this tree: never into the checkout that runs the script,
            # and never over work that is not the script's own (a journal put that back above).
            if self.wt.resolve() == REPO.resolve():
                sys.exit(f"mutate: {self.wt} is the checkout itself; give --work a tree of its own")
            dirty = run(["git", "-C", str(self.wt), "status", "--porcelain", "--untracked-files=no"],
                        capture_output=True, check=True).stdout.strip()
            if dirty:
                sys.exit(f"mutate: {self.wt} has changes of its own:\n{dirty}")
            run(["git", "-C", str(self.wt), "checkout", "--quiet", "--detach", self.rev], check=True)
        dirty = run(["git", "-C", str(self.wt), "status", "--porcelain", "--untracked-files=no"],
                    capture_output=True, check=True).stdout.strip()
        if dirty:
            sys.exit(f"mutate: {self.wt} has changes of its own:\n{dirty}")
        for preset in ("native", "win64"):
            print(f"mutate: building {preset} in {self.wt}", flush=True)
            if run(["cmake", "--preset", preset], cwd=self.wt, capture_output=True).returncode or \
               run(["cmake", "--build", "--preset", preset, "-j", "2"], cwd=self.wt).returncode:
                sys.exit(f"mutate: the unmutated {preset} build fails")

    def objects(self, path):
        """Object files built from a source: (build, object path)."""
        objs = []
        for build in (self.native, self.win64):
            for e in json.loads((build / "compile_commands.json").read_text()):
                if os.path.realpath(e["file"]) == str((self.wt / path).resolve()):
                    obj = e.get("output") or re.search(r"-o (\S+)", e["command"]).group(1)
                    objs.append((build, build / obj))
        return objs

    def put_in(self, mutant, src):
        """Writes the mutant; the journal keeps what to put back until it is."""
        target = self.wt / mutant.path
        st = target.stat()
        saved = []
        for build, obj in self.objects(mutant.path):
            copy = Path(str(obj) + ".unmutiert")
            shutil.copy2(obj, copy)
            saved.append(str(obj))
        self.journal.write_text(json.dumps({"path": mutant.path, "src": src,
                                            "mtime_ns": st.st_mtime_ns, "objects": saved}))
        target.write_text(src[:mutant.start] + mutant.new + src[mutant.end:])

    def restore_journal(self):
        """Puts back the source and its objects as they were before the mutant, so that ninja
        compiles nothing anew for them: the source keeps its old time; an object the mutant
        replaced gets its old bytes under the new object's time (which ninja has recorded), and
        what was made from it (the library) is removed, so that it is made again without it."""
        if not self.journal.exists():
            return
        j = json.loads(self.journal.read_text())
        target = self.wt / j["path"]
        target.write_text(j["src"])
        os.utime(target, ns=(j["mtime_ns"], j["mtime_ns"]))
        for obj in j["objects"]:
            copy = obj + ".unmutiert"
            if not os.path.exists(copy):
                continue
            if not os.path.exists(obj):  # the compiler removes it when the mutant does not build
                shutil.copy2(copy, obj)
            elif Path(obj).read_bytes() != Path(copy).read_bytes():
                recorded = os.stat(obj).st_mtime_ns
                shutil.copyfile(copy, obj)
                os.utime(obj, ns=(recorded, recorded))
                build = next(b for b in (self.native, self.win64) if obj.startswith(str(b) + "/"))
                q = run(["ninja", "-C", str(build), "-t", "query", os.path.relpath(obj, build)],
                        capture_output=True, check=True).stdout
                made = q.split("outputs:", 1)[1].split() if "outputs:" in q else []
                for out in made:
                    Path(build, out).unlink(missing_ok=True)
            os.remove(copy)
        self.journal.unlink()


# ---------------------------------------------------------------------------------------------
# Running

def on_signal(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


class Lauf:
    """One test program running: CTest runs it, in a process group of its own."""

    def __init__(self, build, name, limit):
        self.name, self.limit, self.t0 = name, limit, time.time()
        self.p = subprocess.Popen(["ctest", "--test-dir", str(build), "-R", f"^{name}$",
                                   "--output-on-failure"], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, start_new_session=True)
        self.out = []
        # The output is read as it comes, so that a talkative program never blocks on its pipe.
        import threading
        self.reader = threading.Thread(target=lambda: self.out.extend(self.p.stdout), daemon=True)
        self.reader.start()

    def result(self):
        """None while it runs; else "passed", "timed out" or ("failed", first failing case)."""
        if self.p.poll() is None:
            if time.time() - self.t0 < self.limit:
                return None
            self.stop()
            return "timed out"
        self.reader.join()
        out = "".join(self.out)
        if "***Timeout" in out:
            return "timed out"
        if self.p.returncode == 0 and "100% tests passed" in out:
            return "passed"
        cases = re.findall(r"^\[  FAILED  \] (\S+\.\S+)", out, re.M)
        if not cases:  # it ended inside a case (a sanitizer, a crash): that case
            cases = re.findall(r"^\[ RUN      \] (\S+\.\S+)", out, re.M)[-1:]
        return ("failed", cases[0] if cases else None)

    def stop(self):
        if self.p.poll() is None:
            os.killpg(self.p.pid, signal.SIGKILL)
            self.p.wait()
            # What the program left in its prefix would stand in the next one's way.
            for env in Path(os.environ.get("DADOMAT_DESKTOP_DIR", "/-")).glob("desktop-*.env"):
                prefix = re.search(r"WINEPREFIX=(\S+)", env.read_text())
                if prefix:
                    run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix.group(1)),
                        capture_output=True)


def verdict_of(plan, found, durations):
    """Builds and runs the plan's test programs, two at a time (each on a desktop of its own),
    the next one built while the last ones run; ends at the first failure or time-out."""
    running, built, dadomat_built = [], set(), False
    slots = max(1, int(os.environ.get("DADOMAT_DESKTOPS", "1")))
    verdict = ("survived", None, None)

    def collect(wait_all):
        nonlocal verdict
        while running:
            for lauf in list(running):
                r = lauf.result()
                if r is None:
                    continue
                running.remove(lauf)
                if r == "timed out" and verdict[0] == "survived":
                    verdict = ("timed out", lauf.name, None)
                elif r != "passed" and r != "timed out" and verdict[0] != "killed":
                    verdict = ("killed", lauf.name, r[1])
            if not wait_all and len(running) < slots:
                return
            time.sleep(0.2)

    try:
        for n in plan:
            if verdict[0] != "survived":
                break
            build, target, labels, _, _ = found[n]
            if "e2e" in labels and not dadomat_built:
                # The end-to-end tests start Dadomat.exe: it is linked anew while none runs.
                collect(True)
                if verdict[0] != "survived":
                    break
                ok, _ = build_target(build, "Dadomat")
                if not ok:
                    return ("did not build", "Dadomat", None)
                dadomat_built = True
            if (build, target) not in built:
                ok, _ = build_target(build, target)
                if not ok:
                    collect(True)
                    return verdict if verdict[0] != "survived" else ("did not build", target, None)
                built.add((build, target))
            collect(False)
            if verdict[0] != "survived":
                break
            running.append(Lauf(build, n, 3 * durations[n] + 30))
        collect(True)
    finally:
        for lauf in running:
            lauf.stop()
    return verdict


def build_target(build, target):
    r = run(["cmake", "--build", str(build), "--target", target, "-j", "2"], capture_output=True)
    return r.returncode == 0, r.stdout[-3000:]


def plan_for(path, found, durations):
    """The tests that can see a file, in the order they run: native, then Windows tests of the
    file's folder, then the rest, quickest first; end-to-end tests last."""
    room = path.split("/")[0]
    names = [n for n in table()[room] if n in found and path in found[n][3]]

    def key(n):
        build, target, labels, _, exe = found[n]
        native = "native" in labels
        e2e = "e2e" in labels
        own = f"/tests/{room}/" in exe
        return (not native, e2e, not own, durations.get(n, 60.0), n)
    return sorted(names, key=key)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--files", nargs="+", help="sources to mutate (default: all of the program)")
    ap.add_argument("--since", metavar="REV", help="only lines changed since REV")
    ap.add_argument("--sample", type=int, metavar="N", help="N mutants, spread over the folders")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rev", default="HEAD", help="the commit to mutate (default HEAD)")
    ap.add_argument("--work", default="/tmp/dadomat-mutate", help="the worktree to work in")
    ap.add_argument("--log", help="append each verdict as a JSON line to this file")
    ap.add_argument("--list", action="store_true", help="list the mutants, run nothing")
    ap.add_argument("--check-table", nargs=2, metavar=("NATIVE", "WIN64"),
                    help="compare the table of test programs with these builds, and end")
    args = ap.parse_args()

    if args.check_table:
        sys.exit(check_table([Path(b).resolve() for b in args.check_table]))

    # The Windows tests run in a throwaway Wine prefix on a display of its own, made once.
    if not args.list and "WINEPREFIX" not in os.environ:
        script = 'root=$1; shift; source "$root/scripts/wine-env.sh" && python3 "$@"; rc=$?; wine_env_stop; exit $rc'
        os.environ.setdefault("DADOMAT_DESKTOPS", "2")
        os.execvp("bash", ["bash", "-c", script, "mutate", str(REPO)] +
                  [str(Path(__file__).resolve())] + sys.argv[1:])
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGHUP, on_signal)
    rev = run(["git", "-C", str(REPO), "rev-parse", args.rev], capture_output=True,
              check=True).stdout.strip()
    ws = Werkstatt(args.work, rev)

    # The mutants, from the commit's own files.
    files = run(["git", "-C", str(REPO), "ls-tree", "-r", "--name-only", rev] +
                [r + "/" for r in ROOMS], capture_output=True, check=True).stdout.split()
    files = [f for f in files if f.endswith(".cpp")]
    if args.files:
        want = {os.path.relpath(os.path.abspath(f), REPO) for f in args.files}
        files = [f for f in files if f in want]
        if len(files) != len(want):
            sys.exit(f"mutate: not program sources at {rev[:7]}: {sorted(want - set(files))}")
    mutants = []
    for f in files:
        src = run(["git", "-C", str(REPO), "show", f"{rev}:{f}"], capture_output=True,
                  check=True).stdout
        ms = mutants_of(f, src)
        if args.since:
            lines = changed_lines(args.since, rev, f)
            ms = [m for m in ms if m.line in lines]
        mutants += ms
    if args.sample and args.sample < len(mutants):
        rnd = random.Random(args.seed)
        by_room = {}
        for m in mutants:
            by_room.setdefault(m.path.split("/")[0], []).append(m)
        for ms in by_room.values():
            rnd.shuffle(ms)
        # Round by round, one from each folder in turn, weighted by its share of all mutants,
        # so that every folder has some and the large ones have more.
        chosen, credit = [], {r: 0.0 for r in by_room}
        while len(chosen) < args.sample:
            for r, ms in sorted(by_room.items()):
                credit[r] += max(len(ms) / len(mutants), 1 / (4 * len(by_room)))
                while credit[r] >= 1 and ms and len(chosen) < args.sample:
                    chosen.append(ms.pop()); credit[r] -= 1
        # In the order chosen, so that a run cut short has still seen every folder.
        mutants = chosen
    if args.list:
        for m in mutants:
            print(m.label())
        print(f"{len(mutants)} mutants")
        return 0
    if not mutants:
        print("0 mutants: 0 killed, 0 survived, 0 did not build, 0 timed out")
        return 0

    ws.prepare()
    if check_table([ws.native, ws.win64]):
        return 1
    found = truth([ws.native, ws.win64])
    # The unmutated tree must pass what will run; its times bound each test's run.
    needed = sorted({n for m in mutants for n in plan_for(m.path, found, {})})
    cache = Path(str(ws.wt) + f".grundlauf-{rev[:12]}.json")
    durations = json.loads(cache.read_text()) if cache.exists() else {}
    for build in (ws.native, ws.win64):
        names = [n for n in needed if n not in durations and found[n][0] == build]
        if not names:
            continue
        print(f"mutate: the unmutated tree's {len(names)} test programs in {build.name}", flush=True)
        r = run(["ctest", "--test-dir", str(build), "-j", os.environ.get("DADOMAT_DESKTOPS", "1"),
                 "--output-on-failure", "-R", "^(" + "|".join(names) + ")$"],
                capture_output=True)
        for t in re.finditer(r"Test +#\d+: (\S+) \.+\s+Passed\s+([\d.]+) sec", r.stdout):
            durations[t.group(1)] = float(t.group(2))
        missing = [n for n in names if n not in durations]
        if missing:
            print(r.stdout[-5000:])
            sys.exit(f"mutate: {' '.join(missing)} fail without a mutant; mend that first")
        cache.write_text(json.dumps(durations))

    counts = {"killed": 0, "survived": 0, "did not build": 0, "timed out": 0}
    log = open(args.log, "a") if args.log else None
    t_all = time.time()
    try:
        for i, m in enumerate(mutants, 1):
            t0 = time.time()
            src = (ws.wt / m.path).read_text()
            verdict, by, case = "survived", None, None
            try:
                ws.put_in(m, src)
                verdict, by, case = verdict_of(plan_for(m.path, found, durations), found, durations)
            finally:
                ws.restore_journal()
            counts[verdict] += 1
            took = time.time() - t0
            detail = f" by {by}" + (f" ({case})" if case else "") if by else ""
            print(f"[{i}/{len(mutants)}] {verdict}{detail} in {took:.0f} s: {m.label()}", flush=True)
            if log:
                log.write(json.dumps({"path": m.path, "line": m.line, "op": m.op, "old": m.old,
                                      "new": m.new, "verdict": verdict, "by": by, "case": case,
                                      "seconds": round(took), "rev": rev}) + "\n")
                log.flush()
    except KeyboardInterrupt:
        print("mutate: interrupted; every file is back as it was", flush=True)
        done = sum(counts.values())
        print(f"{done} mutants: {counts['killed']} killed, {counts['survived']} survived, "
              f"{counts['did not build']} did not build, {counts['timed out']} timed out")
        return 130
    done = sum(counts.values())
    print(f"mutate: {done} mutants in {time.time() - t_all:.0f} s")
    print(f"{done} mutants: {counts['killed']} killed, {counts['survived']} survived, "
          f"{counts['did not build']} did not build, {counts['timed out']} timed out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
