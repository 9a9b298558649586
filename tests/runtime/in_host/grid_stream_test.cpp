// Grid transfers between objects in the real host.
#include "grid_classes.hpp"
extern "C" {
#include <g_canvas.h>
}
#include <sanitizer/asan_interface.h>

using namespace vxtest;

namespace {
// Element-type names come from the operator registry's start-up; a build
// without it still has the table.
void ensure_number_types() {
    if (!number_type_dict.empty()) return;
    auto& dict = const_cast<NumberTypeDict&>(number_type_dict);
    for (int i = 0; i < number_type_table_end; i++) {
        number_type_table[i].index = NumberTypeE(i);
        dict[number_type_table[i].name] = &number_type_table[i];
        dict[number_type_table[i].alias] = &number_type_table[i];
    }
}

class GridHost : public ::testing::Test {
protected:
    Patch p;
    Console con;
    void SetUp() override {
        ensure_number_types();
        grid_log.clear();
    }
    t_object* box(const std::string& text) {
        t_object* o = p.obj(text);
        EXPECT_TRUE(o) << text;
        return o;
    }
    void remove(t_object* o) { glist_delete(p.canvas, &o->te_g); }
    // A [vxtest/gsrc] wired to a new box per text: the source, then the boxes.
    std::vector<t_object*> wired(std::vector<std::string> sinks) {
        std::vector<t_object*> r{box("vxtest/gsrc")};
        for (const std::string& t : sinks) {
            r.push_back(box(t));
            p.connect(r[0], 0, r.back(), 0);
        }
        return r;
    }
    // Messages to the first inlet of a box, in turn.
    void tell(t_object* o, std::initializer_list<const char*> msgs) {
        for (const char* m : msgs) p.send(o, 0, m);
    }
    std::vector<std::string> log_of(const std::string& label) {
        std::vector<std::string> r;
        for (const std::string& l : grid_log)
            if (l.compare(0, label.size() + 1, label + " ") == 0) r.push_back(l.substr(label.size() + 1));
        return r;
    }
};
typedef std::vector<std::string> Lines;
typedef std::vector<long> Sizes;
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// What a sink logs for "send 2": the grid that shows a receiver is free again.
const Lines two{"begin Dim[2] int32", "data 2@0: 0 1", "end 2"};
}  // namespace

TEST_F(GridHost, ListsFloatsAndGridAtomsBecomeGrids) {
    t_object* s = box("vxtest/gsink a");
    tell(s, {"2 3 # 1 2 3 4 5 6", "2 3 f # 1.5", "5 # 1 2", "float 5", "list #", "0 # 1"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[2,3] int32", "data 6@0: 1 2 3 4 5 6", "end 6",
                                  "begin Dim[2,3] float32", "data 6@0: 1.5 1.5 1.5 1.5 1.5 1.5", "end 6",
                                  "begin Dim[5] int32", "data 5@0: 1 2 1 2 1", "end 5",
                                  "begin Dim[] int32", "data 1@0: 5", "end 1",
                                  "begin Dim[] int32", "data 1@0: 0", "end 1",
                                  "begin Dim[0] int32", "end 0"}));
    p.send(s, 0, "2 2 l # 1");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method list: type 'int64' not available here")) << con.text;
    p.send(s, 0, "65537 65537 # 1");
    EXPECT_TRUE(con.has("inlet 0 method list: grid too big: Dim[65537,65537]")) << con.text;
    p.send(s, 0, "grid 5");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: expected grid outlet, got 5")) << con.text;

    t_object* a = box("vxtest/gattr");
    t_object* r = box("vxtest/record attr");
    p.connect(a, 0, r, 0);
    records.clear();
    tell(a, {"get g", "g 3", "get g", "g foo"});
    EXPECT_EQ(records, (Lines{"attr: g 0", "attr: g 1"}));
    EXPECT_TRUE(con.has("[vxtest/gattr] inlet 0 method g: can't convert to grid: foo")) << con.text;
}

