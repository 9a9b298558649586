// setargs edits the text of its abstraction's box in the parent, as the patch
// file will save it, makes the result the abstraction's live arguments, and
// refreshes the box and the window title.
#include "patch_objects.hpp"

namespace vexa {
// A nested list lives only as long as its sender keeps it: neither the box
// text nor the host's argument array may hold one past the message.
static void refuse_lists(int argc, const t_atom2* argv) {
    for (int i = 0; i < argc; i++)
        if (atom_type(argv[i]) == A_LIST) RAISE("can't keep a nested list");
}

struct VXSetArgs : FObject {
    t_glist* canvas = nullptr;
    bool evaluating = false;  // the box text is being evaluated into the arguments
    bool* deleted = nullptr;  // set while evaluating: the text may delete this object

    void constructor() { canvas = canvas_getrootfor(mom); }
    ~VXSetArgs() {
        if (deleted) *deleted = true;
        sys_unqueuegui(bself);
    }

    t_binbuf* box() const {
        if (!canvas->gl_obj.te_binbuf) RAISE("no parent for canvas containing [setargs]");
        return canvas->gl_obj.te_binbuf;
    }

    void _0_set(int argc, t_atom2* argv) {
        t_binbuf* b = box();
        refuse_lists(argc, argv);
        binbuf_clear(b);
        binbuf_add(b, argc, argv);
        refresh();
    }
    void _0_add(int argc, t_atom2* argv) {
        t_binbuf* b = box();
        refuse_lists(argc, argv);
        binbuf_add(b, argc, argv);
        binbuf_addsemi(b);
        refresh();
    }
    void _0_add2(int argc, t_atom2* argv) {
        t_binbuf* b = box();
        refuse_lists(argc, argv);
        binbuf_add(b, argc, argv);
        refresh();
    }
    void _0_addsemi(int, t_atom2*) {
        binbuf_addsemi(box());
        refresh();
    }
    void _0_addcomma(int, t_atom2*) {
        t_atom a;
        SETCOMMA(&a);
        binbuf_add(box(), 1, &a);
        refresh();
    }
    void _0_adddollar(float f) {
        t_binbuf* b = box();
        // Truncated in double and capped: $n of any float, NaN too, stays a valid int.
        const double d = std::trunc(double(f));
        t_atom a;
        SETDOLLAR(&a, !(d > 0) ? 0 : int(std::min(d, 2147483647.0)));
        binbuf_add(b, 1, &a);
        refresh();
    }
    void _0_adddollsym(t_symbol* s) {
        t_binbuf* b = box();
        t_atom a;
        SETDOLLSYM(&a, symprintf("$%s", s->s_name));
        binbuf_add(b, 1, &a);
        refresh();
    }
    void _0_adddollsym2(t_symbol* text, t_symbol* subst) {
        t_binbuf* b = box();
        if (std::strlen(subst->s_name) != 1) RAISE("substitution character must have a single letter");
        std::string t = text->s_name;
        for (char& c : t)
            if (c == subst->s_name[0]) c = '$';
        t_atom a;
        SETDOLLSYM(&a, gensym(t.c_str()));
        binbuf_add(b, 1, &a);
        refresh();
    }
    void _0_args(int argc, t_atom2* argv) {
        t_canvasenvironment* env = canvas_getenv(canvas);
        if (!env) RAISE("no canvas environment for canvas containing [setargs]");
        refuse_lists(argc, argv);
        // The host releases this array with freebytes: allocate it the same way.
        t_atom* v = static_cast<t_atom*>(getbytes(sizeof(t_atom) * size_t(argc)));
        for (int i = 0; i < argc; i++) {
            v[i] = argv[i];
            if (v[i].a_type == A_COMMA) SETSYMBOL(&v[i], s_comma);
            else if (v[i].a_type == A_SEMI) SETSYMBOL(&v[i], s_semi);
        }
        if (env->ce_argv) freebytes(env->ce_argv, sizeof(t_atom) * size_t(env->ce_argc));
        env->ce_argv = v;
        env->ce_argc = argc;
    }
    void _0_dirty(bool on) {
        if (!canvas->gl_owner) RAISE("missing canvas");
        t_atom a;
        SETFLOAT(&a, on ? 1 : 0);
        static t_symbol* s_dirty = gensym("dirty");
        pd_typedmess(&canvas->gl_owner->gl_pd, s_dirty, 1, &a);
    }

