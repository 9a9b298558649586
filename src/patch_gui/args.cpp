// args: an abstraction's creation arguments by declared name, with defaults,
// and the init messages that follow them in the abstraction's box.
#include "patch_objects.hpp"

namespace vexa {
// Splits the arguments of the enclosing abstraction at the first comma: the atoms before it go out
// by position, one outlet per declared name, and the groups after it go as messages to the
// abstraction's own inlet. The constructor turns each argument of this box into a spec and makes
// one outlet per spec. A run, started by bang or loadbang, works through a new copy of the
// arguments, sends the outlets from right to left and only then the init messages.
struct ArgSpec {
    t_symbol* name;
    t_symbol* type;      // recorded only
    t_atom2 defaultv;    // A_NULL: no default
};

struct Args : FObject {
    bool noloadbang = false;
    bool noparens = false;
    std::vector<ArgSpec> sargs;

    void constructor(int argc, t_atom2* argv) {
        for (int i = 0; i < argc; i++) {
            const t_atom2& a = argv[i];
            if (a.a_type == A_SYMBOL) {
                sargs.push_back(ArgSpec{a.a_w.w_symbol, gensym("a"), t_atom2()});
            } else if (atom_type(a) == A_LIST) {
                int n = binbuf_getnatom(a.a_w.w_binbuf);
                t_atom* v = binbuf_getvec(a.a_w.w_binbuf);
                // A missing or non-symbol element gives &s_, so a list holding only a name is
                // accepted, with no type and no default.
                auto sym = [&](int k) { return n > k && v[k].a_type == A_SYMBOL ? v[k].a_w.w_symbol : &s_; };
                ArgSpec s{sym(0), sym(1), t_atom2()};
                if (n > 2) static_cast<t_atom&>(s.defaultv) = v[2];
                sargs.push_back(s);
            } else {
                RAISE("expected symbol or nested list");
            }
        }
        // One outlet per spec, so that out[k] exists for each k below nd in run().
        noutlets_set(int(sargs.size()), false);
    }

    void _0_bang() { run(); }
    void _0_loadbang() {
        if (!noloadbang) run();
    }

    void run() {
        t_canvasenvironment* env = canvas_getenv(mom);
        std::vector<t_atom> v;
        // A copy, because the steps below rewrite atoms in place and ce_argv belongs to the
        // environment.
        if (env) v.assign(env->ce_argv, env->ce_argv + env->ce_argc);
        int n = int(v.size());
        if (noparens) {
            // The split below looks for A_COMMA atoms only, so commas that came as plain symbols
            // are converted first.
            for (t_atom& a : v)
                if (a.a_type == A_SYMBOL && a.a_w.w_symbol == s_comma) SETCOMMA(&a);
        } else {
            n = handle_parens(n, v.data());
        }
        // j counts the atoms before the first comma, or all n without one: "1 , foo 2 , 5" gives j
        // = 1.
        int j = 0;
        while (j < n && v[size_t(j)].a_type != A_COMMA) j++;
        t_glist* root = canvas_getrootfor(mom);
        const int nd = int(sargs.size());
        bool rest_served = false;
        static t_symbol* s_rest = gensym("*");
        for (int k = nd - 1; k >= 0; k--) {
            const ArgSpec& s = sargs[size_t(k)];
            if (s.name == s_rest) {
                rest_served = true;
                // With "*" as the second name and j = 4, k is 1 and three atoms go out, from index
                // 1 on. Having none left is no error here.
                if (k < j) out[size_t(k)](j - k, v.data() + k);
                else out[size_t(k)]();
                continue;
            }
            // A given argument wins over the default; with neither, the error is posted, this
            // outlet stays silent and the others still fire.
            const t_atom* value = k < j ? &v[size_t(k)] : s.defaultv.a_type != A_NULL ? &s.defaultv : nullptr;
            if (!value) {
                pd_error(root, "missing argument $%d named \"%s\"", k + 1, s.name->s_name);
                continue;
            }
            if (atom_type(*value) == A_LIST) {
                t_binbuf* b = value->a_w.w_binbuf;
                out[size_t(k)](binbuf_getnatom(b), binbuf_getvec(b));
            } else {
                out[size_t(k)](*value);
            }
        }
        if (j > nd && !rest_served) pd_error(root, "warning: too many args (got %d, want %d)", j, nd);
        // The groups after the first comma go into the abstraction as messages.
        for (int i = j; i < n;) {
            // Steps over the comma, then runs to the next one. In "1 , foo 2 , 5" the first group
            // is b = 2, len = 2, sent as foo with one argument; the second is b = 5, len = 1, sent
            // as a float.
            int b = ++i;
            while (i < n && v[size_t(i)].a_type != A_COMMA) i++;
            t_glist* target_canvas = canvas_with_env(mom);
            t_pd* target = reinterpret_cast<t_pd*>(target_canvas->gl_obj.te_inlet);
            if (!target) RAISE("can't send init-messages, because object has no [inlet]");
            const int len = i - b;
            t_atom* g = v.data() + b;
            if (len == 0) continue;
            if (len == 1 && g[0].a_type == A_FLOAT) pd_float(target, g[0].a_w.w_float);
            else if (g[0].a_type == A_SYMBOL) pd_typedmess(target, g[0].a_w.w_symbol, len - 1, g + 1);
            else pd_typedmess(target, &s_list, len, g);
        }
    }
};
VX_CLASS(Args, FObject, messages) {
    c.constructor<&Args::constructor>();
    c.method<&Args::_0_bang>(0, "bang");
    c.method<&Args::_0_loadbang>(0, "loadbang");
    c.attr<&Args::noloadbang>("noloadbang");
    c.attr<&Args::noparens>("noparens");
    c.install("args", 1, 1);
}
}  // namespace vexa
