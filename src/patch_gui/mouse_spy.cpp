// vx/mouse_spy and its proxy: the canvas's pointer and key messages as
// position, keypress and keyrelease with a flags word of held buttons.
#include "patch_gui/mouse_spy.hpp"
#include <cmath>
#include <sstream>

namespace vexa {
// Both stay null until spy_symbols runs in a class set-up. They are compared by address, which
// works because gensym gives one symbol per name.
t_symbol *s_default, *s_empty;

// Key names by key code; unnamed codes are null.
static t_symbol* keyboard[128];

// Each list names consecutive codes from its start, so 33 is exclam. Order matters where lists
// overlap: the one at 91 runs through 97, and the later letters list then makes 97 a. Codes 65 and
// 97 therefore both read a, and 123 to 126 stay null.
static void fill_keyboard() {
    static const struct {
        int start;
        const char* words;
    } lists[] = {
        {8, "BackSpace Tab"},
        {13, "Return"},
        {19, "Pause"},
        {27, "Escape"},
        {32, "space exclam quotedbl numbersign dollar percent ampersand apostrophe"},
        {40, "parenleft parenright asterisk plus comma minus period slash"},
        {48, "D0 D1 D2 D3 D4 D5 D6 D7 D8 D9"},
        {58, "colon semicolon less equal greater question at"},
        {91, "bracketleft backslash bracketright asciicircum underscore grave quoteleft"},
        {65, "a b c d e f g h i j k l m n o p q r s t u v w x y z"},
        {97, "a b c d e f g h i j k l m n o p q r s t u v w x y z"},
        {127, "Delete"},
    };
    for (auto& l : lists) {
        std::istringstream words(l.words);
        int code = l.start;
        for (std::string w; words >> w && code < 128; code++) keyboard[code] = gensym(w.c_str());
    }
}

// The class is checked as well as the newest object, because callers cast self to a concrete type.
// The caller owns the result.
BFObject* make_inner_object(const char* name, int argc, t_atom* argv) {
    t_symbol* s = gensym(name);
    t_pd* before = pd_newest();
    pd_typedmess(&pd_objectmaker, s, argc, argv);
    t_pd* made = pd_newest();
    auto it = fclasses.find(s);
    // The host does not clear its newest object: an unchanged one means none was made.
    if (!made || made == before || it == fclasses.end() || pd_class(made) != it->second->bfclass) return nullptr;
    return reinterpret_cast<BFObject*>(made);
}

// ---------------------------------------------------------------- proxy

void MouseSpyProxy::constructor(t_symbol* name) { rebind(name == s_empty ? nullptr : name); }

MouseSpyProxy::~MouseSpyProxy() noexcept(false) {
    rebind(nullptr);
    if (clock) clock_free(clock);
}

// The old name is released before rcv is overwritten, since rcv is the sole record of the binding
// the destructor must undo.
void MouseSpyProxy::rebind(t_symbol* name) {
    if (rcv) pd_unbind(&bself->te.ob_pd, rcv);
    rcv = name;
    if (rcv) pd_bind(&bself->te.ob_pd, rcv);
}

// argv holds the inlet, the selector, then the message's atoms. Once release has cleared snd,
// messages are dropped here.
void MouseSpyProxy::anything(int argc, t_atom2* argv) {
    if (snd) pd_typedmess(snd, argv[1].a_w.w_symbol, argc - 2, argv + 2);
}

// snd is cleared first because the spy is being destroyed. The receive name stays bound until the
// zero-delay clock runs bye, so the host's current delivery is not disturbed.
void MouseSpyProxy::release() {
    snd = nullptr;
    if (!clock) clock = clock_new(bself, host_fn<t_method>(bye));
    clock_delay(clock, 0);
}

void MouseSpyProxy::bye(BFObject* bself) {
    // The destructor unbinds and frees the clock.
    pd_free(&bself->te.ob_pd);
}

static void spy_symbols() {
    s_default = gensym("default");
    s_empty = gensym("empty");
}

VX_CLASS(MouseSpyProxy, FObject, patch_gui, Display) {
    spy_symbols();
    c.constructor<&MouseSpyProxy::constructor>(s_empty);
    c.anything<&MouseSpyProxy::anything>();
    c.install("vx/mouse_spy_proxy", 1, 1);
}

// ---------------------------------------------------------------- spy

void MouseSpy::constructor(t_symbol* name) {
    // By default the spy listens to its own canvas. GridSee passes s_empty instead, which binds
    // nothing until its clock calls rebind.
    if (name == s_default) name = symprintf(".x%lx", (unsigned long)(uintptr_t)mom);
    t_atom a;
    SETSYMBOL(&a, name);
    proxy = make_inner_object("vx/mouse_spy_proxy", 1, &a);
    if (!proxy) RAISE("no proxy?");
    the_proxy()->snd = &bself->te.ob_pd;
}

MouseSpy::~MouseSpy() noexcept(false) {
    // proxy is null when the constructor raised before making one.
    if (proxy) the_proxy()->release();
}

// Bits past the word's top would be undefined: such buttons set nothing.
static uint32 button_bit(int32 b) { return b >= 0 && b <= 23 ? 128u << b : 0; }

void MouseSpy::_0_mouse(int32 x_, int32 y_, int32 b, int32) {
    y = y_;
    x = x_;
    flags = int32(uint32(flags) | button_bit(b));
    send(gensym("position"));
}

void MouseSpy::_0_mouseup(int32 x_, int32 y_, int32 b, int32) {
    y = y_;
    x = x_;
    flags = int32(uint32(flags) & ~button_bit(b));
    send(gensym("position"));
}

void MouseSpy::_0_motion(int32 x_, int32 y_, int32 m) {
    y = y_;
    x = x_;
    // Only bits 4 and 8 are replaced, so held buttons survive a motion: m = 6 becomes 12.
    flags = int32((uint32(flags) & ~12u) | (uint32(m) << 1));
    send(gensym("position"));
}

// The code's low 8 bits, computed without converting a value that no
// integer type holds.
static int key_code(float v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(double(v));
    // In-range codes return whole, sign included; _0_key masks them itself.
    if (std::fabs(t) < 2147483648.0) return int(t);
    double r = std::fmod(t, 256.0);
    return int(r < 0 ? r + 256 : r);
}

void MouseSpy::_0_key(int32 state, t_atom2 k, int32) {
    t_symbol* name;
    if (k.a_type == A_SYMBOL) {
        name = k.a_w.w_symbol;
    } else {
        int code = key_code(vx::from_atom<float>(k));
        // The range test guards the table index. Code 13 gives Return, while 200 has no name and
        // becomes a one-character symbol.
        name = code >= 0 && code < 128 && keyboard[code] ? keyboard[code] : symprintf("%c", code & 255);
    }
    send(gensym(state ? "keypress" : "keyrelease"), name);
}

// The proxy forwards whatever reaches the window's name; messages without a method here end
// silently.
void MouseSpy::anything(int, t_atom2*) {}

// Position goes out as y, then x. The mask keeps bits up to 256, which button 1 sets. With snd
// set, the owner gets the message instead of the outlet.
void MouseSpy::send(t_symbol* sel, t_symbol* key) {
    t_atom a[4];
    SETFLOAT(&a[0], t_float(y));
    SETFLOAT(&a[1], t_float(x));
    SETFLOAT(&a[2], t_float(flags & 511));
    if (key) SETSYMBOL(&a[3], key);
    int n = key ? 4 : 3;
    if (snd) pd_typedmess(snd, sel, n, a);
    else out[0](sel, n, a);
}

VX_CLASS(MouseSpy, FObject, patch_gui, MouseSpyProxy) {
    // Needed before the constructor's default is read below, whichever class is set up first.
    spy_symbols();
    fill_keyboard();
    c.constructor<&MouseSpy::constructor>(s_default);
    c.method<&MouseSpy::_0_mouse>(0, "mouse", int32(0));
    c.method<&MouseSpy::_0_mouseup>(0, "mouseup", int32(0));
    c.method<&MouseSpy::_0_motion>(0, "motion");
    c.method<&MouseSpy::_0_key>(0, "key");
    c.anything<&MouseSpy::anything>();
    c.install("vx/mouse_spy", 1, 1);
}
}  // namespace vexa
