"""The same frames as pipeline.pd, done by numpy: prints label-ms and label-fps lines."""
import time

import numpy as np


def timed(label, frames, step):
    step()  # warm up, as the patch does
    t0 = time.perf_counter()
    for _ in range(frames):
        step()
    ms = (time.perf_counter() - t0) * 1000 / frames
    print("%s-ms: %g" % (label, ms))
    print("%s-fps: %g" % (label, 1000 / ms))


def picture(shape, dtype):
    return np.resize(np.arange(1, 6, dtype=dtype), shape)


a1080 = picture((1080, 1920, 3), np.uint8)
a480 = picture((480, 640, 3), np.uint8)
b1080 = np.empty_like(a1080)
b480 = np.empty_like(a480)


def chain4(a, b):
    np.add(a, 1, out=b)
    np.bitwise_xor(b, 85, out=b)
    np.maximum(b, 10, out=b)
    np.bitwise_and(b, 254, out=b)


rgb = picture((480 * 640, 3), np.int32)
m = np.array([77, -43, 128, 150, -85, -107, 29, 128, -21], dtype=np.int32).reshape(3, 3)
yuv = np.empty_like(rgb)

timed("add_1080p", 200, lambda: np.add(a1080, 1, out=b1080))
timed("chain4_480p", 200, lambda: chain4(a480, b480))
timed("chain4_1080p", 100, lambda: chain4(a1080, b1080))
timed("inner3x3_480p", 200, lambda: np.matmul(rgb, m, out=yuv))
