#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module's speed beside the core's: pairs per second of kvadrel.rms on one thread and
on every processor, against one Calculate of the core benchmark; the same from float64 input,
which numpy converts a buffer at a time, with the memory it takes beyond the output; what a
call costs beyond the core: the time of one on no pairs (numpy's ufunc machinery and the GIL);
where= choosing half the elements against the full call and the README's masked-array recipe;
and how long Ctrl-C takes to stop each method and path.

    python_bench.py <kvadrel_core_bench>   (with the module on PYTHONPATH)
"""
import json
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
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


def masked_recipe(a, b):
    """The README's recipe for masked arrays: the shown elements by fancy indexing, into a copy."""
    shown = ~(np.ma.getmaskarray(a) | np.ma.getmaskarray(b))
    result = np.ma.masked_all(shown.shape, dtype=np.longdouble)
    result[shown] = kvadrel.r1(np.broadcast_to(np.ma.getdata(a), shown.shape)[shown],
                               np.broadcast_to(np.ma.getdata(b), shown.shape)[shown])
    return result


def where_costs():
    a = np.linspace(0, 10, 6000)
    half = np.random.default_rng(1).random(a.size) < 0.5
    masked = np.ma.array(a, mask=~half)
    every = best_seconds(lambda: kvadrel.r1(a, 0.3))
    where = best_seconds(lambda: kvadrel.r1(a, 0.3, where=half, out=np.zeros(a.size, np.longdouble)))
    recipe = best_seconds(lambda: masked_recipe(masked, np.ma.array(0.3)))
    return every, where, recipe


def main_thread_ticks():
    with open(f"/proc/self/task/{threading.main_thread().native_id}/stat", encoding="ascii") as file:
        return int(file.read().rsplit(")", 1)[1].split()[11])


def ctrl_c_seconds(call):
    """From SIGINT, sent once the call has computed for a fifth of a second, to KeyboardInterrupt."""
    sent = []

    def send():
        start = main_thread_ticks()
        while main_thread_ticks() - start < 20:
            time.sleep(0.005)
        sent.append(time.perf_counter())
        signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    sender = threading.Thread(target=send)
    sender.start()
    try:
        call()
    except KeyboardInterrupt:
        return time.perf_counter() - sent[0]
    finally:
        sender.join()
    raise RuntimeError("the call ended before Ctrl-C")


def ctrl_c_latencies():
    signal.signal(signal.SIGINT, signal.default_int_handler)
    a = np.linspace(0, 10, 400000)
    scattered = np.random.default_rng(5).random(a.size) < 0.5
    paths = {
        "call": lambda: kvadrel.rms(a.astype(np.longdouble), 0),
        "buffered cast": lambda: kvadrel.rms(a, 0),
        "where=": lambda: kvadrel.r1(a, 0.3, where=scattered, out=np.zeros(a.size, np.longdouble)),
        "at": lambda: kvadrel.r1.at(np.zeros(50, np.longdouble), np.arange(a.size) % 50, a),
        "reduce": lambda: kvadrel.r1.reduce(a.astype(np.longdouble)),
        "accumulate": lambda: kvadrel.r1.accumulate(a),
        "outer": lambda: kvadrel.r1.outer(a[:2000], a[:2000]),
        "np.vectorize": lambda: np.vectorize(kvadrel.r1)(a[:100000], 0.3),
    }
    return {name: max(ctrl_c_seconds(call) for _ in range(3)) for name, call in paths.items()}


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
    every, where, recipe = where_costs()
    print(f"  6000 float64 pairs, r1 on {cores} threads: every element {every:.3f} s; a random half by "
          f"where= {where:.3f} s ({where / every:.2f}x, one thread: numpy calls the loop once per run of "
          f"True values); the same half by the masked-array recipe {recipe:.3f} s ({recipe / every:.2f}x)")
    print("  Ctrl-C to KeyboardInterrupt, the slowest of 3 (the promise is 0.1 s):")
    for name, seconds in ctrl_c_latencies().items():
        print(f"    {name:14s} {seconds * 1000:6.1f} ms")


if __name__ == "__main__":
    main()