TEST_F(GridHost, PacketBufferFitsTheReceiversChunks) {
    struct Case { std::string dims, chunks; long want; } cases[] = {
        {"1000 4 3", "-1 -2", 4092},  // chunks of 3 and 12
        {"1000 7", "-1", 4095},
        {"3 5000", "-1", 4096},  // larger than a buffer: the receiver gathers
        {"4 2049", "-1", 2049},
        {"10000", "", 4096},
    };
    for (auto& c : cases) {
        Patch q;
        t_object* s = q.obj("vxtest/gsrc");
        q.send(s, 0, "packets 1");
        t_object* probe = q.obj("vxtest/gsink probe");  // no chunk: sees the packets as sent
        q.connect(s, 0, probe, 0);
        std::istringstream ks(c.chunks);
        std::string k;
        int i = 0;
        while (ks >> k) q.connect(s, 0, q.obj("vxtest/gsink c" + std::to_string(i++) + " " + k), 0);
        grid_log.clear();
        q.send(s, 0, "send " + c.dims);
        Sizes got = data_sizes("probe");
        ASSERT_FALSE(got.empty()) << c.dims;
        EXPECT_EQ(got.front(), c.want) << c.dims << " / " << c.chunks;
        if (c.dims == "3 5000") {
            EXPECT_EQ(data_sizes("c0"), (Sizes{5000, 5000, 5000}));
        }
    }
}

