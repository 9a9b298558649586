// The display window. Without a display (SDL's dummy driver, 8 bits per
// pixel) only the refusal is seen; tests/formats runs the rest under Xvfb
// with the X11 driver. Events are put into SDL's queue here and the polling
// routine is called directly, so nothing waits for the clock.
#include "formats_support.hpp"
#include <SDL/SDL.h>

namespace vexa {
void sdl_call_(void*);
}

using namespace vxtest;

namespace {

bool on_x11() {
    const char* d = getenv("SDL_VIDEODRIVER");
    return d && std::string(d) == "x11";
}

class FormatsSdlTest : public GridPatch {
protected:
    void SetUp() override {
        GridPatch::SetUp();
        if (!on_x11()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11";
    }
    // An #io.sdl box whose outlet is recorded under label.
    t_object* window(const std::string& label = "s") {
        t_object* o = box("#io.sdl out");
        if (o) recorder(o, 0, label);
        return o;
    }
    // Lets the server's own events (focus, pointer) arrive and drops them.
    void settle() {
        for (int i = 0; i < 5; i++) {
            SDL_Delay(20);
            sdl_call_(nullptr);
        }
        records.clear();
    }
    void push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 0);
    }
    void key(bool down, int code, int mod = 0) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLKey(code);
        e.key.keysym.mod = SDLMod(mod);
        push(e);
    }
    void motion(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = Uint16(x);
        e.motion.y = Uint16(y);
        push(e);
    }
    void button(bool down, int b) {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = Uint8(b);
        e.button.x = 99;  // not used: the last motion counts
        e.button.y = 99;
        push(e);
    }
    // What the polling sent on, label by label ("s: position 20 10 256").
    Lines polled() {
        sdl_call_(nullptr);
        Lines r = records;
        records.clear();
        return r;
    }
    static uint32 pixel(int y, int x) {
        SDL_Surface* s = SDL_GetVideoSurface();
        const uint8* p = (const uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
        uint32 v = 0;
        for (int i = s->format->BytesPerPixel - 1; i >= 0; i--) v = v << 8 | p[i];
        return v;
    }
    static std::string caption() {
        char* title = nullptr;
        SDL_WM_GetCaption(&title, nullptr);
        return title ? title : "";
    }
};

}  // namespace

TEST(FormatsSdlDummy, EightBitsPerPixelIsRefusedAndLeavesNothing) {
    const char* d = getenv("SDL_VIDEODRIVER");
    if (!d || std::string(d) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    Patch p;
    Console con;
    EXPECT_FALSE(p.obj("#io.sdl out"));
    EXPECT_TRUE(con.has("[#io.sdl out]: 8 bpp not supported")) << con.text;
    EXPECT_FALSE(gensym("#sdl")->s_thing) << "no binding left behind";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL shut down again";
    EXPECT_FALSE(p.obj("#io.sdl"));
    EXPECT_TRUE(con.has("[#io.sdl]: unknown mode")) << con.text;
    EXPECT_FALSE(p.obj("#io.sdl in x"));
    EXPECT_TRUE(con.has("[#io.sdl in x]: got 2 args instead of 1")) << con.text;
}

TEST_F(FormatsSdlTest, WindowSizeTitleAndPixels) {
    t_object* w = window();
    ASSERT_TRUE(w) << con.text;
    SDL_Surface* s = SDL_GetVideoSurface();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 240);
    EXPECT_EQ(caption(), "Vexa SDL");
    p.send(w, 0, "240 320 3 #");
    EXPECT_EQ(SDL_GetVideoSurface(), s) << "same size: no mode switch";
    p.send(w, 0, "480 640 3 #");
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 480);

    // a 40 x 50 picture in each element type lands in the surface's layout
    const int h = 40, wd = 50;
    auto value = [](int y, int x, int c) { return (y * 3 + x * 5 + c * 70) % 256; };
    std::ostringstream body;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < wd; x++)
            for (int c = 0; c < 3; c++) body << " " << value(y, x, c);
    for (const char* type : {"b", "s", "i"}) {
        p.send(w, 0, "10 10 3 #");  // something else first
        p.send(w, 0, std::to_string(h) + " " + std::to_string(wd) + " 3 " + type + " #" + body.str());
        s = SDL_GetVideoSurface();
        ASSERT_EQ(s->w, wd);
        ASSERT_EQ(s->h, h);
        int wrong = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < wd; x++)
                if (pixel(y, x) != SDL_MapRGB(s->format, Uint8(value(y, x, 0)), Uint8(value(y, x, 1)),
                                              Uint8(value(y, x, 2))))
                    wrong++;
        EXPECT_EQ(wrong, 0) << type << " at " << int(s->format->BitsPerPixel) << " bits per pixel";
    }
    expect_quiet();
}

