// Every operator's functor: the element function and the neutral and absorbent
// queries, one class template per operator.
#pragma once

#include "numop/arith.hpp"
#include "numop/bits.hpp"
#include "numop/order.hpp"
#include "numop/clip.hpp"
#include "numop/transc.hpp"
#include "numop/cx.hpp"
#include "numop/unary.hpp"
