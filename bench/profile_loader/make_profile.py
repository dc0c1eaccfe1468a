#!/usr/bin/env python3
"""Makes a large profiler file from a real Xdebug profile's structure.

The calls of the real request below {main} are written again and again,
in Xdebug's own layout (callees before their callers, compressed names,
two cost columns), and {main} then lists all their copies; the summary
line follows at the end. Usage: make_profile.py REAL OUT MEGABYTES
"""
import sys


def blocks(lines):
    """Splits the body (after "events:") into blocks separated by blank lines."""
    current = []
    for line in lines:
        if line.strip() == "":
            if current:
                yield current
                current = []
        else:
            current.append(line)
    if current:
        yield current


def main():
    real, out, megabytes = sys.argv[1], sys.argv[2], float(sys.argv[3])
    with open(real, encoding="utf-8") as f:
        lines = f.read().split("\n")
    events = next(i for i, l in enumerate(lines) if l.startswith("events:"))
    header = lines[: events + 1]
    body = [b for b in blocks(lines[events + 1:])]
    summary = [b for b in body if b[0].startswith("summary:")]
    calls = [b for b in body if not b[0].startswith("summary:")]
    main_block = next(b for b in calls if b[1].startswith("fn=") and b[1].endswith("{main}"))
    others = [b for b in calls if b is not main_block]
    # {main}: its own lines, then each call as "cfl", "cfn", "calls", cost.
    head = [l for l in main_block[:3]]
    main_calls = main_block[3:]

    text_others = "".join("\n".join(b) + "\n\n" for b in others)
    target = int(megabytes * 1024 * 1024)
    copies = max(1, target // max(1, len(text_others)))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(header) + "\n\n")
        for _ in range(copies):
            f.write(text_others)
        f.write("\n".join(head) + "\n")
        for _ in range(copies):
            f.write("\n".join(main_calls) + "\n")
        f.write("\n")
        for b in summary:
            f.write("\n".join(b) + "\n")
        f.write("\n")
    print(copies)


if __name__ == "__main__":
    main()
