// Truncating conversions of the grid builders and of conversion on send.
#pragma once

#include "vexa/grid.hpp"
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace vexa {
// The half-open range [lo, hi) of each integer element type.
template <class T> struct Range {
    static constexpr double lo = double(std::numeric_limits<T>::min());
    static constexpr double hi = double(std::numeric_limits<T>::max()) + 1.0;
};

// Truncation toward zero into To; NaN and values whose truncation does not
// fit give the most negative value of To.
template <class To, class From> inline To truncate_to(From x) {
    constexpr To lo = std::numeric_limits<To>::min();
    if constexpr (std::is_floating_point<From>::value) {
        // Written without a branch so that loops of it vectorise.
        double d = double(x);
        bool fits = d > Range<To>::lo - 1.0 && d < Range<To>::hi;
        To t = To(fits ? d : 0.0);
        return fits ? t : lo;
    } else if constexpr (std::is_signed<From>::value) {
        if (int64(x) < int64(lo) || int64(x) > int64(std::numeric_limits<To>::max())) return lo;
    } else {
        if (uint64(x) > uint64(std::numeric_limits<To>::max())) return lo;
    }
    return To(x);
}
}  // namespace vexa