TEST_F(GridHost, PacketsGatheredPassedOnAndConverted) {
    std::vector<t_object*> o = wired({"vxtest/gsink a"});
    t_object* src = o[0];
    tell(src, {"packets 1", "send 10"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[10] int32", "data 10@0: 0..9", "end 10"}));

    grid_log.clear();
    tell(src, {"packets 100 300", "send 400"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[400] int32", "data 100@0: 0..99", "data 300@100: 100..399", "end 400"}));

    grid_log.clear();
    tell(src, {"datatype float32", "outtype uint8", "values 1.9 -1.9 300.7", "send 3", "outtype int16",
               "send 3"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[3] uint8", "data 3@0: 1 255 44", "end 3",
                                  "begin Dim[3] int16", "data 3@0: 1 -1 300", "end 3"}));

    grid_log.clear();
    tell(src, {"values", "datatype int32", "outtype float32", "packets 10000", "send 10000"});
    EXPECT_EQ(data_sizes("a"), (Sizes{4096, 4096, 1808}));
    EXPECT_EQ(grid_log[3], "a data 1808@8192: 8192..9999");
    EXPECT_FALSE(con.has("error")) << con.text;
}

TEST_F(GridHost, ChunksAcrossPackets) {
    std::vector<t_object*> o = wired({"vxtest/gsink a 1"});
    t_object* src = o[0];
    tell(src, {"packets 257 257 86", "send 40 5 3"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[40,5,3] int32", "data 255@0: 0..254", "data 15@255: 255..269",
                                  "data 240@270: 270..509", "data 15@510: 510..524", "data 75@525: 525..599",
                                  "end 600"}));
}

TEST_F(GridHost, OverflowIsCutOffAndTheNextGridIsAccepted) {
    std::vector<t_object*> o = wired({"vxtest/gsink a"});
    t_object* src = o[0];
    tell(src, {"count 310", "send 300"});
    EXPECT_TRUE(con.has("grid input overflow: 310 of 300 from [[vxtest/gsrc]] to [[vxtest/gsink a]]")) << con.text;
    tell(src, {"count -1", "send 2"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[300] int32", "data 300@0: 0..299", "end 300"}) + two);
}

TEST_F(GridHost, SenderGoneEarlyEndsEveryReceiver) {
    // The sending object is deleted halfway.
    std::vector<t_object*> o = wired({"vxtest/gsink a", "vxtest/gsink b"});
    t_object* src = o[0];
    t_object* a = o[1];
    tell(src, {"packets 10", "partial 50 100"});
    remove(src);
    EXPECT_TRUE(con.has("~GridOut(): dex=50 prod=100")) << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsink a]: incomplete grid: 50 of 100 from [[vxtest/gsrc]] to [[vxtest/gsink a]]"));
    EXPECT_TRUE(con.has("[vxtest/gsink b]: incomplete grid: 50 of 100"));
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[100] int32", "data 50@0: 0..49", "end 50"}));
    EXPECT_EQ(log_of("b"), log_of("a"));

    // A method that fails mid-transfer; the receivers are ready for the next grid.
    t_object* src2 = box("vxtest/gsrc");
    p.connect(src2, 0, a, 0);
    grid_log.clear();
    con.clear();
    p.send(src2, 0, "throw 30 100");
    EXPECT_TRUE(con.has("~GridOut(): dex=30 prod=100")) << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsrc] inlet 0 method throw: source fails after 30"));
    p.send(src2, 0, "send 2");
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[100] int32", "data 30@0: 0..29", "end 30"}) + two);
}

TEST_F(GridHost, ReceiverGoneWhileRegistered) {
    std::vector<t_object*> o = wired({"vxtest/gsink a", "vxtest/gsink b"});
    t_object* src = o[0];
    t_object* a = o[1];
    tell(src, {"packets 300", "partial 300 1000"});
    remove(a);
    p.send(src, 0, "drop");
    EXPECT_EQ(log_of("b"), (Lines{"begin Dim[1000] int32", "data 300@0: 0..299", "end 300"}));
    EXPECT_TRUE(con.has("~GridOut(): dex=300 prod=1000")) << con.text;
}

TEST_F(GridHost, BusyInletRefusesAFloatAndTheOuterTransferCompletes) {
    std::vector<t_object*> o = wired({"vxtest/gsink a"});
    t_object* src = o[0];
    t_object* a = o[1];
    tell(src, {"packets 300", "partial 300 600"});
    p.send(a, 0, "float 5");
    EXPECT_FALSE(con.has("~GridOut()")) << con.text;  // the refusal alone is reported
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method float: grid inlet aborting from [vxtest/gsrc] at 300/600 because of a message"))
        << con.text;
    p.send(src, 0, "more 300");
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[600] int32", "data 300@0: 0..299", "data 300@300: 300..599", "end 600"}));
}

TEST_F(GridHost, SenderThatStoppedShortGivesWayToTheNextGrid) {
    std::vector<t_object*> o = wired({"vxtest/gsink a"});
    t_object* src = o[0];
    tell(src, {"packets 300", "partial 300 600", "send 2"});
    EXPECT_TRUE(con.has("~GridOut(): dex=300 prod=600")) << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsink a]: incomplete grid: 300 of 600")) << con.text;
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[600] int32", "data 300@0: 0..299", "end 300"}) + two);
}

TEST_F(GridHost, InletOfOneTypeRefusesOthers) {
    std::vector<t_object*> o = wired({"vxtest/gsink_i i"});
    t_object* src = o[0];
    tell(src, {"outtype float32", "send 2"});
    EXPECT_TRUE(con.has("[vxtest/gsink_i i] inlet 0 method grid: number type float32 not supported here")) << con.text;
    tell(src, {"outtype int32", "send 2"});
    EXPECT_EQ(log_of("i"), two);
    t_object* b = box("vxtest/gsink_b b");
    p.send(b, 0, "float 3");
    EXPECT_TRUE(con.has("[vxtest/gsink_b b] inlet 0 method float: number type int32 not supported here")) << con.text;
}

TEST_F(GridHost, HandlerFailuresAreReportedAndTheTransferGoesOn) {
    std::vector<t_object*> o = wired({"vxtest/gsink d", "vxtest/gsink b", "vxtest/gsink ok"});
    t_object* src = o[0];
    t_object* d = o[1];
    t_object* b = o[2];
    p.send(d, 0, "fail data");
    p.send(b, 0, "fail begin");
    tell(src, {"packets 300", "send 600"});
    EXPECT_TRUE(con.has("[vxtest/gsink d] inlet -1 method grid: d fails at data")) << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsink b] inlet 0 method grid: b fails at begin")) << con.text;
    EXPECT_EQ(data_sizes("d"), (Sizes{300, 300}));
    EXPECT_EQ(log_of("d").back(), "end 600");
    EXPECT_EQ(log_of("b"), (Lines{"begin Dim[600] int32"}));
    EXPECT_EQ(data_sizes("ok"), (Sizes{300, 300}));
}

