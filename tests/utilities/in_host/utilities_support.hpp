// Support for the tests of the message utilities: boxes whose every outlet
// feeds a recorder named after the outlet, so that what they send is one
// list of "o<outlet>: selector atoms" lines in the order sent.
#pragma once

#include "host_test.hpp"

namespace vxtest {

typedef std::vector<std::string> Lines;

class Utilities : public ::testing::Test {
protected:
    Patch p;
    Console con;
    void SetUp() override { records.clear(); }

    // A box whose outlet i feeds [vxtest/record oi]; null when not created.
    t_object* box(const std::string& text) {
        t_object* o = p.obj(text);
        EXPECT_TRUE(o) << text << "\n" << con.text;
        if (!o) return o;
        for (int i = 0; i < obj_noutlets(o); i++) p.connect(o, i, p.obj("vxtest/record o" + std::to_string(i)), 0);
        return o;
    }
    // What the recorders got since the last call.
    Lines sent() {
        Lines r = records;
        records.clear();
        return r;
    }
    // Sends each message of msgs (separated by ';') to the inlet.
    void send(t_object* o, const std::string& msgs, int inlet = 0) {
        std::istringstream in(msgs);
        for (std::string m; std::getline(in, m, ';');) p.send(o, inlet, m);
    }
    // A creation that must fail with this text.
    void refused(const std::string& text, const std::string& error) {
        con.clear();
        EXPECT_FALSE(p.obj(text)) << text;
        EXPECT_TRUE(con.has(error)) << text << "\nmissing: " << error << "\nconsole:\n" << con.text;
        con.clear();
    }
    // Feeds from's outlet once into a new [t <outlets> b] through a gate:
    // the trigger's rightmost outlet shuts the gate before the others fire,
    // so that a patch loop through them runs once. Returns the trigger.
    t_object* once(t_object* from, int outlet, const std::string& outlets) {
        t_object* gate = p.obj("spigot 1");
        t_object* order = p.obj("t " + outlets + " b");
        t_object* shut = p.obj("float 0");
        p.connect(from, outlet, gate, 0);
        p.connect(gate, 0, order, 0);
        p.connect(order, obj_noutlets(order) - 1, shut, 0);
        p.connect(shut, 0, gate, 1);
        return order;
    }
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
