// The #expr target: each input is the text of an [#expr] box, made on a
// canvas in the real host as a patch makes it (the host's tokenizer, then
// the object's creation, which compiles the text), then deleted. A plug-in
// loaded after vexa; it runs from the host's scheduler and quits the host.
//
// VEXA_FUZZ_EXPR_ARGS holds its arguments, one a line: the files and folders
// to replay, or with libFuzzer the driver's options and corpus folders.
extern "C" {
#include <m_pd.h>
#include <g_canvas.h>
#include <s_stuff.h>
}
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" void glob_setfilename(void* dummy, t_symbol* name, t_symbol* dir);
extern "C" void glob_exit(void* dummy, t_float status);

static t_canvas* canvas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = "10 10 #expr ";
    for (size_t i = 0; i < size; i++) text += data[i] ? char(data[i]) : ' ';
    t_binbuf* b = binbuf_new();
    binbuf_text(b, text.c_str(), text.size());
    std::vector<t_atom> v(binbuf_getvec(b), binbuf_getvec(b) + binbuf_getnatom(b));
    binbuf_free(b);
    // Commas and semicolons reach the box as the symbols a patch file has.
    for (t_atom& a : v)
        if (a.a_type == A_COMMA) SETSYMBOL(&a, gensym(","));
        else if (a.a_type == A_SEMI) SETSYMBOL(&a, gensym(";"));
    pd_typedmess(&canvas->gl_pd, gensym("obj"), int(v.size()), v.data());
    pd_typedmess(&canvas->gl_pd, gensym("clear"), 0, nullptr);
    return 0;
}

static std::vector<std::string> arguments() {
    std::vector<std::string> args;
    std::istringstream in(getenv("VEXA_FUZZ_EXPR_ARGS") ? getenv("VEXA_FUZZ_EXPR_ARGS") : "");
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) args.push_back(l);
    return args;
}

#ifdef VEXA_FUZZ_DRIVER
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*cb)(const uint8_t*, size_t));
static void discard(const char*) {}

static void run(void*) {
    std::vector<std::string> args = arguments();
    args.insert(args.begin(), "fuzz_expr");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = int(args.size());
    char** p = argv.data();
    sys_printhook = discard;  // a million refusals would drown the driver's report
    STUFF->st_printhook = discard;
    int rc = LLVMFuzzerRunDriver(&argc, &p, LLVMFuzzerTestOneInput);
    glob_exit(nullptr, rc);
}
#else
int replay_main(const std::vector<std::string>& args);
static void run(void*) { glob_exit(nullptr, replay_main(arguments())); }
#endif

#ifdef VEXA_FUZZ_DRIVER
extern "C" void vexa_setup();
#endif

// The one name the host looks up in the plug-in (the build hides the rest).
extern "C" __attribute__((visibility("default"))) void fuzz_expr_setup() {
#ifdef VEXA_FUZZ_DRIVER
    vexa_setup();  // the library is linked in, instrumented, in the fuzz build
#endif
    glob_setfilename(nullptr, gensym("fuzz_expr.pd"), gensym("."));
    canvas = canvas_new(nullptr, nullptr, 0, nullptr);
    pd_popsym(&canvas->gl_pd);
    static t_clock* clock = clock_new(&clock, reinterpret_cast<t_method>(run));
    clock_delay(clock, 0);
}