TEST_F(GridHost, FeedbackIntoABusyInletIsRefused) {
    t_object* src = box("vxtest/gsrc");
    t_object* pass = box("vxtest/gpass");
    t_object* a = box("vxtest/gsink a");
    p.connect(src, 0, pass, 0);
    p.connect(pass, 0, pass, 0);
    p.connect(pass, 0, a, 0);
    tell(src, {"packets 100", "send 300"});
    EXPECT_TRUE(con.has("[vxtest/gpass] inlet 0 method grid: grid inlet aborting from [vxtest/gsrc] at 0/300 because of [vxtest/gpass]"))
        << con.text;
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[300] int32", "data 300@0: 0..299", "end 300"}));
}

TEST_F(GridHost, AnAnnouncementKeptAndReplayedIsRefused) {
    // A list object keeps the "grid" message and sends it again later: once
    // its sender has finished, and once the sender is gone.
    t_object* src = box("vxtest/gsrc");
    t_object* keep = box("list append");
    t_object* trim = box("list trim");
    t_object* a = box("vxtest/gsink a");
    p.connect(src, 0, keep, 1);
    p.connect(keep, 0, trim, 0);
    p.connect(trim, 0, a, 0);
    p.send(src, 0, "send 3");
    p.send(keep, 0, "bang");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: outlet not busy")) << con.text;
    p.send(src, 0, "drop");
    p.send(keep, 0, "bang");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: grid announcement from a sender that no longer exists"))
        << con.text;
    EXPECT_TRUE(log_of("a").empty());
    p.connect(src, 0, a, 0);
    p.send(src, 0, "send 2");
    EXPECT_EQ(log_of("a"), two);
}

TEST_F(GridHost, AnAnnouncementReachesEveryKindOfReceiverInConnectionOrder) {
    // Left grid inlets of library objects hear of a grid directly, the rest
    // through the host (a host object, a right inlet): all in the order the
    // connections were made, and a refusal is reported against its box.
    t_object* src = box("vxtest/gsrc");
    t_object* a = box("vxtest/gsink a");
    t_object* relay = box("t a");
    t_object* b = box("vxtest/gsink b");
    t_object* plus = box("# + 0");
    t_object* c = box("vxtest/gsink c");
    t_object* refuses = box("#store");  // takes no float32 grid
    p.connect(src, 0, a, 0);
    p.connect(src, 0, relay, 0);
    p.connect(relay, 0, b, 0);
    p.connect(src, 0, plus, 1);
    p.connect(src, 0, c, 0);
    p.connect(src, 0, refuses, 0);
    p.send(src, 0, "outtype float32");
    p.send(src, 0, "send 2");
    Lines begins;
    for (const std::string& l : grid_log)
        if (l.find(" begin ") != std::string::npos) begins.push_back(l);
    EXPECT_EQ(begins, (Lines{"a begin Dim[2] float32", "b begin Dim[2] float32", "c begin Dim[2] float32"}));
    EXPECT_TRUE(con.has("[#store] inlet 0 method grid: number type float32 not supported here")) << con.text;
    for (const char* s : {"a", "b", "c"})
        EXPECT_EQ(log_of(s), (Lines{"begin Dim[2] float32", "data 2@0: 0 1", "end 2"})) << s;
}

