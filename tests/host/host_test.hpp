// Helpers for GoogleTest cases that run inside the host: a patch to build
// boxes in, the console as text, and a recorder of what outlets send.
#pragma once

#include "vexa/vexa.hpp"
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
extern "C" {
#include <g_canvas.h>
#include <m_imp.h>
}

namespace vxtest {
// The tests name the library's parts unqualified.
using namespace vexa;

// Runs fn during the test plug-in's setup, after vexa's: the place to
// install test classes (fclass_install(&ciX, &ciFObject)).
struct Startup {
    explicit Startup(void (*fn)());
};
#define VX_TEST_STARTUP(fn) static vxtest::Startup fn##_registration(fn)

// Everything the host prints while it lives, errors included ("error: ...").
struct Console {
    std::string text;
    Console();
    ~Console();
    bool has(const std::string& s) const { return text.find(s) != std::string::npos; }
    void clear() { text.clear(); }
};

// Messages that reached any vxtest/record box, as "name: selector atoms...".
extern std::vector<std::string> records;

// A canvas that owns the boxes made in it.
struct Patch {
    t_canvas* canvas;
    Patch();
    ~Patch();
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;
    // A box from its text ("vxtest/glue 1 2"); null when it could not be created.
    t_object* obj(const std::string& text);
    void connect(t_object* from, int outlet, t_object* to, int inlet);
    // A message from its text ("set 1 x") to an inlet of a box.
    void send(t_object* to, int inlet, const std::string& text);
    void send(t_object* to, int inlet, t_symbol* sel, int argc, t_atom* argv);
    // Sends text to the canvas itself ("last hello world").
    void canvas_send(const std::string& text);
    int count() const;
};

// The atoms of a message text (commas and semicolons become their atoms).
std::vector<t_atom> atoms(const std::string& text);

// The library object of a box made by a library class.
FObject* self_of(t_object* o);

}  // namespace vxtest
