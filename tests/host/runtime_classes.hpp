// Small classes that exercise the runtime: creation, dispatch, attributes.
#pragma once

#include "host_test.hpp"

namespace vxtest {

// What the test classes' methods were called with, in order.
extern std::vector<std::string> calls;

// Atoms as "text|text|...", so that nested lists and plain symbols differ.
std::string joined(int argc, t_atom2* argv);

}  // namespace vxtest