TEST_F(FormatsSdlTest, RefusedGrids) {
    t_object* w = window();
    ASSERT_TRUE(w);
    struct Case {
        const char* msg;
        const char* error;
    } cases[] = {
        {"10 10 4 #", "expecting 3 channels: red,green,blue (got 4)"},
        {"float 3", "expecting 3 dimensions: rows,columns,channels"},
        {"2 2 3 f #", "number type float32 not supported here"},
    };
    for (const Case& c : cases) {
        p.send(w, 0, c.msg);
        expect_error(c.error);
    }
    // an empty picture changes nothing
    p.send(w, 0, "0 7 3 #");
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    expect_quiet();
}

TEST_F(FormatsSdlTest, SharedWindowLifecycle) {
    t_object* a = window("a");
    t_object* b = window("b");
    ASSERT_TRUE(a && b);
    settle();
    motion(3, 4);
    Lines both = polled();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (Lines{"a: position 4 3 0", "b: position 4 3 0"}));
    p.send(a, 0, "title foo");
    EXPECT_EQ(caption(), "foo");
    glist_delete(p.canvas, &a->te_g);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "one object left: the window stays";
    EXPECT_EQ(caption(), "foo");
    t_object* c = window("c");
    EXPECT_EQ(caption(), "Vexa SDL") << "every new object sets the title again";
    glist_delete(p.canvas, &b->te_g);
    glist_delete(p.canvas, &c->te_g);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the last object shuts the window";
    EXPECT_FALSE(gensym("#sdl")->s_thing);
    t_object* d = window("d");
    ASSERT_TRUE(d);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320) << "a fresh cycle opens a fresh window";
}

TEST_F(FormatsSdlTest, MouseAndKeys) {
    t_object* w = window();
    ASSERT_TRUE(w);
    settle();
    motion(10, 20);
    button(true, 1);
    button(false, 1);
    button(true, 3);
    EXPECT_EQ(polled(), (Lines{"s: position 20 10 0", "s: position 20 10 256", "s: position 20 10 0",
                               "s: position 20 10 1024"}));
    button(false, 3);
    key(true, 'a', KMOD_LSHIFT);
    key(false, 'a', KMOD_LALT);
    // bits of the modifier word above its low byte stay, as buttons share them
    key(true, 12);
    key(true, 309);
    key(false, 273);
    key(true, 319);
    EXPECT_EQ(polled(), (Lines{"s: position 20 10 0", "s: keypress 20 10 1 a", "s: keyrelease 20 10 256 a",
                               "s: keypress 20 10 256 unknown_12", "s: keypress 20 10 256 Meta_R",
                               "s: keyrelease 20 10 256 KP_Up", "s: keypress 20 10 256 Multi_key"}));
    // the full-screen keys send nothing going down (pressed twice: back to a window)
    for (int k : {SDLK_F11, SDLK_ESCAPE, SDLK_f}) {
        key(true, k);
        key(true, k);
        key(false, k);
    }
    Lines keys;
    for (const std::string& l : polled())  // the server may add pointer events of its own
        if (l.find("key") != std::string::npos) keys.push_back(l);
    EXPECT_EQ(keys, (Lines{"s: keyrelease 20 10 256 F11", "s: keyrelease 20 10 256 Escape",
                           "s: keyrelease 20 10 256 f"}));
    settle();
    con.clear();
    // an impossible key is refused and the polling goes on
    key(true, 400);
    motion(1, 2);
    EXPECT_EQ(polled(), (Lines{"s: position 2 1 256"}));
    EXPECT_TRUE(con.has("impossible key number 400, SDLK_LAST = 324")) << con.text;
}

