#!/usr/bin/env bash
# setup.sh: installs the peers the rows compare with (as root): numpy and
# OpenCV for /usr/bin/python3, tjbench, the FFTW and libpng files the C
# peers are built with, iemmatrix, the host's matrix library, for the rows of
# small grids at message rate and its transposition, and the two video
# libraries of the host, Gem (its pix_ objects run under a window on Xvfb)
# and PDP, for the frame rows.
set -euo pipefail
apt-get update
apt-get install -y python3-numpy python3-opencv libjpeg-turbo-progs libfftw3-dev libpng-dev util-linux \
  pd-iemmatrix gem pd-pdp xvfb
