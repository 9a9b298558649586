#!/usr/bin/python3
"""Writes the files the rows read into the current folder: picture.png, a
1080x1920 colour picture with smooth areas, edges and some noise, so that its
compression is neither trivial nor hopeless."""
import numpy as np
import cv2

rows, cols = 1080, 1920
y, x = np.mgrid[0:rows, 0:cols].astype(np.float32)
r = 128 + 100 * np.sin(x / 97.0) * np.cos(y / 61.0)
g = 255 * x / cols
b = 128 + 120 * np.sin((x + y) / 150.0)
pic = np.dstack([b, g, r])
cv2.circle(pic, (600, 500), 300, (30, 200, 90), -1)
cv2.rectangle(pic, (1200, 100), (1700, 900), (220, 40, 40), -1)
noise = np.random.default_rng(12).normal(0, 4, pic.shape)
pic = np.clip(pic + noise, 0, 255).astype(np.uint8)
cv2.imwrite("picture.png", pic)
