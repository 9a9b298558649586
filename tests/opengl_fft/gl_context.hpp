// The OpenGL context of the GL tests: a 16 x 16 frame buffer, current while
// the tests run, and a fixture that sends vx/gl its messages.
#pragma once

#include "host_test.hpp"
#include <array>
#include <string>
#include <vector>

namespace vxtest {

const int FB_SIZE = 16;

// The colour at (x, y) of the frame buffer, 0 to 255 per channel, rgba.
std::array<int, 4> pixel(int x, int y);
// Sets or clears GLEW's pointers to the six entry points after GL 1.1, as if
// some code in the process had initialised GLEW or none had.
void glew_entry_points(bool on);
// Binds the frame buffer the tests draw into, or none.
void use_test_framebuffer(bool on);
// Clears GL's error flags, its matrices and the state the tests change.
void reset_gl();

class GL : public ::testing::Test {
protected:
    Patch p;
    Console con;
    t_object* gl = nullptr;
    void SetUp() override;
    void TearDown() override;
    // A message to vx/gl, given as text ("vertex 1 2").
    void send(const std::string& text) { p.send(gl, 0, text); }
    void send(const std::string& sel, std::vector<t_atom> argv) {
        p.send(gl, 0, gensym(sel.c_str()), int(argv.size()), argv.data());
    }
    // What vx/gl answered since the last call.
    std::vector<std::string> answers();
    // Expects exactly this refusal of the selector, then forgets the console.
    void expect_error(const std::string& sel, const std::string& text);
    void expect_quiet();
};

// A nested-list atom holding the atoms of this text (a grid in list syntax).
t_atom list_atom(const std::string& text);
t_atom pointer_atom(void* p);

}  // namespace vxtest