TEST_F(GridHost, AnAnnouncementOfAnEarlierGridIsRefusedWhenItsSenderCarriesTheNext) {
    // A finished sender held by its object alone carries the object's next
    // grid on that outlet. The announcement of the earlier grid names that
    // grid, not the sender: replayed, it finds nothing.
    t_object* src = box("vxtest/gsrc");
    t_object* gate = box("spigot 1");
    t_object* shut = box("f 0");
    t_object* keep = box("list append");
    t_object* trim = box("list trim");
    t_object* a = box("vxtest/gsink a");
    p.connect(shut, 0, gate, 1);
    p.connect(src, 0, gate, 0);
    p.connect(gate, 0, keep, 1);
    p.connect(keep, 0, trim, 0);
    p.connect(trim, 0, a, 0);
    p.send(src, 0, "send 3");
    const void* first = held_grid(self_of(src), 0).get();
    p.send(shut, 0, "bang");  // the first announcement stays kept
    p.connect(src, 0, a, 0);
    p.send(src, 0, "send 2");
    EXPECT_EQ(log_of("a"), two);
    EXPECT_EQ(held_grid(self_of(src), 0).get(), first);  // the same sender
    p.send(keep, 0, "bang");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: grid announcement from a sender that no longer exists"))
        << con.text;
    EXPECT_EQ(log_of("a"), two);
}

TEST_F(GridHost, AnObjectDeletedWhileItFeedsItselfEndsItsGridWhileWhole) {
    // Its own inlet is registered with its stopped sender: that transfer
    // ends before any of the object is destroyed.
    t_object* loop = box("vxtest/gloop");
    p.connect(loop, 0, loop, 0);
    tell(loop, {"packets 10", "partial 5 100"});
    remove(loop);
    EXPECT_EQ(grid_log, (Lines{"loop -1", "loop 5", "loop -2"}));
    EXPECT_TRUE(con.has("~GridOut(): dex=5 prod=100")) << con.text;
}

namespace {
std::string barf_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Barf& b) {
        return b.text;
    }
    return "";
}
}  // namespace

TEST_F(GridHost, ASenderLetGoOfWhileItSendsLivesUntilItsTransferEnds) {
    t_object* src = box("vxtest/gsrc");
    t_object* drop = box("vxtest/gdrop");
    t_object* a = box("vxtest/gsink a");
    t_object* keep = box("list append");
    t_object* trim = box("list trim");
    p.connect(src, 0, drop, 0);
    p.connect(drop, 0, a, 0);
    p.connect(drop, 0, keep, 1);
    tell(src, {"packets 600", "send 1200"});
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[1200] int32", "data 300@0: 0..299", "data 300@300: 300..599",
                                  "data 300@600: 600..899", "data 300@900: 900..1199", "end 1200"}));
    EXPECT_FALSE(con.has("~GridOut()")) << con.text;
    // Nothing holds it once its transfer is over: its kept announcement finds no sender.
    p.connect(keep, 0, trim, 0);
    p.connect(trim, 0, a, 0);
    p.send(keep, 0, "bang");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: grid announcement from a sender that no longer exists"))
        << con.text;
}

TEST_F(GridHost, AnAnnouncementIsNotAnsweredByANewSenderAtTheOldAddress) {
    t_object* src = box("vxtest/gsrc");
    t_object* keep = box("list append");
    t_object* trim = box("list trim");
    t_object* a = box("vxtest/gsink a");
    p.connect(src, 0, keep, 1);
    p.connect(keep, 0, trim, 0);
    p.connect(trim, 0, a, 0);
    tell(src, {"partial 1 5"});
    FObject* s = self_of(src);
    const void* old = held_grid(s, 0).get();
    p.send(src, 0, "drop");  // the kept announcement's sender is gone
    // Senders of the same size until one takes the freed place.
    P<GridOut> again;
    for (int i = 0; i < 200 && again.get() != old; i++) {
        again = nullptr;
        again = GridOut::start(nullptr, -1, Dim(5), int32_e);
    }
    p.send(keep, 0, "bang");
    EXPECT_TRUE(con.has("[vxtest/gsink a] inlet 0 method grid: grid announcement from a sender that no longer exists"))
        << con.text;
    EXPECT_TRUE(log_of("a").empty());
    again = nullptr;
}

