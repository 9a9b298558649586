// A plug-in for the documentation tests: loaded instead of vexa, it starts
// the library linked into it and prints what the library's registry holds:
//   vexa-class NAME CLASS HELP   every name objects are made under
//   vexa-unit CLASS UNIT         the start-up unit that installs a class
//   vexa-io CLASS INLETS OUTLETS the counts the class is installed with
//   vexa-method CLASS INLET SEL  every method, the base record's included
//   vexa-attr CLASS NAME         every attribute
#include "vexa/vexa.hpp"
extern "C" {
#include <m_imp.h>
}

namespace {
using namespace vexa;

void print_unit(StartupUnit& u) {
    for (const auto& e : u.classes)
        if (e.fc->name) post("vexa-unit %s %s", e.fc->name->s_name, u.name);
}
}  // namespace

VX_ENTRY void vexa_doc_names_setup() {
    vexa::vexa_setup_main(vexa::vexa_startup_units);
    for (const auto& entry : vexa::fclasses) {
        const vexa::FClass* fc = entry.second;
        if (!fc->bfclass) continue;
        post("vexa-class %s %s %s", entry.first->s_name, fc->name->s_name, class_gethelpname(fc->bfclass));
        if (entry.first != fc->name) continue;
        const char* n = fc->name->s_name;
        post("vexa-io %s %d %d", n, fc->ninlets, fc->noutlets);
        for (const FClass* k = fc; k; k = k->super) {
            for (const auto& m : k->methods) post("vexa-method %s %d %s", n, m.first.inlet, m.first.sel->s_name);
            for (const auto& a : k->attrs) post("vexa-attr %s %s", n, a.first->s_name);
        }
    }
    for (StartupUnit* u : {&unit_grid(), &unit_image(), &unit_messages(), &unit_expr(), &unit_patch_gui(),
                           &unit_formats(), &unit_sdl(), &unit_jpeg(), &unit_png(), &unit_fft(), &unit_opengl()})
        print_unit(*u);
}
