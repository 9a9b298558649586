// What a patch can ask about the library, its classes and the host.
#include "vexa/vexa.hpp"
#include <cstdio>

namespace vexa {
// The host's version text, a pointer in its data ("Pd-0.53.1 ..."); weak,
// since a host may not export it.
extern "C" const char* pd_version __attribute__((weak));

#if defined(_WIN32)
static const char* const os_name = "win32";
#elif defined(__APPLE__)
static const char* const os_name = "darwin";
#elif defined(__linux__)
static const char* const os_name = "linux";
#else
static const char* const os_name = "unix";
#endif

struct VexaClass : FObject {
    void answer(const char* item, int argc, t_atom* argv) { out[0](gensym(item), argc, argv); }
    void version() {
        t_atom a[3];
        SETFLOAT(&a[0], VEXA_VERSION_MAJOR);
        SETFLOAT(&a[1], VEXA_VERSION_MINOR);
        SETFLOAT(&a[2], VEXA_VERSION_PATCH);
        answer("version", 3, a);
    }
    void folder() {
        t_atom a;
        SETSYMBOL(&a, vexa_folder ? vexa_folder : &s_);
        answer("folder", 1, &a);
    }
    void os() {
        t_atom a;
        SETSYMBOL(&a, gensym(os_name));
        answer("os", 1, &a);
    }
    void host_version() {
        int v[3] = {0, 43, -1};
        if (&pd_version && pd_version) {
            // What the version text does not give comes from the host itself.
            sys_getversion(&v[0], &v[1], &v[2]);
            std::sscanf(pd_version, "Pd version %d.%d-%d", &v[0], &v[1], &v[2]);
        }
        t_atom a[3];
        for (int i = 0; i < 3; i++) SETFLOAT(&a[i], t_float(v[i]));
        answer("pd_version", 3, a);
    }
    void _0_get(t_symbol* s) {
        static const struct { const char* name; void (VexaClass::*answer)(); } items[] = {
            {"version", &VexaClass::version},
            {"folder", &VexaClass::folder},
            {"os", &VexaClass::os},
            {"pd_version", &VexaClass::host_version},
        };
        if (!s) {
            for (const auto& i : items) (this->*i.answer)();
            return;
        }
        for (const auto& i : items)
            if (s == gensym(i.name)) return (this->*i.answer)();
        RAISE("unknown attr '%s'", s->s_name);
    }
};
VX_CLASS(VexaClass, FObject, messages, InvTimes) {
    c.method<&VexaClass::_0_get>(0, "get", (t_symbol*)nullptr);
    c.install("vexa", 1, 1);
}

// Describes the record of a library class, as the runtime holds it.
struct VXClassInfo : FObject {
    void say(const char* what, t_atom2 a) { out[0](gensym(what), 1, &a); }
    void _0_symbol(t_symbol* s) {
        auto it = fclasses.find(s);
        if (it == fclasses.end()) return out[0]();
        const FClass* fc = it->second;
        say("name", t_atom2(A_SYMBOL, fc->name));
        say("flags", t_atom2(A_FLOAT, float(fc->flags)));
        say("inlets", t_atom2(A_FLOAT, float(fc->ninlets)));
        say("outlets", t_atom2(A_FLOAT, float(fc->noutlets)));
        static t_symbol* s_method = gensym("method");
        for (const auto& m : fc->methods) {
            t_atom a[2];
            SETFLOAT(&a[0], t_float(m.first.inlet));
            SETSYMBOL(&a[1], m.first.sel);
            out[0](s_method, 2, a);
        }
        for (const auto& a : fc->attrs) say("attr", t_atom2(A_SYMBOL, a.first));
    }
};
VX_CLASS(VXClassInfo, FObject, messages, PropertyBang) {
    c.method<&VXClassInfo::_0_symbol>(0, "symbol");
    c.install("vx/class_info", 1, 1);
}

// Whether the host can make an object under a name, whoever defines it.
struct ClassExists : FObject {
    void _0_symbol(t_symbol* s) { out[0](zgetfn(&pd_objectmaker, s) ? 1 : 0); }
};
VX_CLASS(ClassExists, FObject, messages, Receives) {
    c.method<&ClassExists::_0_symbol>(0, "symbol");
    c.install("class_exists", 1, 1);
}
}  // namespace vexa
