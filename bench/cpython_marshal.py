#!/usr/bin/env python3
"""Times CPython's marshal.loads and marshal.dumps on a tree of the shape codec_bench decodes and encodes
(5,000 byte-string keys holding (timestamp, value) tuples), and when given the codec_bench program, runs its
BM_decode and BM_encode in the same run and prints how many times faster the codec is.

Usage: bench/cpython_marshal.py [path/to/codec_bench]
"""
import json
import marshal
import random
import statistics
import subprocess
import sys
import time
import timeit

WINDOW_KEYS = [b"left", b"top", b"width", b"height", b"stacked", b"minimized", b"locked", b"compact",
               b"lightBackground", b"opacity", b"stackID", b"tabIndex"]


def setting_value(rng, i):
    kind = i % 6
    if kind == 0:
        return rng.randrange(100_000)
    if kind == 1:
        return i % 12 == 1
    if kind == 2:
        return [rng.randrange(100_000) / 7.0 for _ in range(48)]
    if kind == 3:
        return (f"Übersicht – 概览 {rng.randrange(1000)} ✓ fenêtre de surveillance, Обзор, 総覧 – "
                f"filtre personnalisé №{i}")
    if kind == 4:
        window = {name: rng.randrange(4000) for name in WINDOW_KEYS}
        window[b"caption"] = f"Inventaire ({i})"
        return window
    group = {k: b"preset_%d" % rng.randrange(99) for k in range(10)}
    return (group, b"\xA5" * 200)


def settings_tree(entries):
    rng = random.Random(42)
    settings = {}
    for i in range(entries):
        key = b"settingKey_%d_%d" % (i, rng.randrange(1000))
        stamp = 133_000_000_000_000_000 + rng.randrange(10_000_000_000)
        settings[key] = (stamp, setting_value(rng, i))
    return ({b"settings": settings}, 1)


def median_cpu_seconds(statement, number=20, repeat=7):
    """The median CPU time of one run, as the codec's side is taken: wall time would count the other programs of a
    busy machine on Python's side alone."""
    return statistics.median(timeit.repeat(statement, number=number, repeat=repeat, timer=time.process_time)) / number


def codec_times(program):
    out = subprocess.run([program, "--benchmark_filter=BM_(de|en)code$", "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            # CPU time, in the unit the benchmark reports (milliseconds).
            times[run["run_name"]] = run["cpu_time"] / 1000.0
    return times["BM_decode"], times["BM_encode"]


def main():
    tree = settings_tree(5000)
    stream = marshal.dumps(tree)
    loads = median_cpu_seconds(lambda: marshal.loads(stream))
    dumps = median_cpu_seconds(lambda: marshal.dumps(tree))
    print(f"CPython {sys.version.split()[0]} marshal, stream {len(stream)} bytes: "
          f"loads {loads * 1e3:.2f} ms, dumps {dumps * 1e3:.2f} ms (median CPU time)")
    if len(sys.argv) > 1:
        decode, encode = codec_times(sys.argv[1])
        print(f"keelcodec (median CPU time): decode {decode * 1e3:.2f} ms, encode {encode * 1e3:.2f} ms")
        print(f"decode is {loads / decode:.1f}x marshal.loads, encode is {dumps / encode:.1f}x marshal.dumps")


if __name__ == "__main__":
    main()
