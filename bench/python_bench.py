#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module's speed beside the core's: pairs per second of kvadrel.rms on one thread and
on every processor, against one Calculate of the core benchmark; the same from float64 input,
which numpy converts a buffer at a time, with the memory it takes beyond the output; and what a
call costs beyond the core: the time of one on no pairs (numpy's ufunc machinery and the GIL).

    python_bench.py <kvadrel_core_bench>   (with the module on PYTHONPATH)
"""
import json
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np

import kvadrel


def core_seconds_per_pair(bench):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([bench, "--benchmark_filter=^BM_RunCalculation$", "--benchmark_min_time=0.5",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = json.load(out)["benchmarks"][0]
    return result["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[result["time_unit"]]


def best_seconds(call, runs=3):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    cores = kvadrel.get_threads()
    core = core_seconds_per_pair(sys.argv[1])
    one = np.linspace(0, 10, 2000, dtype=np.longdouble)
    every = np.linspace(0, 10, 2000 * cores, dtype=np.longdouble)
    with kvadrel.threads(1):
        one_s = best_seconds(lambda: kvadrel.rms(one, 0.3))
    every_s = best_seconds(lambda: kvadrel.rms(every, 0.3))
    doubles = np.linspace(0, 10, 2000 * cores)
    doubles_s = best_seconds(lambda: kvadrel.rms(doubles, 0.3))
    # Memory: 10^7 float64 pairs of the cheap exact ufunc, against its two outputs alone.
    many = np.ones(10**7)
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    outputs = kvadrel.rms_exact(many, 0.0)
    beyond = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024 - before - sum(o.nbytes for o in outputs)
    calls = 3000
    alpha, beta = np.array([], dtype=np.longdouble), kvadrel.parse_number("0")
    call_s = best_seconds(lambda: [kvadrel.rms(alpha, beta) for _ in range(calls)]) / calls

    print(f"\nPython module kvadrel.rms, best of 3 runs, {cores} processors:")
    print(f"  core, one Calculate        {1 / core:8.0f} pairs/s  (RunCalculation, one thread)")
    print(f"  1 thread,  {len(one):6d} pairs  {len(one) / one_s:8.0f} pairs/s  ({core * len(one) / one_s:.2f} of the core's)")
    print(f"  {cores:2d} threads, {len(every):6d} pairs {len(every) / every_s:8.0f} pairs/s  "
          f"(speed-up {one_s / len(one) * len(every) / every_s:.2f}x on {cores} processors)")
    print(f"  the same from float64      {len(doubles) / doubles_s:8.0f} pairs/s  (converted a buffer at a time)")
    print(f"  10^7 float64 pairs, rms_exact: {beyond / 2**20:.0f} MiB beyond the outputs' {sum(o.nbytes for o in outputs) / 2**20:.0f} MiB")
    print(f"  a call on no pairs         {call_s * 1e6:8.1f} us      (what a call costs beyond the core)")


if __name__ == "__main__":
    main()
