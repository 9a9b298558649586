// Float arithmetic with the stored operand on the other side: b - x, b / x,
// and x wrapped into the period b.
#include "vexa/vexa.hpp"
#include <cmath>

namespace vexa {
// The cold right inlet and the creation argument both set b.
struct StoredOperand : FObject {
    float32 b = 1;
    void constructor(float32 v) { b = v; }
    void _1_float(float32 v) { b = v; }
};

struct InvPlus : StoredOperand {
    void _0_float(float32 x) { out[0](float32(b - x)); }
};

// No test for 0: the floating-point infinity (or NaN for 0 / 0) is the answer.
struct InvTimes : StoredOperand {
    void _0_float(float32 x) { out[0](float32(b / x)); }
};

// Floored modulo in double precision, so that the quotient's rounding does not
// push the result outside [0, b).
struct VXWrap : StoredOperand {
    void _0_float(float32 x) {
        double p = b;
        out[0](float32(double(x) - p * std::floor(double(x) / p)));
    }
};

template <class C> static void declare_stored_operand(vx::ClassDecl<C>& c, const char* name, const char* help) {
    c.template constructor<&StoredOperand::constructor>(1.f);
    c.template method<&C::_0_float>(0, "float");
    c.template method<&StoredOperand::_1_float>(1, "float");
    c.install(name, 2, 1);
    if (help) class_sethelpsymbol(c.fc->bfclass, gensym(help));
}

VX_CLASS(InvPlus, FObject, messages, VXWrap) { declare_stored_operand(c, "inv+", "inv0x2b"); }
VX_CLASS(InvTimes, FObject, messages, InvPlus) { declare_stored_operand(c, "inv*", "inv0x2a"); }
VX_CLASS(VXWrap, FObject, messages, VXSysGui) { declare_stored_operand(c, "vx/wrap", nullptr); }
}  // namespace vexa
