// The core grid objects as a patch uses them, seen through their text and
// messages: #print boxes whose lines are collected, boxes wired in a row, and
// the messages that reach vxtest/record boxes.
#pragma once

#include "grid_classes.hpp"
#include "grid_objects_support.hpp"
#include "grid_objects/grid_print.hpp"
#include <map>
#include <memory>

namespace vxtest {

typedef std::vector<std::string> Lines;

class GridPatch : public GridObjects {
protected:
    std::map<t_object*, std::unique_ptr<std::ostringstream>> printed;

    void SetUp() override {
        GridObjects::SetUp();
        grid_log.clear();
    }
    // A #print box (text as typed) whose lines are kept for lines().
    t_object* printer(const std::string& text = "#print") {
        t_object* o = box(text);
        if (!o) return o;
        auto& s = printed[o];
        s.reset(new std::ostringstream);
        static_cast<GridPrint*>(self_of(o))->redirect(s.get());
        return o;
    }
    // The lines printed by a printer() box since the last call.
    Lines lines(t_object* o) {
        std::ostringstream& s = *printed.at(o);
        Lines r;
        std::istringstream in(s.str());
        for (std::string l; std::getline(in, l);) r.push_back(l);
        s.str("");
        return r;
    }
    // from's outlet to a new box; returns the new box.
    t_object* wire(t_object* from, const std::string& text, int outlet = 0, int inlet = 0) {
        t_object* o = box(text);
        if (from && o) p.connect(from, outlet, o, inlet);
        return o;
    }
    // A vxtest/record box fed by from's outlet.
    t_object* recorder(t_object* from, int outlet = 0, const std::string& label = "r") {
        return wire(from, "vxtest/record " + label, outlet);
    }
    // What the recorder of that label got, without the label; grid
    // announcements are left out.
    Lines records_of(const std::string& label = "r") {
        Lines r;
        for (const std::string& l : records)
            if (l.compare(0, label.size() + 2, label + ": ") == 0 && l.compare(label.size() + 2, 5, "grid ") != 0)
                r.push_back(l.substr(label.size() + 2));
        return r;
    }
    // Expects the console to hold this error text, then forgets the console.
    void expect_error(const std::string& text) {
        EXPECT_TRUE(con.has(text)) << "missing: " << text << "\nconsole:\n" << con.text;
        con.clear();
    }
    void expect_quiet() {
        EXPECT_TRUE(con.text.empty()) << con.text;
        con.clear();
    }
};

}  // namespace vxtest
