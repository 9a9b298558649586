// The shared header of the library: every subsystem includes this.
#pragma once

#include "vexa/base.hpp"
#include "vexa/numop.hpp"
#include "vexa/runtime.hpp"
#include "vexa/grid.hpp"
#include "vexa/bitpacking.hpp"
#include "vexa/stream.hpp"
