// Grid test classes: a source with chosen packet sizes and element types,
// sinks with chosen chunk sizes and element types that log what their
// handler sees, a pass-through, and a grid attribute.
//
//   [vxtest/gsrc]            outtype T, datatype T, packets n..., values v...,
//                            count n (elements to give; -1: as announced);
//                            "send d0 d1 ..." announces on its outlet and
//                            gives the elements; "local ..." does the same
//                            through the sender the method keeps;
//                            "partial k d0 d1 ..." gives only k and keeps the
//                            sender, "more k" gives k more through it;
//                            "throw k d0 ..." gives k and fails; "drop" lets
//                            go of the kept sender.
//   [vxtest/gsink L [k]]     all four types; set_chunk(k) when k is given;
//   [vxtest/gsink_i L [k]]   int32 only; [vxtest/gsink_b L [k]] uint8 only.
//                            "fail begin|data|end" makes its handler throw.
//   [vxtest/gpass]           sends each grid it gets on, packet by packet;
//                            "late_check 1" makes its begin fail after begin_out.
//   [vxtest/gdrop]           the same in half packets, letting go of its
//                            grid between the halves.
//   [vxtest/gattr]           a P<Grid> attribute "g".
//   [vxtest/gloop]           a [vxtest/gsrc] with an int32 grid inlet that
//                            logs "loop n" for each handler call.
//   [vxtest/gouts]           a [vxtest/gsrc] that also passes on what its
//                            grid inlet gets; "outlets n" sets its outlet
//                            count, as its handler does at each data call
//                            with "at_data n".
#pragma once

#include "host_test.hpp"

namespace vxtest {

// One line per handler call of every sink: "L begin Dim[2,3] int32",
// "L data 3@0: 1 2 3" (values listed up to 8, else first..last), "L end 6".
extern std::vector<std::string> grid_log;

// The lines of grid_log that begin with "L data", as their sizes.
std::vector<long> data_sizes(const std::string& label);

}  // namespace vxtest
