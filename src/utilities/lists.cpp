// Small objects on host lists: reverse, flatten, search, index, compare, iterate.
#include "vexa/vexa.hpp"

namespace vexa {
typedef std::vector<t_atom2> Atoms;

static void store(Atoms& r, int argc, t_atom2* argv) { r.assign(argv, argv + argc); }

struct ListReverse : FObject {
    void _0_list(int argc, t_atom2* argv) {
        // argv is the dispatcher's own copy of the message: reversed in place.
        for (int i = 0; i < argc / 2; i++) std::swap(argv[i], argv[argc - 1 - i]);
        out[0](argc, argv);
    }
};
VX_CLASS(ListReverse, FObject, messages, VXAttr) {
    c.method<&ListReverse::_0_list>(0, "list");
    c.install("listreverse", 1, 1);
}

struct ListFlatten : FObject {
    static void traverse(Atoms& contents, int argc, const t_atom* argv) {
        for (int i = 0; i < argc; i++) {
            if (atom_type(argv[i]) == A_LIST) {
                t_binbuf* b = argv[i].a_w.w_binbuf;
                traverse(contents, binbuf_getnatom(b), binbuf_getvec(b));
            } else {
                contents.push_back(static_cast<const t_atom2&>(argv[i]));
            }
        }
    }
    void _0_list(int argc, t_atom2* argv) {
        // A buffer per message: a list that comes back through a patch loop
        // while this one is being sent gets its own.
        Atoms contents;
        traverse(contents, argc, argv);
        out[0](int(contents.size()), contents.data());
    }
};
VX_CLASS(ListFlatten, FObject, messages, ListReverse) {
    c.method<&ListFlatten::_0_list>(0, "list");
    c.install("listflatten", 1, 1);
}

// The classes that keep a list from their arguments and their right inlet.
struct StoredList : FObject {
    Atoms r;
    void constructor(int argc, t_atom2* argv) { store(r, argc, argv); }
    void _1_list(int argc, t_atom2* argv) { store(r, argc, argv); }
};

struct ListFind : StoredList {
    void _0_list(t_atom2 a) {
        for (size_t i = 0; i < r.size(); i++)
            if (r[i] == a) return out[0](int(i));
        out[0](-1);
    }
};
VX_CLASS(ListFind, FObject, messages, ListFlatten) {
    c.constructor<&ListFind::constructor>();
    c.method<&ListFind::_0_list>(0, "list");
    c.method<&ListFind::_1_list>(1, "list");
    c.install("listfind", 2, 1);
}

struct ListRead : StoredList {
    void _0_float(float f) {
        // Positions that no list can have (NaN included) read nothing.
        double i = std::trunc(double(f));
        double n = double(r.size());
        if (i < 0) i += n;
        if (!(i >= 0 && i < n)) return out[0]();
        t_atom2 a = r[size_t(i)];  // the list may change during the send
        out[0](a);
    }
};
VX_CLASS(ListRead, FObject, messages, ListFind) {
    c.constructor<&ListRead::constructor>();
    c.method<&ListRead::_0_float>(0, "float");
    c.method<&ListRead::_1_list>(1, "list");
    c.install("listread", 2, 1);
}

struct ListEqual : StoredList {
    bool equal(int argc, t_atom2* argv) const {
        if (size_t(argc) != r.size()) return false;
        for (int i = 0; i < argc; i++)
            if (!(r[size_t(i)] == argv[i])) return false;
        return true;
    }
    void _0_list(int argc, t_atom2* argv) { out[0](equal(argc, argv) ? 1 : 0); }
};
VX_CLASS(ListEqual, FObject, messages, ClassExists) {
    c.constructor<&ListEqual::constructor>();
    c.method<&ListEqual::_0_list>(0, "list");
    c.method<&ListEqual::_1_list>(1, "list");
    c.install("list.==", 2, 1);
}

struct ForEach : FObject {
    void _0_list(int argc, t_atom2* argv) {
        for (int i = 0; i < argc; i++) out[0](argv[i]);
    }
};
VX_CLASS(ForEach, FObject, messages, GridSprintf) {
    c.method<&ForEach::_0_list>(0, "list");
    c.install("foreach", 1, 1);
}
}  // namespace vexa
