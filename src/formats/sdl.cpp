// #io.sdl: the one display window of the process, shared by every object.
// Grids are packed row by row straight into the window surface; the
// window's key and mouse events go to the receive name "#sdl", to which
// every object is bound.
#include "formats/format.hpp"
#include <SDL.h>
#include <cstdlib>
#include <sstream>

namespace vexa {
static SDL_Surface* screen = nullptr;
static Dim dim;
static int in_use = 0;
static t_clock* cloque = nullptr;
static t_class* sdl_global_class = nullptr;
static t_pd sdl_global = nullptr;  // the clock's owner
static const int KEY_NAMES = 325;
static t_symbol* keyboard[KEY_NAMES];
static int mousex = 0, mousey = 0, mousem = 0;

static t_symbol* s_sdl() {
    static t_symbol* s = gensym("#sdl");
    return s;
}

static void resize_window(int width, int height) {
    // SDL keeps a row's bytes in 16 bits and a surface's in an int, and the
    // window system takes 16-bit sizes: beyond them SDL may make a surface
    // too small for its rows, or an X protocol error ends the process.
    const SDL_VideoInfo* vi = SDL_GetVideoInfo();
    const int64 bytes = vi && vi->vfmt ? vi->vfmt->BytesPerPixel : 4;
    const int64 pitch = (int64(width) * bytes + 3) & ~int64(3);
    if (width > 65535 || height > 65535 || pitch > 65535 || pitch * height > INT32_MAX)
        RAISE("Can't switch to (%d,%d,%dbpp): the window would be too large", height, width, 24);
    screen = SDL_SetVideoMode(width, height, 0, 0);
    if (!screen) RAISE("Can't switch to (%d,%d,%dbpp): %s", height, width, 24, SDL_GetError());
    dim = Dim(height, width, 3);
}

// Sends one event message to everything bound to "#sdl".
static void report(const char* selector, bool with_name, t_symbol* name) {
    t_symbol* s = s_sdl();
    if (!s->s_thing) return;
    t_atom a[4];
    SETFLOAT(&a[0], t_float(mousey));
    SETFLOAT(&a[1], t_float(mousex));
    SETFLOAT(&a[2], t_float(mousem));
    if (with_name) SETSYMBOL(&a[3], name);
    pd_typedmess(s->s_thing, gensym(selector), with_name ? 4 : 3, a);
}

static void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = e.key.keysym.sym;
        if (e.type == SDL_KEYDOWN && (key == SDLK_F11 || key == SDLK_ESCAPE || key == SDLK_f)) {
            if (screen) SDL_WM_ToggleFullScreen(screen);
            break;
        }
        mousem = (mousem & ~0xff) | e.key.keysym.mod;
        if (key < 0 || key > 323) {
            error("impossible key number %d, SDLK_LAST = %d", key, 324);
            break;
        }
        t_symbol* name = keyboard[key] ? keyboard[key] : symprintf("unknown_%d", key);
        report(e.type == SDL_KEYDOWN ? "keypress" : "keyrelease", true, name);
        break;
    }
    case SDL_MOUSEMOTION:
        mousex = e.motion.x;
        mousey = e.motion.y;
        report("position", false, nullptr);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Buttons beyond the word's bits change nothing (no shift past its width).
        int bit = e.button.button < 24 ? 0x80 << e.button.button : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) mousem |= bit;
        else mousem &= ~bit;
        report("position", false, nullptr);
        break;
    }
    default:
        break;
    }
}

// The polling clock: drains the event queue, then comes back in 20 ms.
void sdl_call_(void*) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) guarded([&] { HandleEvent(e); }, [](const Barf& b) { error("%s", b.text.c_str()); });
    if (cloque) clock_delay(cloque, 20);
}

static void start() {
    screen = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) RAISE("SDL_Init() error: %s", SDL_GetError());
    static bool quit_at_exit = false;
    if (!quit_at_exit) atexit(SDL_Quit);
    quit_at_exit = true;
    try {
        resize_window(320, 240);
    } catch (...) {
        SDL_Quit();
        throw;
    }
    cloque = clock_new(&sdl_global, (t_method)sdl_call_);
    clock_delay(cloque, 0);
}

static void stop() {
    if (cloque) {
        clock_unset(cloque);
        clock_free(cloque);
    }
    cloque = nullptr;
    SDL_Quit();
    screen = nullptr;
}

// The packing of the surface's pixel layout; null for layouts it cannot fill.
static BitPacking* surface_packing(const SDL_PixelFormat* pf) {
    uint32 masks[3] = {pf->Rmask, pf->Gmask, pf->Bmask};
    return new BitPacking(1, pf->BytesPerPixel, 3, masks);
}

struct FormatSDL : Format {
    P<BitPacking> bit_packing;
    bool bound = false;
    bool counted = false;

    void constructor(int argc, t_atom2* argv) {
        init_mode(argc, argv);
        vx::check_count(argc, 1);
        pd_bind(&bself->te.ob_pd, s_sdl());
        bound = true;
        if (in_use == 0) start();
        in_use++;
        counted = true;
        // A failed mode switch left the window without a surface.
        if (!screen) resize_window(320, 240);
        int bytes = screen->format->BytesPerPixel;
        if (bytes == 1) RAISE("8 bpp not supported");
        if (bytes < 2 || bytes > 4) RAISE("%d bytes/pixel: how do I deal with that?", bytes);
        bit_packing = surface_packing(screen->format);
        SDL_WM_SetCaption("Vexa SDL", "Vexa SDL");
    }
    ~FormatSDL() override {
        if (bound) pd_unbind(&bself->te.ob_pd, s_sdl());
        if (counted && --in_use == 0) stop();
    }

