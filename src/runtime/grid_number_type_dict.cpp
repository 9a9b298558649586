// The element-type names, filled by the operator registry's start-up
// (startup_numop2), which owns the dictionary.
#include "vexa/grid.hpp"

static NumberTypeDict number_type_dict_rw;
const NumberTypeDict& number_type_dict = number_type_dict_rw;
