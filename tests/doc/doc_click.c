/* A plug-in for the documentation tests, loaded beside vexa: it clicks boxes
   of an open patch as a user in run mode would, and lists its boxes.
   Messages to the receive name vexa-doc:
     boxes CANVAS    one line per box of CANVAS (pd-NAME.pd):
                     "vexa-box INDEX KIND X Y INLETS OUTLETS CLASS TEXT"
     click CANVAS I  what a click on message box I does (message_click sends
                     the box a float 0), or on the [bng] or [hsl] I
     clickin CANVAS I J  the same for box J of the subpatch or abstraction I
     canvases        one line per patch window open:
                     "vexa-canvas NAME FOLDER"
     quit MS         "pd quit" after MS milliseconds of logical time, so that
                     what a click starts has time to happen
     at MS RECEIVER SELECTOR ARGS...  that message to RECEIVER after MS
                     milliseconds of logical time (a run of clicks in turn) */
#include <m_pd.h>
#include <g_canvas.h>
#include <m_imp.h>

static t_canvas* find_canvas(t_symbol* s) {
    t_canvas* c = (t_canvas*)pd_findbyclass(s, canvas_class);
    if (!c) pd_error(0, "vexa-doc: no canvas %s", s->s_name);
    return c;
}

static const char* kind_of(t_object* ob) {
    if (!ob) return "other";
    switch (ob->te_type) {
    case T_TEXT: return "text";
    case T_OBJECT: return "obj";
    case T_MESSAGE: return "msg";
    case T_ATOM: return "atom";
    }
    return "other";
}

static void doc_boxes(void* dummy, t_symbol* s) {
    t_canvas* c = find_canvas(s);
    t_gobj* g;
    int i = 0;
    (void)dummy;
    if (!c) return;
    for (g = c->gl_list; g; g = g->g_next, i++) {
        t_object* ob = pd_checkobject(&g->g_pd);
        char* buf = 0;
        int len = 0;
        if (ob && ob->te_binbuf) binbuf_gettext(ob->te_binbuf, &buf, &len);
        post("vexa-box %d %s %d %d %d %d %s %.*s", i, kind_of(ob), ob ? ob->te_xpix : 0, ob ? ob->te_ypix : 0,
             ob ? obj_ninlets(ob) : 0, ob ? obj_noutlets(ob) : 0, pd_class(&g->g_pd)->c_name->s_name, len,
             buf ? buf : "");
        if (buf) freebytes(buf, (size_t)len);
    }
}

static void click_in(t_canvas* c, int n) {
    t_gobj* g;
    int i = 0;
    for (g = c->gl_list; g; g = g->g_next, i++) {
        t_object* ob;
        if (i != n) continue;
        ob = pd_checkobject(&g->g_pd);
        if (ob && ob->te_type == T_MESSAGE)
            pd_float(&g->g_pd, 0);
        else if (pd_class(&g->g_pd)->c_name == gensym("bng"))
            pd_bang(&g->g_pd); /* a click on a [bng] bangs its outlet */
        else if (pd_class(&g->g_pd)->c_name == gensym("hsl"))
            pd_float(&g->g_pd, 0); /* a click on a slider sends where it is */
        else
            pd_error(0, "vexa-doc: box %d is no message box or bng", i);
        return;
    }
    pd_error(0, "vexa-doc: no box %d", n);
}

static void doc_click(void* dummy, t_symbol* s, t_floatarg f) {
    t_canvas* c = find_canvas(s);
    (void)dummy;
    if (c) click_in(c, (int)f);
}

/* a click on box J inside box I, a subpatch or an abstraction (a graph on
   its parent passes the click on) */
static void doc_clickin(void* dummy, t_symbol* s, t_floatarg fi, t_floatarg fj) {
    t_canvas* c = find_canvas(s);
    t_gobj* g;
    int i = 0;
    (void)dummy;
    if (!c) return;
    for (g = c->gl_list; g && i < (int)fi; g = g->g_next) i++;
    if (!g || pd_class(&g->g_pd) != canvas_class) {
        pd_error(0, "vexa-doc: box %d is no subpatch", (int)fi);
        return;
    }
    click_in((t_canvas*)g, (int)fj);
}

/* every patch window open, "vexa-canvas NAME DIR" */
static void doc_canvases(void* dummy) {
    t_canvas* c;
    (void)dummy;
    for (c = pd_getcanvaslist(); c; c = c->gl_next)
        post("vexa-canvas %s %s", c->gl_name->s_name, canvas_getdir(c)->s_name);
}

/* One message to send later. Never freed: the test's process ends soon. */
typedef struct {
    t_clock* clock;
    t_binbuf* msg;
} t_later;

static void later_send(t_later* l) {
    int n = binbuf_getnatom(l->msg);
    t_atom* v = binbuf_getvec(l->msg);
    t_symbol* to = atom_getsymbol(v);
    if (n < 2 || v[1].a_type != A_SYMBOL)
        pd_error(0, "vexa-doc: at: no selector");
    else if (!to->s_thing)
        pd_error(0, "vexa-doc: at: nothing named %s", to->s_name);
    else
        typedmess(to->s_thing, v[1].a_w.w_symbol, n - 2, v + 2);
}

static void doc_at(void* dummy, t_symbol* s, int argc, t_atom* argv) {
    t_later* l;
    (void)dummy;
    (void)s;
    if (argc < 3 || argv[0].a_type != A_FLOAT || argv[1].a_type != A_SYMBOL) {
        pd_error(0, "vexa-doc: at MS RECEIVER SELECTOR ARGS...");
        return;
    }
    l = (t_later*)getbytes(sizeof(t_later));
    l->msg = binbuf_new();
    binbuf_add(l->msg, argc - 1, argv + 1);
    l->clock = clock_new(l, (t_method)later_send);
    clock_delay(l->clock, argv[0].a_w.w_float);
}

static t_clock* quit_clock;

static void doc_quit_now(void* dummy) {
    (void)dummy;
    pd_typedmess(gensym("pd")->s_thing, gensym("quit"), 0, 0);
}

static void doc_quit(void* dummy, t_floatarg ms) {
    (void)dummy;
    if (!quit_clock) quit_clock = clock_new(0, (t_method)doc_quit_now);
    clock_delay(quit_clock, ms);
}

__attribute__((visibility("default"))) void vexa_doc_click_setup(void) {
    t_class* doc = class_new(gensym("vexa-doc"), 0, 0, sizeof(t_pd), CLASS_PD, A_NULL);
    class_addmethod(doc, (t_method)doc_boxes, gensym("boxes"), A_SYMBOL, A_NULL);
    class_addmethod(doc, (t_method)doc_click, gensym("click"), A_SYMBOL, A_FLOAT, A_NULL);
    class_addmethod(doc, (t_method)doc_clickin, gensym("clickin"), A_SYMBOL, A_FLOAT, A_FLOAT, A_NULL);
    class_addmethod(doc, (t_method)doc_canvases, gensym("canvases"), A_NULL);
    class_addmethod(doc, (t_method)doc_quit, gensym("quit"), A_FLOAT, A_NULL);
    class_addmethod(doc, (t_method)doc_at, gensym("at"), A_GIMME, A_NULL);
    pd_bind(pd_new(doc), gensym("vexa-doc"));
}
