// Library start-up: banner, folders and paths, the proxy class, the startup
// of every source unit, sibling plug-ins, the GUI's Tcl, the canvas methods.
#include "vexa/vexa.hpp"
#include <dlfcn.h>
#include <pthread.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
extern "C" {
#include <s_stuff.h>
}

namespace vexa {
t_symbol* vexa_folder;
std::vector<std::string> vx_data_path;
t_class* BFProxy_class;
t_symbol *s_grid, *s_sharp, *s_comma, *s_semi, *s_loadbang;

void canvas_methods_setup();
void gui_setup(const std::string& folder);

std::string vx_find_file(std::string name) {
    for (const std::string& dir : vx_data_path) {
        std::string path = dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) return path;
    }
    return name;
}

void blargh() {
    std::cerr << "begin blargh()";
    std::cerr << "unhandled exception\n";
    std::cerr << "end blargh()";
    std::cerr.flush();
}

void vexa_unsetup() {}
void allow_big_stack() {}

// How far down the host's thread may nest sends: what one object's code
// takes between two of them must fit below (more under the address
// sanitizer, whose frames are larger).
static void find_stack_floor() {
#if defined(__SANITIZE_ADDRESS__)
    const size_t margin = size_t(2) << 20;
#else
    const size_t margin = size_t(512) << 10;
#endif
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && size > 2 * margin)
        send_stack_floor = static_cast<char*>(low) + margin;
    pthread_attr_destroy(&attr);
}

static void proxy_anything(BFProxy* p, t_symbol* s, int argc, t_atom* argv) {
    BFProxy_anything(p, s, argc, atom2(argv));
}

// The folder this plug-in was loaded from, for when the search path does not
// lead to it.
static std::string loaded_folder() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&loaded_folder), &info) || !info.dli_fname) return ".";
    std::string f = info.dli_fname;
    size_t slash = f.rfind('/');
    return slash == std::string::npos ? "." : f.substr(0, slash);
}

static std::string find_folder() {
    std::vector<char> cwd(1000, '\0'), dir(1000, '\0');
    if (!getcwd(cwd.data(), cwd.size())) cwd[0] = '\0';
    char* name = nullptr;
    const char* ext = ".pd_linux";
    int fd = open_via_path(cwd.data(), "vexa/vexa", ext, dir.data(), &name, int(dir.size()), 1);
    if (fd < 0) fd = open_via_path(cwd.data(), "vexa", ext, dir.data(), &name, int(dir.size()), 1);
    if (fd < 0) {
        post("%s was not found via the -path!", "vexa.pd_linux");
        return loaded_folder();
    }
    close(fd);
    dir.back() = '\0';
    return dir.data();
}

void startup_fobject() { fclass_install(&ciFObject, nullptr); }

static void setup_block(const std::vector<void (*)()>& units) {
    std::string folder = find_folder();
    vexa_folder = gensym(folder.c_str());
    vx_data_path.push_back(folder + "/images");
    STUFF->st_searchpath = namelist_append_files(STUFF->st_searchpath, (folder + "/abstractions").c_str());
    STUFF->st_searchpath = namelist_append_files(STUFF->st_searchpath, (folder + "/deprecated").c_str());
    STUFF->st_helppath = namelist_append_files(STUFF->st_helppath, (folder + "/doc/flow_classes").c_str());

    BFProxy_class = class_new(gensym("vx.proxy"), nullptr, nullptr, sizeof(BFProxy), CLASS_PD | CLASS_NOINLET, A_NULL);
    class_addanything(BFProxy_class, host_fn<t_method>(proxy_anything));

    s_grid = gensym("grid");
    s_sharp = gensym("#");
    s_comma = gensym(",");
    s_semi = gensym(";");

    for (void (*unit)() : units) unit();

    // The library's interface names four sibling plug-ins, each loaded when it
    // is found; only vexa_keyhook is built here. Found through the search
    // path, else beside this library: a patch's [declare -lib vexa] finds the
    // library in the patch's folder, which is on no search path.
    for (const char* lib : {"vexa_x11", "vexa_gem_loader", "vexa_pdp", "vexa_keyhook"})
        if (!sys_load_lib(nullptr, (std::string("vexa/") + lib).c_str()))
            sys_load_lib(nullptr, (folder + "/" + lib).c_str());

    gui_setup(folder);
}

void vexa_setup_main(const std::vector<void (*)()>& units) {
    s_loadbang = gensym("loadbang");
    find_stack_floor();
    post("Vexa " VEXA_VERSION);
    post("Vexa was compiled on %s, %s", __DATE__, __TIME__);
    std::set_terminate(blargh);
    guarded([&] { setup_block(units); },
            [](const Barf& b) { b.error(static_cast<BFObject*>(nullptr), -3, nullptr); });
    atexit(vexa_unsetup);
    canvas_methods_setup();
}
}  // namespace vexa