TEST_F(GridHost, RecycledSenderMemoryIsUnaddressableWhileItWaits) {
    // The sanitizer's build recycles senders as every build does; a sender's
    // memory waiting to be taken again is poisoned, so a use of it is caught.
    t_object* src = box("vxtest/gsrc");
    tell(src, {"partial 1 5"});
    const void* old = held_grid(self_of(src), 0).get();
    p.send(src, 0, "drop");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(old));
#endif
    P<GridOut> again = GridOut::start(nullptr, -1, Dim(5), int32_e);
    EXPECT_EQ(again.get(), old);  // the place last freed is taken first
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(__asan_address_is_poisoned(old));
#endif
}

TEST_F(GridHost, WhatPointsBackAtAnObjectIsClearedWhenItGoes) {
    // The sender outlives its object (something still holds it): it is
    // over, it no longer names the object, and sending on it is refused.
    std::vector<t_object*> o = wired({"vxtest/gsink a"});
    tell(o[0], {"packets 10", "partial 50 100"});
    P<GridOut> held = held_grid(self_of(o[0]), 0);
    P<GridInlet> in_a = self_of(o[1])->in[0];
    ASSERT_TRUE(held && held->busy());
    EXPECT_EQ(in_a->sender(), held.get());
    remove(o[0]);
    EXPECT_FALSE(held->busy());
    EXPECT_EQ(held->object(), nullptr);
    EXPECT_TRUE(held->receivers().empty());
    EXPECT_EQ(in_a->sender(), nullptr);
    int32 one = 1;
    EXPECT_EQ(barf_of([&] { held->send(1, &one); }), "outlet not busy (wanting to write 1 values)");
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[100] int32", "data 50@0: 0..49", "end 50"}));

    // A receiver that goes mid-transfer (its inlet still held) leaves its
    // sender, and no longer names its object.
    grid_log.clear();
    std::vector<t_object*> q = wired({"vxtest/gsink b", "vxtest/gsink c"});
    tell(q[0], {"packets 10", "partial 50 100"});
    P<GridInlet> in_b = self_of(q[1])->in[0];
    P<GridOut> s = held_grid(self_of(q[0]), 0);
    remove(q[1]);
    EXPECT_EQ(in_b->parent, nullptr);
    EXPECT_EQ(in_b->sender(), nullptr);
    EXPECT_FALSE(in_b->busy());
    for (GridInlet* r : s->receivers()) EXPECT_NE(r, in_b.get());
    tell(q[0], {"more 50"});
    EXPECT_EQ(log_of("b"), (Lines{"begin Dim[100] int32"}));  // its packets were still gathered
    EXPECT_EQ(log_of("c").back(), "end 100");
    EXPECT_FALSE(con.has("incomplete grid: 50 of 100 from [[vxtest/gsrc]] to [[vxtest/gsink c]]")) << con.text;
}