    // The packing for the surface as it is now: a mode switch may have
    // changed its layout since this object was made.
    bool packing_fits() {
        const SDL_PixelFormat* pf = screen->format;
        if (pf->BytesPerPixel < 2 || pf->BytesPerPixel > 4) return false;
        if (bit_packing->bytes != pf->BytesPerPixel || bit_packing->mask[0] != pf->Rmask ||
            bit_packing->mask[1] != pf->Gmask || bit_packing->mask[2] != pf->Bmask)
            bit_packing = surface_packing(pf);
        return true;
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n != 3) RAISE("expecting 3 dimensions: rows,columns,channels");
            if (in.dim[2] != 3) RAISE("expecting 3 channels: red,green,blue (got %d)", in.dim[2]);
            in.set_chunk(1);
            // A picture with no pixels shows nothing: no switch to a zero size
            // (which SDL reads as "the desktop's size").
            if (in.dim.prod() == 0) return;
            if (!screen || in.dim[0] != dim[0] || in.dim[1] != dim[1]) resize_window(in.dim[1], in.dim[0]);
        } else if (grid_data(n)) {
            // Another object's grid may have resized the window meanwhile:
            // only what lies inside the surface is drawn.
            if (!screen || !packing_fits()) return;
            const long w = long(in.dim[1]) * 3;
            long y = in.dex / w;
            const long cols = std::min<long>(in.dim[1], screen->w);
            bool locked = SDL_MUSTLOCK(screen);
            if (locked && SDL_LockSurface(screen) < 0) return;
            for (long i = 0; i < n && y < screen->h; i += w, y++)
                bit_packing->pack(cols, data + i, (uint8*)screen->pixels + y * screen->pitch);
            if (locked) SDL_UnlockSurface(screen);
        } else if (n == GRID_END && screen && in.dim.prod() > 0) {
            SDL_UpdateRect(screen, 0, 0, Uint32(std::min(in.dim[1], screen->w)), Uint32(std::min(in.dim[0], screen->h)));
        }
    }

    void _0_title(t_symbol* s) { SDL_WM_SetCaption(s->s_name, s->s_name); }
    void _0_hidecursor() { SDL_ShowCursor(0); }
    void _0_setcursor(int32) { SDL_ShowCursor(1); }
    void forward(const char* sel, int argc, t_atom2* argv) { out[0](gensym(sel), argc, argv); }
    void _0_keypress(int argc, t_atom2* argv) { forward("keypress", argc, argv); }
    void _0_keyrelease(int argc, t_atom2* argv) { forward("keyrelease", argc, argv); }
    void _0_position(int argc, t_atom2* argv) { forward("position", argc, argv); }
    void _0_loadbang() { out[0](gensym("nogrey"), 0, nullptr); }
};

VX_CLASS(FormatSDL, Format, sdl) {
    c.constructor<&FormatSDL::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32);
    c.method<&FormatSDL::_0_title>(0, "title");
    c.method<&FormatSDL::_0_hidecursor>(0, "hidecursor");
    c.method<&FormatSDL::_0_setcursor>(0, "setcursor");
    c.method<&FormatSDL::_0_keypress>(0, "keypress");
    c.method<&FormatSDL::_0_keyrelease>(0, "keyrelease");
    c.method<&FormatSDL::_0_position>(0, "position");
    c.method<&FormatSDL::_0_loadbang>(0, "loadbang");
    c.install("#io.sdl", 1, 1);
    suffixes_are("#io.sdl", "");
}

// Runs of names for consecutive key codes.
static const struct {
    int first;
    const char* names;
} key_runs[] = {
    {8, "BackSpace Tab"},
    {13, "Return"},
    {19, "Pause"},
    {27, "Escape"},
    {32, "space exclam quotedbl numbersign dollar percent ampersand apostrophe"},
    {40, "parenleft parenright asterisk plus comma minus period slash"},
    {48, "D0 D1 D2 D3 D4 D5 D6 D7 D8 D9"},
    {58, "colon semicolon less equal greater question at"},
    {91, "bracketleft backslash bracketright asciicircum underscore grave"},
    {97, "a b c d e f g h i j k l m n o p q r s t u v w x y z"},
    {127, "Delete"},
    {256, "KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9"},
    {266, "KP_Delete KP_Divide KP_Multiply KP_Subtract KP_Add KP_Enter KP_Equal"},
    {273, "KP_Up KP_Down KP_Right KP_Left KP_Insert KP_Home KP_End KP_Prior KP_Next"},
    {282, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15"},
    {300, "Num_Lock Caps_Lock Scroll_Lock"},
    {303, "Shift_R Shift_L Control_R Control_L Alt_R Alt_L"},
    {309, "Meta_R"},
    {310, "Meta_L"},
    {311, "Super_L Super_R Mode_switch Multi_key"},
    {316, "Print"},
    {319, "Multi_key"},
};

VX_UNIT_PREPARE(sdl) {
    for (const auto& run : key_runs) {
        std::istringstream names(run.names);
        int code = run.first;
        for (std::string name; names >> name && code < KEY_NAMES; code++) keyboard[code] = gensym(name.c_str());
    }
    sdl_global_class = class_new(gensym("#io.sdl.global"), nullptr, nullptr, sizeof(t_pd), CLASS_DEFAULT, A_NULL);
    sdl_global = sdl_global_class;
}
}  // namespace vexa
