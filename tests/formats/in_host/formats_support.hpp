// The file objects as a patch uses them: a scratch folder per test, files
// written and read as bytes, and boxes wired to grid keepers.
#pragma once

#include "formats/format.hpp"
#include "grid_patch_support.hpp"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vxtest {

typedef std::vector<uint8> Bytes;

// [vxtest/fpoke] sends poke_text to poke_target when its first packet
// arrives, as a patch might do to the reader that feeds it.
extern t_object* poke_target;
extern std::string poke_text;

class FormatsTest : public GridPatch {
protected:
    std::string dir;

    void SetUp() override {
        GridPatch::SetUp();
        char tmpl[] = "/tmp/vexa_formats_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void put(const std::string& name, const Bytes& b) {
        std::ofstream f(path(name), std::ios::binary);
        f.write((const char*)b.data(), std::streamsize(b.size()));
    }
    void put(const std::string& name, const std::string& text) { put(name, Bytes(text.begin(), text.end())); }
    Bytes get(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // A box of class cls on the file name in the scratch folder, its outlet
    // kept under label.
    t_object* reader(const std::string& cls, const std::string& name, const std::string& label = "out") {
        return keeping(cls + " in " + path(name), label);
    }
    // The box of text, its outlet wired to a [vxtest/fkeep label] for the
    // grids and a [vxtest/record label] for the rest.
    t_object* keeping(const std::string& text, const std::string& label = "out") {
        t_object* o = box(text);
        if (!o) return o;
        p.connect(o, 0, box("vxtest/fkeep " + label), 0);
        recorder(o, 0, label);
        return o;
    }
    t_object* writer(const std::string& cls, const std::string& name) { return box(cls + " out " + path(name)); }
    void bang(t_object* o) { p.send(o, 0, "bang"); }
    // The messages other than grids that label's recorder got.
    Lines said(const std::string& label = "out") {
        Lines r = records_of(label);
        records.clear();
        return r;
    }
};

inline Values values(std::initializer_list<double> v) { return Values(v); }

}  // namespace vxtest
