// The library's start-up units, and the fixed order setup runs them in.
#include "vexa/vexa.hpp"
#include <algorithm>

namespace vexa {

void StartupUnit::run() {
    if (prepare) prepare();
    std::vector<Entry> order = classes;
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
    for (size_t i = 1; i < order.size(); i++)
        if (order[i].position == order[i - 1].position)
            RAISE("start-up unit %s: two classes at position %d", name, order[i].position);
    for (const Entry& e : order) fclass_install(e.fc, e.super);
}

// Operators first (classes look them up), then the base record, then the
// classes of each unit.
#define VX_RUN_UNIT(name) [] { unit_##name().run(); },
const std::vector<void (*)()> vexa_startup_units = {
    [] { unit_operators().run(); },
    startup_fobject,
    VX_CLASS_UNITS(VX_RUN_UNIT)
};

}  // namespace vexa
