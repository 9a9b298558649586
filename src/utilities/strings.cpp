// Objects on the bytes of a symbol's text: replace, compare, measure.
#include "vexa/vexa.hpp"

namespace vexa {
// Every occurrence of from, left to right; text that a replacement put in
// is not searched again. An empty from matches nothing (it would match
// everywhere, for ever).
static std::string string_replace(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

struct VXStringReplace : FObject {
    t_symbol* from = &s_;
    t_symbol* to = &s_;
    void constructor(t_symbol* f, t_symbol* t) { from = f; to = t; }
    void _0_symbol(t_symbol* s) { out[0](gensym(string_replace(s->s_name, from->s_name, to->s_name).c_str())); }
};
VX_CLASS(VXStringReplace, FObject, messages, VXObjectBBox) {
    c.constructor<&VXStringReplace::constructor>(&s_, &s_);
    c.method<&VXStringReplace::_0_symbol>(0, "symbol");
    c.install("vx/string_replace", 1, 1);
}

struct VXStringLessThan : FObject {
    t_symbol* than = &s_;
    void constructor(t_symbol* s) { than = s; }
    void _0_symbol(t_symbol* s) { out[0](std::strcmp(s->s_name, than->s_name) < 0 ? 1 : 0); }
    void _1_symbol(t_symbol* s) { than = s; }
};
VX_CLASS(VXStringLessThan, FObject, messages, VXStringReplace) {
    c.constructor<&VXStringLessThan::constructor>(&s_);
    c.method<&VXStringLessThan::_0_symbol>(0, "symbol");
    c.method<&VXStringLessThan::_1_symbol>(1, "symbol");
    c.install("vx/string_<", 2, 1);
    // The name of its help file cannot hold a "<".
    class_sethelpsymbol(c.fc->bfclass, gensym("vx/string_0x3c"));
}

struct VXStringLength : FObject {
    void _0_symbol(t_symbol* s) { out[0](long(std::strlen(s->s_name))); }
};
VX_CLASS(VXStringLength, FObject, messages, VXStringLessThan) {
    c.method<&VXStringLength::_0_symbol>(0, "symbol");
    c.install("vx/string_length", 1, 1);
}
}  // namespace vexa
