// A plug-in for the documentation tests: loaded instead of vexa, it starts
// the library linked into it and prints every name the library makes objects
// under, with the help name of the host class that an object made under that
// name belongs to.
#include "vexa/vexa.hpp"
extern "C" {
#include <m_imp.h>
}

VX_ENTRY void vexa_doc_names_setup() {
    vexa::vexa_setup_main(vexa::vexa_startup_units);
    for (const auto& entry : vexa::fclasses) {
        const vexa::FClass* fc = entry.second;
        if (!fc->bfclass) continue;
        post("vexa-class %s %s %s", entry.first->s_name, fc->name->s_name, class_gethelpname(fc->bfclass));
    }
}
