#!/usr/bin/env bash
# setup.sh: installs the peers the rows compare with (as root): numpy and
# OpenCV for /usr/bin/python3, tjbench, and the FFTW and libpng files the C
# peers are built with.
set -euo pipefail
apt-get update
apt-get install -y python3-numpy python3-opencv libjpeg-turbo-progs libfftw3-dev libpng-dev util-linux
