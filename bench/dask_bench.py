#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A grid of kvadrel.rms as a Dask graph on a distributed.LocalCluster: pairs per second on one
worker process and on N (one thread each, and one kvadrel thread each), beside the module's own N
threads in one process. The goal is a cluster of N at 0.8 x N of one worker or better.

    dask_bench.py [N]   (with the module on PYTHONPATH; N defaults to the processors we may use)
"""
import logging
import sys
import time

import dask.array as da
import numpy as np
from distributed import Client, LocalCluster

import kvadrel

PAIRS_PER_WORKER = 8000  # some three seconds of the legacy rule per worker
CHUNKS_PER_WORKER = 8  # small enough tasks that a slower worker does fewer


def grid(workers, pairs_per_worker, beta):
    pairs = pairs_per_worker * workers
    alpha = da.linspace(0, 10, pairs, chunks=pairs // (CHUNKS_PER_WORKER * workers), dtype=np.longdouble)
    return da.apply_gufunc(kvadrel.rms, "(),()->(),()", alpha, kvadrel.parse_number(beta),
                           output_dtypes=(np.longdouble, np.longdouble)), pairs


def on_cluster(workers):
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      silence_logs=logging.ERROR) as cluster, Client(cluster) as client:
        client.run(kvadrel.set_threads, 1)
        # Warm: the imports and first tasks. A graph of its own, whose results the cluster may still
        # hold when the measured one starts.
        client.compute(list(grid(workers, 40, "0.2")[0]), sync=True)
        (r1, r2), pairs = grid(workers, PAIRS_PER_WORKER, "0.3")
        start = time.perf_counter()
        client.compute([r1, r2], sync=True)
        return pairs / (time.perf_counter() - start)


def main():
    workers = int(sys.argv[1]) if len(sys.argv) > 1 else kvadrel.get_threads()
    one = on_cluster(1)
    many = on_cluster(workers)
    alpha = np.linspace(0, 10, PAIRS_PER_WORKER * workers, dtype=np.longdouble)
    with kvadrel.threads(workers):
        start = time.perf_counter()
        kvadrel.rms(alpha, kvadrel.parse_number("0.3"))
        threads = alpha.size / (time.perf_counter() - start)
    print(f"\nkvadrel.rms on Dask's LocalCluster, one thread per worker process, {workers} processors:")
    print(f"  1 worker                   {one:8.0f} pairs/s")
    print(f"  {workers:2d} workers                 {many:8.0f} pairs/s  ({many / one:.2f}x; the goal is "
          f"{0.8 * workers:.1f}x or more)")
    print(f"  the module's {workers:2d} threads     {threads:8.0f} pairs/s  ({threads / one:.2f}x), one process")


if __name__ == "__main__":
    main()