// An object's outlets change only between its grids: while a grid goes on
// out of one (its transfer under way, a receiver reacting to it) taking that
// outlet away is refused with the class named, and the grid completes; a grid
// that stopped short with nothing to continue it ends as its next grid would
// end it, and the outlet goes.
TEST_F(GridHost, OutletsChangeOnlyBetweenGrids) {
    // From the handler, after each packet of the output it began: refused
    // after the first, taken after the last, which ended that output.
    t_object* src = box("vxtest/gsrc");
    t_object* g = box("vxtest/gouts");
    t_object* a = box("vxtest/gsink a");
    p.connect(src, 0, g, 0);
    p.connect(g, 0, a, 0);
    tell(src, {"packets 300"});
    tell(g, {"at_data 0"});
    tell(src, {"send 600"});
    EXPECT_TRUE(con.has("[vxtest/gouts] inlet -1 method grid: vxtest/gouts: outlet 0 is sending a grid; its outlets "
                        "change only between grids"))
        << con.text;
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[600] int32", "data 300@0: 0..299", "data 300@300: 300..599", "end 600"}));
    EXPECT_EQ(obj_noutlets(g), 0);
    EXPECT_FALSE(con.has("~GridOut()")) << con.text;
    EXPECT_FALSE(con.has("incomplete")) << con.text;
    tell(g, {"outlets 1"});
    p.connect(g, 0, a, 0);

    // From a receiver of the announcement ([t b] -> "outlets 0" back into it).
    con.clear();
    grid_log.clear();
    tell(g, {"at_data -1"});
    t_object* t = box("t b");
    t_object* m = box("list append outlets 0");
    t_object* trim = box("list trim");
    p.connect(g, 0, t, 0);
    p.connect(t, 0, m, 0);
    p.connect(m, 0, trim, 0);
    p.connect(trim, 0, g, 0);
    tell(g, {"send 2"});
    EXPECT_TRUE(con.has("[vxtest/gouts] inlet 0 method outlets: vxtest/gouts: outlet 0 is sending a grid")) << con.text;
    EXPECT_EQ(log_of("a"), two);
    EXPECT_EQ(obj_noutlets(g), 1);
    remove(t);

    // A grid that stopped short and that nothing continues.
    con.clear();
    grid_log.clear();
    tell(g, {"partial 1 4", "outlets 0"});
    EXPECT_EQ(obj_noutlets(g), 0);
    EXPECT_TRUE(con.has("[vxtest/gsink a]: incomplete grid: 1 of 4")) << con.text;
    EXPECT_EQ(log_of("a"), (Lines{"begin Dim[4] int32", "data 1@0: 0", "end 1"}));
    tell(g, {"outlets 1"});
    p.connect(g, 0, a, 0);
    grid_log.clear();
    tell(g, {"send 2"});
    EXPECT_EQ(log_of("a"), two);
}

// What a class that passes its input on (begin_out at the begin, a send per
// packet) can leave to the runtime: its output ends when its input ends (a
// short input leaves a short output, told by each receiver, the sender's line
// given once, by the source), and a begin that fails after begin_out ends the
// output at once, told by its error and by each receiver, without a line of
// the sender's.
TEST_F(GridHost, AnOutputBegunByATransferEndsWithIt) {
    t_object* src = box("vxtest/gsrc");
    t_object* pass = box("vxtest/gpass");
    t_object* b = box("vxtest/gsink b");
    p.connect(src, 0, pass, 0);
    p.connect(pass, 0, b, 0);
    tell(src, {"packets 300", "partial 300 600", "drop"});
    EXPECT_EQ(log_of("b"), (Lines{"begin Dim[600] int32", "data 300@0: 0..299", "end 300"}));
    EXPECT_TRUE(con.has("[vxtest/gpass]: incomplete grid: 300 of 600 from [[vxtest/gsrc]] to [[vxtest/gpass]]"))
        << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsink b]: incomplete grid: 300 of 600 from [[vxtest/gpass]] to [[vxtest/gsink b]]"))
        << con.text;
    // the source's own line, and none of the output's
    EXPECT_EQ(con.text.find("~GridOut()"), con.text.rfind("~GridOut()")) << con.text;
    con.clear();
    grid_log.clear();
    tell(src, {"send 2"});
    EXPECT_EQ(log_of("b"), two);
    EXPECT_TRUE(con.text.empty()) << con.text;

    tell(pass, {"late_check 1"});
    grid_log.clear();
    tell(src, {"send 2"});
    EXPECT_TRUE(con.has("[vxtest/gpass] inlet 0 method grid: a check after begin_out")) << con.text;
    EXPECT_TRUE(con.has("[vxtest/gsink b]: incomplete grid: 0 of 2 from [[vxtest/gpass]]")) << con.text;
    EXPECT_FALSE(con.has("~GridOut()")) << con.text;
    EXPECT_EQ(log_of("b"), (Lines{"begin Dim[2] int32", "end 0"}));
    tell(pass, {"late_check 0"});
    con.clear();
    grid_log.clear();
    tell(src, {"send 2"});
    EXPECT_EQ(log_of("b"), two);
    EXPECT_TRUE(con.text.empty()) << con.text;
}
