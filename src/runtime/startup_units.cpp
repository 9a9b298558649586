// The library's start-up units, and the fixed order setup runs them in.
#include "vexa/vexa.hpp"
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace vexa {

// The path from the source folder on, so that errors read the same in every checkout.
static const char* short_path(const char* file) {
    // The first "src/" in the path counts; a path without one is returned whole.
    const char* src = std::strstr(file, "src/");
    return src ? src : file;
}

// Rebuilds the install order from the class each entry names in after, since entries may have been
// registered in any order. All the checks come before the first fclass_install, so a unit that
// fails one raises with none of its classes installed. The prepare hook runs even when the unit
// has no classes.
void StartupUnit::run() {
    if (prepare) prepare();
    if (classes.empty()) return;
    const Entry* first = nullptr;
    std::map<std::string, const Entry*> next;  // by the class each follows
    for (const Entry& e : classes) {
        // A reference, so the assignment at the end of the loop fills the map or first directly.
        // With A first, B after A and C after B, the result is first = A, next[A] = B, next[B] =
        // C. A slot already filled means two entries claim one place.
        const Entry*& slot = e.after ? next[e.after] : first;
        if (slot && e.after)
            RAISE("start-up unit %s: %s (%s) and %s (%s) both follow %s", name, slot->fc->cname,
                  short_path(slot->file), e.fc->cname, short_path(e.file), e.after);
        if (slot)
            RAISE("start-up unit %s: %s (%s) and %s (%s) both come first", name, slot->fc->cname,
                  short_path(slot->file), e.fc->cname, short_path(e.file));
        slot = &e;
    }
    auto in_unit = [&](const char* cname) {
        return std::any_of(classes.begin(), classes.end(),
                           [&](const Entry& e) { return std::strcmp(e.fc->cname, cname) == 0; });
    };
    for (const Entry& e : classes)
        if (e.after && !in_unit(e.after))
            RAISE("start-up unit %s: %s follows %s, which is not in the unit", name, e.fc->cname, e.after);
    if (!first) RAISE("start-up unit %s: no class comes first", name);
    std::vector<const Entry*> order;
    // The size bound ends the walk even if a repeated class name would lead it round again.
    for (const Entry* e = first; e && order.size() < classes.size();) {
        order.push_back(e);
        auto it = next.find(e->fc->cname);
        e = it == next.end() ? nullptr : it->second;
    }
    // Each after is known to be in the unit by now, so an entry the walk missed hangs on a loop:
    // with A first, B after C and C after B, only A is reached and B is reported.
    if (order.size() < classes.size())
        for (const Entry& e : classes)
            if (std::find(order.begin(), order.end(), &e) == order.end())
                RAISE("start-up unit %s: %s is in a loop of classes that follow each other", name, e.fc->cname);
    auto installed = [](const FClass* fc) {
        return std::find(fclasses_installed.begin(), fclasses_installed.end(), fc) != fclasses_installed.end();
    };
    // A superclass must be installed by an earlier unit or stand earlier in this order; standing
    // later in the same unit is an error.
    for (size_t i = 0; i < order.size(); i++) {
        const FClass* super = order[i]->super;
        bool before = super == nullptr || installed(super);
        for (size_t j = 0; j < i && !before; j++) before = order[j]->fc == super;
        if (!before)
            RAISE("start-up unit %s: %s derives from %s, which no unit installs before it", name,
                  order[i]->fc->cname, super->cname);
    }
    for (const Entry* e : order) fclass_install(e->fc, e->super);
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
