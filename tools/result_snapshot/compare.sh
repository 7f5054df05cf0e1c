#!/bin/sh
# Compares two folders written by result_snapshot: the text files number by number to a
# relative tolerance (RTOL, default 1e-9; numbers below ATOL, default 1e-15, in size count as
# equal to each other), the documents (binary property lists) value by value with their real
# numbers to the same tolerance, every other file (PNG renders) byte for byte. Prints each
# difference and a summary; exits 0 when the folders agree, 1 when they do not, 2 on misuse.
# Usage: compare.sh <dirA> <dirB>   (environment: RTOL, ATOL, MAX_LISTED per file, default 20)
set -eu
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 <dirA> <dirB>" >&2
    exit 2
fi
exec python3 - "$1" "$2" <<'PYTHON'
import filecmp, math, os, plistlib, re, sys

a_root, b_root = sys.argv[1], sys.argv[2]
rtol = float(os.environ.get("RTOL", "1e-9"))
atol = float(os.environ.get("ATOL", "1e-15"))
max_listed = int(os.environ.get("MAX_LISTED", "20"))
number = re.compile(r"[-+]?(?:nan|inf|(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")
# A labelled line of the tables: "<label> <number>" or "<label> code <n>" or "<label> \"text\"".
labelled = re.compile(r"^(.*) (\S+)$")

def files(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found

def relative(x, y):
    if x == y or (math.isnan(x) and math.isnan(y)):
        return 0.0
    if math.isinf(x) or math.isinf(y) or math.isnan(x) or math.isnan(y):
        return math.inf
    if abs(x) < atol and abs(y) < atol:
        return 0.0
    return abs(x - y) / max(abs(x), abs(y))

class Text:
    """Number-by-number comparison of two texts, keeping the largest relative difference."""
    def __init__(self):
        self.largest = 0.0
        self.differences = []

    def values(self, where, x, y):
        """Compares two strings: the text between numbers exactly, the numbers to the tolerance."""
        xs, ys = number.split(x), number.split(y)
        xn, yn = number.findall(x), number.findall(y)
        if xs != ys or len(xn) != len(yn):
            self.differences.append(f"{where}: {x!r} <> {y!r}")
            return
        for u, v in zip(xn, yn):
            r = relative(float(u), float(v))
            self.largest = max(self.largest, r)
            if r > rtol:
                self.differences.append(f"{where}: {u} <> {v} (relative {r:.3g})")
                return

    def tables(self, a_lines, b_lines):
        """Lines "<label> <value>" matched by label (the n-th line of a label with the n-th)."""
        def keyed(lines):
            table, seen = {}, {}
            for line in lines:
                m = labelled.match(line)
                label, value = (m.group(1), m.group(2)) if m else (line, "")
                seen[label] = seen.get(label, 0) + 1
                table[(label, seen[label])] = value
            return table
        ta, tb = keyed(a_lines), keyed(b_lines)
        for key in ta.keys() - tb.keys():
            self.differences.append(f"only in A: {key[0]} {ta[key]}")
        for key in tb.keys() - ta.keys():
            self.differences.append(f"only in B: {key[0]} {tb[key]}")
        for key in ta.keys() & tb.keys():
            self.values(key[0], ta[key], tb[key])
        self.differences.sort()

    def lines(self, a_lines, b_lines):
        """Free text (the logs): line by line."""
        if len(a_lines) != len(b_lines):
            self.differences.append(f"{len(a_lines)} lines <> {len(b_lines)} lines")
        for i, (x, y) in enumerate(zip(a_lines, b_lines)):
            self.values(f"line {i + 1}", x, y)

def plist_differences(x, y, where, text):
    """Compares two decoded property lists: reals to the tolerance, everything else exactly."""
    if isinstance(x, float) and isinstance(y, float):
        r = relative(x, y)
        text.largest = max(text.largest, r)
        if r > rtol:
            text.differences.append(f"{where}: {x!r} <> {y!r} (relative {r:.3g})")
    elif type(x) is not type(y):
        text.differences.append(f"{where}: {x!r} <> {y!r}")
    elif isinstance(x, dict):
        for key in sorted(x.keys() ^ y.keys(), key=str):
            text.differences.append(f"{where}/{key}: only in {'A' if key in x else 'B'}")
        for key in sorted(x.keys() & y.keys(), key=str):
            plist_differences(x[key], y[key], f"{where}/{key}", text)
    elif isinstance(x, list):
        if len(x) != len(y):
            text.differences.append(f"{where}: {len(x)} items <> {len(y)} items")
        for i, (u, v) in enumerate(zip(x, y)):
            plist_differences(u, v, f"{where}[{i}]", text)
    elif x != y:
        text.differences.append(f"{where}: {x!r} <> {y!r}")

def binary_plist(path):
    with open(path, "rb") as f:
        return f.read(8) == b"bplist00"

def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()

a_files, b_files = files(a_root), files(b_root)
failed = 0
largest = 0.0

def report(name, text, what):
    """Prints a compared file's differences, or that it agrees; whether it agrees."""
    global largest
    largest = max(largest, text.largest)
    if not text.differences:
        print(f"same       {name} ({what}, largest relative difference {text.largest:.3g})")
        return True
    print(f"DIFFERENT  {name}: {len(text.differences)} differences (largest relative {text.largest:.3g})")
    for line in text.differences[:max_listed]:
        print(f"    {line}")
    if len(text.differences) > max_listed:
        print(f"    ... {len(text.differences) - max_listed} more")
    return False

print(f"comparing {a_root} (A) with {b_root} (B): text and documents to relative {rtol:g}, other files byte for byte")
for name in sorted(a_files | b_files):
    if name not in b_files or name not in a_files:
        print(f"MISSING    {name}: only in {'A' if name in a_files else 'B'}")
        failed += 1
        continue
    pa, pb = os.path.join(a_root, name), os.path.join(b_root, name)
    text = Text()
    if binary_plist(pa) and binary_plist(pb):
        with open(pa, "rb") as fa, open(pb, "rb") as fb:
            plist_differences(plistlib.load(fa), plistlib.load(fb), "", text)
        failed += not report(name, text, "document")
        continue
    if not name.endswith(".txt"):
        same = filecmp.cmp(pa, pb, shallow=False)
        print(f"{'same' if same else 'DIFFERENT':<10} {name} (bytes)")
        failed += not same
        continue
    a_lines, b_lines = read_lines(pa), read_lines(pb)
    if name.endswith("logs.txt"):
        text.lines(a_lines, b_lines)
    else:
        text.tables(a_lines, b_lines)
    failed += not report(name, text, f"{len(a_lines)} lines")

total = len(a_files | b_files)
if failed:
    print(f"RESULT: {failed} of {total} files differ")
    sys.exit(1)
print(f"RESULT: all {total} files agree (largest relative difference of a number {largest:.3g})")
PYTHON