    // Evaluates "args" and the box's arguments with the parent's $1 $2 ...,
    // which reaches _0_args, then queues the redraw. A comma in the box text
    // sends the rest to this object too: an edit made that way is kept but
    // not evaluated again, or a box text that edits itself would never end.
    void refresh() {
        t_binbuf* b = box();
        if (evaluating) return;
        t_canvasenvironment* penv = canvas->gl_owner ? canvas_getenv(canvas->gl_owner) : nullptr;
        if (!penv) RAISE("no canvas environment for canvas containing abstraction that [setargs] is in");
        // The atoms go in as they are, dollars included, for the evaluation
        // to fill them in.
        t_binbuf* msg = binbuf_new();
        t_atom head;
        static t_symbol* s_args = gensym("args");
        SETSYMBOL(&head, s_args);
        binbuf_add(msg, 1, &head);
        if (binbuf_getnatom(b) > 1) binbuf_add(msg, binbuf_getnatom(b) - 1, binbuf_getvec(b) + 1);
        // After a semicolon the text reaches any receiver, which may delete
        // this object and its abstraction: nothing of them is read afterwards.
        t_pd* current = &canvas->gl_pd;
        bool gone = false;
        deleted = &gone;
        pd_pushsym(current);
        evaluating = true;
        // The parent's arguments as they are now: a receiver may replace them.
        std::vector<t_atom> pargs(penv->ce_argv, penv->ce_argv + penv->ce_argc);
        binbuf_eval(msg, &bself->te.ob_pd, int(pargs.size()), pargs.data());
        pd_popsym(current);
        binbuf_free(msg);
        if (gone) return;
        deleted = nullptr;
        evaluating = false;
        sys_queuegui(bself, mom, redraw);
    }

    static void redraw(t_gobj* client, t_glist*) {
        object_entry(reinterpret_cast<BFObject*>(client), "redraw",
                     [](FObject* self) { static_cast<VXSetArgs*>(self)->draw(); });
    }
    void draw() {
        t_glist* c = canvas;
        if (c->gl_owner) glist_retext(c->gl_owner, &c->gl_obj);
        if (!glist_isvisible(c)) return;
        std::string text;
        if (t_canvasenvironment* env = canvas_getenv(c); env && env->ce_argc) {
            text = " (";
            for (int i = 0; i < env->ce_argc; i++) {
                if (text.size() > 495) break;
                char buf[500];
                atom_string(&env->ce_argv[i], buf, sizeof buf);
                if (i) text += ' ';
                text += buf;
            }
            text += ")";
        }
        // The title is one Tcl word whatever the names hold.
        std::string title = std::string(c->gl_name ? c->gl_name->s_name : "") + (c->gl_dirty ? '*' : ' ') + text +
                            " - " + canvas_getdir(c)->s_name;
        sys_vgui("wm title .x%lx %s\n", tk_addr(c), tcl_escape(title).c_str());
    }
};
VX_CLASS(VXSetArgs, FObject, messages, Args) {
    c.constructor<&VXSetArgs::constructor>();
    c.method<&VXSetArgs::_0_set>(0, "set");
    c.method<&VXSetArgs::_0_add>(0, "add");
    c.method<&VXSetArgs::_0_add2>(0, "add2");
    c.method<&VXSetArgs::_0_addsemi>(0, "addsemi");
    c.method<&VXSetArgs::_0_addcomma>(0, "addcomma");
    c.method<&VXSetArgs::_0_adddollar>(0, "adddollar");
    c.method<&VXSetArgs::_0_adddollsym>(0, "adddollsym");
    c.method<&VXSetArgs::_0_adddollsym2>(0, "adddollsym2");
    c.method<&VXSetArgs::_0_args>(0, "args");
    c.method<&VXSetArgs::_0_dirty>(0, "dirty", true);
    c.install("setargs", 1, 0);
}
}  // namespace vexa
