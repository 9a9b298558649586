// printf-style formatting of lists into symbols and into grids of characters.
#include "vexa/vexa.hpp"
#include <sstream>

namespace vexa {
// The format as typed: atoms written one after the other, one blank between.
static std::string join_format(int argc, t_atom2* argv) {
    std::ostringstream os;
    for (int i = 0; i < argc; i++) {
        if (i) os << " ";
        os << argv[i];
    }
    return os.str();
}

struct FormatHolder : FObject {
    std::string format;
    void constructor(int argc, t_atom2* argv) { format = join_format(argc, argv); }
    void _1_list(int argc, t_atom2* argv) { format = join_format(argc, argv); }
    std::string formatted(int argc, t_atom2* argv) const {
        std::ostringstream os;
        pd_oprintf(os, format.c_str(), argc, argv);
        return os.str();
    }
};

struct VXSprintf : FormatHolder {
    void _0_list(int argc, t_atom2* argv) { out[0](gensym(formatted(argc, argv).c_str())); }
};
VX_CLASS(VXSprintf, FObject, messages, VXError) {
    c.constructor<&VXSprintf::constructor>();
    c.method<&VXSprintf::_0_list>(0, "list");
    c.method<&VXSprintf::_1_list>(1, "list");
    c.install("vx/sprintf", 2, 1);
}

struct GridSprintf : FormatHolder {
    NumberTypeE cast = int32_e;
    void _0_list(int argc, t_atom2* argv) {
        std::string text = formatted(argc, argv);
        Dim dim(int(text.size()));
        P<GridOut> o = begin_grid(this, 0, dim, cast);
        // Bytes as unsigned values: a text byte 233 never arrives negative.
        if (!text.empty()) o->send(long(text.size()), reinterpret_cast<uint8*>(&text[0]));
    }
};
VX_CLASS(GridSprintf, FObject, messages, VXSprintf) {
    c.constructor<&GridSprintf::constructor>();
    c.method<&GridSprintf::_0_list>(0, "list");
    c.method<&GridSprintf::_1_list>(1, "list");
    c.attr<&GridSprintf::cast>("cast");
    c.install("#sprintf", 2, 1);
}
}  // namespace vexa