TEST_F(FormatsSdlTest, CursorForwardingAndLoadbang) {
    t_object* w = window();
    ASSERT_TRUE(w);
    p.send(w, 0, "hidecursor");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
    p.send(w, 0, "setcursor 5");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1);
    p.send(w, 0, "hidecursor");
    p.send(w, 0, "setcursor 0");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1);
    p.send(w, 0, "setcursor x");
    expect_error("expected float, got x");
    p.send(w, 0, "title 3");
    expect_error("expected symbol, got 3");
    p.send(w, 0, "hidecursor 1");
    expect_error("got 1 args instead of 0");
    records.clear();
    p.send(w, 0, "keypress 1 2 3 q");
    p.send(w, 0, "keyrelease");
    p.send(w, 0, "position 5 6");
    p.send(w, 0, "loadbang 0");
    EXPECT_EQ(records, (Lines{"s: keypress 1 2 3 q", "s: keyrelease", "s: position 5 6", "s: nogrey"}));
    expect_quiet();
}

// Another object's picture resizes the window while rows of a larger one
// are still coming: they are drawn only as far as the smaller window goes.
TEST_F(FormatsSdlTest, AnotherPictureResizesTheWindowMeanwhile) {
    t_object* src = box("vxtest/gsrc");
    t_object* a = window("a");
    t_object* b = window("b");
    ASSERT_TRUE(src && a && b);
    p.connect(src, 0, a, 0);
    p.send(src, 0, "values 255");
    p.send(src, 0, "partial 600 100 100 3");  // two rows of 100 pixels
    EXPECT_EQ(SDL_GetVideoSurface()->w, 100);
    p.send(b, 0, "10 10 3 #");
    SDL_Surface* s = SDL_GetVideoSurface();
    ASSERT_EQ(s->w, 10);
    p.send(src, 0, "more 29400");
    EXPECT_EQ(pixel(9, 9), SDL_MapRGB(s->format, 255, 255, 255)) << "the rows that fit are drawn";
    expect_quiet();
}

// Pictures larger than a window can be are refused before the mode switch:
// SDL made a surface too small for rows of more than 64 KiB when asked a
// second time, and a height beyond 16 bits was an X protocol error, both
// ending the host. A second object then finds the window as it was.
TEST_F(FormatsSdlTest, PicturesTooLargeForAWindow) {
    t_object* src = box("vxtest/gsrc");
    t_object* w = window();
    ASSERT_TRUE(src && w);
    p.connect(src, 0, w, 0);
    for (const char* dims : {"2 40000 3", "2 40000 3", "65536 8 3"}) {
        p.send(src, 0, std::string("partial 0 ") + dims);
        p.send(src, 0, "drop");
        EXPECT_TRUE(con.has("the window would be too large")) << dims << "\n" << con.text;
        con.clear();
    }
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    t_object* w2 = window("s2");
    ASSERT_TRUE(w2) << con.text;
    p.send(w2, 0, "8 9 3 #");
    EXPECT_EQ(SDL_GetVideoSurface()->w, 9);
    expect_quiet();
}

// After a mode switch that failed the window has no surface; an object made
// then opens the window again instead of reading the missing surface. The
// switch is made to fail by taking the display away from SDL for a moment.
TEST_F(FormatsSdlTest, ObjectMadeAfterAFailedSwitch) {
    t_object* w = window();
    ASSERT_TRUE(w);
    std::string display = getenv("DISPLAY");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("DISPLAY");
    p.send(w, 0, "4 5 3 #");
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(con.has("Can't switch to (4,5,24bpp)")) << con.text;
    con.clear();
    t_object* w2 = window("s2");
    ASSERT_TRUE(w2) << con.text;
    ASSERT_TRUE(SDL_GetVideoSurface());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    p.send(w, 0, "4 5 3 #");
    EXPECT_EQ(SDL_GetVideoSurface()->w, 5);
    expect_quiet();
}
