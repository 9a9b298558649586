// The element-type names; filled by the operator registry's start-up.
#include "vexa/grid.hpp"

std::map<std::string, NumberType*> number_type_dict;
