"""What the Python peers share: the frame timing of frames.pd and its pictures."""
import os
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")
import numpy as np  # noqa: E402


def timed(row, frames, step):
    """Runs step once to warm up, then frames times; prints row-ms per frame."""
    step()
    t0 = time.perf_counter()
    for _ in range(frames):
        step()
    print("%s-ms: %g" % (row, (time.perf_counter() - t0) * 1000 / frames))


def picture(shape, dtype):
    """The picture the patches make: 1 2 3 4 5 repeated, as [#redim] does."""
    return np.resize(np.arange(1, 6, dtype=dtype), shape)


def cv2_one_thread():
    import cv2
    cv2.setNumThreads(1)
    return cv2
