// Grid transfers from sender to receivers, without the host.
#include "stream_harness.hpp"
#include <gtest/gtest.h>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace vexa {

namespace {
// The wires and the console are static and outlive a test, hence the clearing at both ends. The
// sinks are locals of the test body and already gone in TearDown, which drops their pointers
// without using them.
class Stream : public ::testing::Test {
protected:
    FakeObject src{"src"};
    void SetUp() override { take_console(); }
    // One grid from src's outlet 0, given in packets of these sizes in turn.
    template <class T> void stream(const Dim& d, NumberTypeE nt, std::vector<long> packets, T* data) {
        // The sender goes away on return, so packets adding up to less than the grid end it short.
        // data must hold as many values as the packets sum to, even beyond the grid.
        P<GridOut> go = GridOut::start(src.fobject(), 0, d, nt);
        for (long n : packets) {
            go->send(n, data);
            data += n;
        }
    }
    // Each sink's grid inlet to src's outlet 0.
    void wire(std::initializer_list<Sink*> sinks) {
        for (Sink* s : sinks) connect(src, 0, *s);
    }
    void TearDown() override { disconnect_all(); }
};

std::vector<int32> iota32(long n, int32 from = 0) {
    std::vector<int32> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

const Call begin_call{-1, 0, {}};
}  // namespace

// For chunks of 3 and 4 the common multiple is 12, and 341 * 12 = 4092 is the most that fits in
// 4096. 2049 fits once, so the buffer is 2049. When the common multiple is beyond 4096, as with
// 5000 or with 65536 and 3 in either order, the full 4096 is used.
TEST_F(Stream, BufferIsTheLargestMultipleOfTheCommonChunk) {
    struct Case { std::vector<int> factors; long want; } cases[] = {
        {{3, 4}, 4092}, {{3}, 4095}, {{7}, 4095}, {{5000}, 4096}, {{2049}, 2049},
        {{}, 4096},     {{1, 1}, 4096}, {{65536, 3}, 4096}, {{3, 65536}, 4096},
    };
    GridHandler nothing{[](GridInlet&, long, uint8*) {}, nullptr, nullptr, nullptr};
    for (auto& c : cases) {
        std::vector<P<GridInlet>> ins;
        // With no object and outlet -1 no wired sink is reached. The inlets are begun by hand, and
        // a chunk buffer is put in after begin, without set_chunk.
        P<GridOut> go = GridOut::start(nullptr, -1, Dim(100000), uint8_e);
        for (int f : c.factors) {
            ins.push_back(new GridInlet(nullptr, &nothing));
            ins.back()->begin(go);
            if (f > 1) GridTestAccess::chunk_buf(*ins.back()) = new Grid(Dim(f), uint8_e);
        }
        uint8 one = 1;
        go->send(1, &one);
        EXPECT_EQ(GridTestAccess::packet(*go), c.want) << ::testing::PrintToString(c.factors);
    }
    take_console();  // the senders above end early on purpose
}

TEST_F(Stream, SmallPacketsAreGatheredLargeOnesGoDirectly) {
    Sink a("a"), b("b");
    wire({&a, &b});
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(10), int32_e);
        for (int32 i = 0; i < 10; i++) {
            // The one call is the begin; earlier values sit in the sender's buffer until the tenth
            // completes the grid and sends them out together.
            EXPECT_EQ(a.calls.size(), 1u) << "nothing passed on before the tenth";
            go->send(1, &i);
        }
        EXPECT_FALSE(go->busy());
    }
    std::vector<Call> want{begin_call, {10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {-2, 10, {}}};
    EXPECT_EQ(a.calls, want);
    EXPECT_EQ(b.calls, want);  // the same packet fans out to each receiver

    a.calls.clear();
    std::vector<int32> v = iota32(1000);
    stream(Dim(1000), int32_e, {1000}, v.data());
    EXPECT_EQ(a.data_sizes(), std::vector<long>{1000});

    a.calls.clear();
    {
        std::vector<int32> v = iota32(400);
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(400), int32_e);
        // 100 values are few enough to be gathered, 300 are passed on directly. The gathered 100
        // must go out first, or the receivers would get the elements out of order.
        go->send(100, v.data());
        EXPECT_EQ(a.calls.size(), 1u);
        go->send(300, v.data() + 100);
    }
    EXPECT_EQ(a.data_sizes(), (std::vector<long>{100, 300}));
    EXPECT_EQ(a.calls[2].dex, 100);
    EXPECT_EQ(a.calls[2].values.front(), 100);
    EXPECT_EQ(a.calls.back(), (Call{-2, 400, {}}));
    EXPECT_TRUE(take_console().empty());
}

// The uint8 row is the low byte of the int16 row: -1 gives 255, 300 gives 44 and -32768 gives 0.
// NaN and 100000 do not fit int16 and come out as -32768; int32 holds 100000, so only NaN takes
// the lowest value there.
TEST_F(Stream, ConvertsToTheAnnouncedType) {
    struct Case { NumberTypeE nt; std::vector<double> want; } cases[] = {
        {uint8_e, {1, 255, 44, 255, 0, 0}},
        {int16_e, {1, -1, 300, -1, -32768, -32768}},
        {int32_e, {1, -1, 300, -1, -2147483648.0, 100000}},
        {float32_e, {1.9f, -1.9f, 300.7f, -1.5f, NAN, 100000}},
    };
    float32 in[] = {1.9f, -1.9f, 300.7f, -1.5f, NAN, 100000.f};
    for (auto& c : cases) {
        Sink s("s");
        connect(src, 0, s);
        stream(Dim(6), c.nt, {6}, in);
        // The sink lives for one iteration, so its wire goes first; the next announcement would
        // otherwise reach a dead sink.
        disconnect_all();
        ASSERT_EQ(s.calls.size(), 3u);
        std::vector<double> got = s.calls[1].values;
        ASSERT_EQ(got.size(), 6u);
        for (int i = 0; i < 6; i++) {
            if (std::isnan(c.want[i])) EXPECT_TRUE(std::isnan(got[i]));
            else EXPECT_EQ(got[i], c.want[i]) << number_type_name(c.nt) << " " << i;
        }
    }
    // Integers keep their low bits; int32 to float32 rounds to nearest.
    Sink s("s");
    connect(src, 0, s);
    // 300 - 256 = 44, and 65537 and 16777217 both have 1 in the low byte. 16777217 is 2^24 + 1,
    // halfway between two float32 values, and goes to the even one, 16777216.
    int32 wide[] = {300, -1, 65537, 16777217};
    stream(Dim(4), uint8_e, {4}, wide);
    stream(Dim(4), float32_e, {4}, wide);
    EXPECT_EQ(s.calls[1].values, (std::vector<double>{44, 255, 1, 1}));
    EXPECT_EQ(s.calls[4].values, (std::vector<double>{300, -1, 65537, 16777216}));
}

TEST_F(Stream, ConversionGoesInBlocksOf4096) {
    Sink s("s");
    s.keep_values = false;
    connect(src, 0, s);
    std::vector<int32> v = iota32(10000);
    stream(Dim(10000), float32_e, {10000}, v.data());
    EXPECT_EQ(s.data_sizes(), (std::vector<long>{4096, 4096, 1808}));
    EXPECT_EQ(s.calls[3].dex, 8192);
}

TEST_F(Stream, ChunksStraddlingPackets) {
    Sink s("s");
    s.chunked = true;
    s.chunk = 1;
    s.keep_values = false;
    connect(src, 0, s);
    std::vector<int32> v = iota32(600);
    // A chunk is 5 * 3 = 15. The first 257 give 17 chunks (255) and leave 2; the next 257 spend 13
    // to complete that chunk, pass on 240 and leave 4; the last 86 spend 11 and pass on 75. A
    // chunk completed across packets is a call of its own, at 255 and at 510.
    stream(Dim(40, 5, 3), int32_e, {257, 257, 86}, v.data());
    std::vector<Call> want{begin_call, {255, 0, {}},   {15, 255, {}}, {240, 270, {}},
                           {15, 510, {}}, {75, 525, {}}, {-2, 600, {}}};
    EXPECT_EQ(s.calls, want);
}

TEST_F(Stream, ChunkSizes) {
    // The factor is the product of the dimensions from k on, a negative k counting from the end:
    // for 480 x 640 x 3, k = 1 gives 640 * 3 = 1920, -1 gives 3, and 3 leaves no dimension, so 1.
    // A product of zero counts as 1.
    struct Case { Dim dim; long k; long factor; } cases[] = {
        {Dim(480, 640, 3), -1, 3}, {Dim(480, 640, 3), 3, 1},  {Dim(480, 640, 3), 1, 1920},
        {Dim(4, 0, 3), 1, 1},      {Dim(2, 3), 0, 6},         {Dim(2, 3), -2, 6},
    };
    for (auto& c : cases) {
        Sink s("s");
        s.chunked = true;
        s.chunk = c.k;
        long factor = -1;
        s.hook = [&](Sink& me, long n) { if (n == GRID_BEGIN) factor = me.inlet().factor(); };
        connect(src, 0, s);
        { P<GridOut> go = GridOut::start(src.fobject(), 0, c.dim, uint8_e); }
        disconnect_all();
        EXPECT_EQ(factor, c.factor) << c.dim.to_s() << " " << c.k;
    }
    take_console();

    // Chunk 0: the whole grid arrives in one call at the end.
    Sink whole("whole");
    whole.chunked = true;
    whole.chunk = 0;
    connect(src, 0, whole);
    std::vector<int32> v = iota32(6);
    stream(Dim(2, 3), int32_e, {2, 2, 2}, v.data());
    std::vector<Call> want{begin_call, {6, 0, {0, 1, 2, 3, 4, 5}}, {-2, 6, {}}};
    EXPECT_EQ(whole.calls, want);

    // Later than the beginning it is refused: the packet in hand was cut by
    // the chunk already set (6) and its rest must not land in a buffer of 2.
    disconnect_all();
    Sink late("late");
    late.chunked = true;
    late.chunk = 1;
    late.keep_values = false;
    late.hook = [](Sink& me, long n) { if (n > 0) me.inlet().set_chunk(2); };
    connect(src, 0, late);
    std::vector<int32> w = iota32(600);
    // The chunk stays 3 * 2 = 6: 257 gives 42 chunks (252) and leaves 5, the next packet adds 1 to
    // complete the chunk at 252, and its other 342 go on from 258.
    stream(Dim(100, 3, 2), int32_e, {257, 343}, w.data());
    std::vector<Call> cut{begin_call, {252, 0, {}}, {6, 252, {}}, {342, 258, {}}, {-2, 600, {}}};
    EXPECT_EQ(late.calls, cut);
    EXPECT_TRUE(console_has(take_console(), "[late] inlet -1 method grid: set_chunk: only while a grid begins"));
    disconnect_all();

    Sink bad("bad");
    bad.chunked = true;
    bad.chunk = -3;
    connect(src, 0, bad);
    { P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(2, 3), int32_e); }
    EXPECT_TRUE(console_has(take_console(), "[bad] inlet 0 method grid: set_chunk: -3 is before"));
}

TEST_F(Stream, GatheredPacketsSuitEveryReceiversChunk) {
    Sink a("a"), b("b");
    a.chunked = b.chunked = true;
    a.chunk = -1;  // 3
    b.chunk = -2;  // 12
    a.keep_values = b.keep_values = false;
    wire({&a, &b});
    std::vector<int32> v = iota32(12);
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(1000, 4, 3), int32_e);
    for (int i = 0; i < 1000; i++) {
        go->send(12, v.data());
        EXPECT_EQ(GridTestAccess::bufi(a.inlet()) + GridTestAccess::bufi(b.inlet()), 0);
    }
    // 12 is the common multiple of both chunks and 341 * 12 = 4092; a full 4096 would leave 1
    // element over for a and 4 for b.
    EXPECT_EQ(GridTestAccess::packet(*go), 4092);
    for (Sink* s : {&a, &b})
        for (long n : s->data_sizes()) EXPECT_EQ(n % 12, 0);
    EXPECT_EQ(a.received(), 12000);
    EXPECT_EQ(b.received(), 12000);
}

TEST_F(Stream, OverflowIsCutOffOnceAndTheTransferEnds) {
    Sink s("s");
    s.keep_values = false;
    connect(src, 0, s);
    std::vector<int32> v = iota32(10000);
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(300), int32_e);
        go->send(310, v.data());
        // The first 300 complete the grid, so the receiver gets its end call and the sender is
        // idle although the send was too long.
        EXPECT_FALSE(go->busy());
    }
    EXPECT_EQ(take_console(), std::vector<std::string>{"grid input overflow: 310 of 300 from [[src]] to [[s]]"});
    EXPECT_EQ(s.data_sizes(), std::vector<long>{300});
    EXPECT_EQ(s.calls.back().n, -2);

    // Through conversion and through the packet buffer.
    s.calls.clear();
    stream(Dim(5000), float32_e, {10000}, v.data());
    EXPECT_EQ(s.data_sizes(), (std::vector<long>{4096, 904}));
    // 29 packets of 10 make 290, and the 20 after them overrun the 300 by 10 while values are
    // still being gathered.
    std::vector<long> small(29, 10);
    small.push_back(20);
    stream(Dim(300), int32_e, small, v.data());
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "grid input overflow: 10000 of 5000 from [[src]] to [[s]]",
                                  "grid input overflow: 310 of 300 from [[src]] to [[s]]"}));
    // Accepted normally afterwards.
    s.calls.clear();
    stream(Dim(3), int32_e, {3}, v.data());
    EXPECT_EQ(s.data_sizes(), std::vector<long>{3});
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, SenderDestroyedEarlyFinishesEveryReceiver) {
    Sink a("a"), b("b");
    wire({&a, &b});
    std::vector<int32> v = iota32(100);
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(100), int32_e);
        for (int i = 0; i < 5; i++) go->send(10, v.data() + 10 * i);  // still buffered
    }
    // The sender's own line comes first, then one for each receiver in the order of wiring. The 50
    // gathered values are still delivered, so the end call has dex 50 and the inlets are free for
    // the next grid.
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "~GridOut(): dex=50 prod=100",
                                  "[a]: incomplete grid: 50 of 100 from [[src]] to [[a]]",
                                  "[b]: incomplete grid: 50 of 100 from [[src]] to [[b]]"}));
    for (Sink* s : {&a, &b}) {
        EXPECT_EQ(s->received(), 50);
        EXPECT_EQ(s->calls.back(), (Call{-2, 50, {}}));
        EXPECT_FALSE(s->inlet().busy());
    }
    stream(Dim(2), int32_e, {2}, v.data());
    EXPECT_EQ(a.calls.back(), (Call{-2, 2, {}}));
    EXPECT_TRUE(take_console().empty());
}

// What is left to give counts down with the sends and is nothing once the
// grid has ended short: a loop bounded by it stops there.
TEST_F(Stream, AnEndedSenderHasNothingLeftToGive) {
    Sink a("a");
    connect(src, 0, a);
    std::vector<int32> v = iota32(100);
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(100), int32_e);
    go->send(30, v.data());
    EXPECT_EQ(go->remaining(), 70);
    // Ending the grid takes remaining from 70 to 0 while given keeps its 30, so the two no longer
    // add up to 100.
    go->abort();
    EXPECT_EQ(go->remaining(), 0);
    EXPECT_EQ(go->given(), 30);
    take_console();
    P<GridOut> empty = GridOut::start(src.fobject(), 0, Dim(0), int32_e);
    EXPECT_EQ(empty->remaining(), 0);
}

TEST_F(Stream, ReceiverDestroyedWhileRegisteredLeaves) {
    Sink a("a"), b("b");
    wire({&a, &b});
    std::vector<int32> v = iota32(1000);
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(1000), int32_e);
        go->send(300, v.data());
        // Drops the sink's reference to its inlet, which the sender must then no longer reach: the
        // second send goes to b alone. The wire stays, but it is looked up only when a grid is
        // announced.
        a.in = nullptr;  // the inlet goes away with its object mid-transfer
        go->send(700, v.data() + 300);
    }
    EXPECT_EQ(b.data_sizes(), (std::vector<long>{300, 700}));
    EXPECT_EQ(a.data_sizes(), std::vector<long>{300});
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, BusyInletRefusesAndTheOuterTransferCompletes) {
    Sink s("s");
    connect(src, 0, s);
    FakeObject other("other");
    connect(other, 0, s);
    std::vector<int32> v = iota32(100);
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(100), int32_e);
        // These 30 stay gathered in the sender, which is why the refusal below speaks of 0/100 and
        // not 30/100.
        go->send(30, v.data());
        { P<GridOut> intruder = GridOut::start(other.fobject(), 0, Dim(5), int32_e); }
        // A second refusal during the same transfer is only counted, and
        // the count told at its end.
        Grid f(float_atom(5));
        // The first refusal was a Barf, which grid_announce wrote to the console; this one returns
        // without a Barf, so the text is empty.
        EXPECT_EQ(barf_text([&] { s.inlet().from_grid(&f); }), "");
        go->send(70, v.data() + 30);
    }
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "[s] inlet 0 method grid: grid inlet aborting from [src] at 0/100 because of [other]",
                                  "~GridOut(): dex=0 prod=5",
                                  "[s] inlet -1 method grid: grid inlet refused 1 more grids while busy with the one from [src]"}));
    EXPECT_EQ(s.received(), 100);
    EXPECT_EQ(s.calls.back(), (Call{-2, 100, {}}));
}

TEST_F(Stream, UnsupportedTypeIsRefusedAndTheInletStaysUsable) {
    Sink s("s", TAKES_INT32);
    connect(src, 0, s);
    float32 f[2] = {1, 2};
    int32 i[2] = {3, 4};
    // Once refused, the float32 sender has no receivers. Its send still completes the grid, so no
    // line about ending early follows the refusal.
    stream(Dim(2), float32_e, {2}, f);
    stream(Dim(2), int32_e, {2}, i);
    EXPECT_EQ(take_console(),
              std::vector<std::string>{"[s] inlet 0 method grid: number type float32 not supported here"});
    std::vector<Call> want{begin_call, {2, 0, {3, 4}}, {-2, 2, {}}};
    EXPECT_EQ(s.calls, want);
    // A type no stream carries is refused before anything is announced.
    EXPECT_EQ(barf_text([&] { P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(2), int64_e); go->send(2, i); }),
              "type 'int64' not available here");
    EXPECT_EQ(s.calls, want);
}

TEST_F(Stream, HandlerFailures) {
    std::vector<int32> v = iota32(600);
    Sink data("data"), end("end"), begin("begin");
    data.throw_at = "data";
    end.throw_at = "end";
    begin.throw_at = "begin";
    wire({&data, &end, &begin});
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(600), int32_e);
        go->send(300, v.data());
        go->send(300, v.data() + 300);
    }
    // The begin refusal is first although that sink is wired last, as the others fail only later.
    // It is written by grid_announce with inlet 0, the rest by grid_report with inlet -1. A
    // failing data call does not end the transfer for its receiver, hence one line for each of the
    // two packets.
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "[begin] inlet 0 method grid: begin refuses at begin",
                                  "[data] inlet -1 method grid: data refuses at data",
                                  "[data] inlet -1 method grid: data refuses at data",
                                  "[end] inlet -1 method grid: end refuses at end"}));
    EXPECT_EQ(data.data_sizes(), (std::vector<long>{300, 300}));
    EXPECT_EQ(data.calls.back().n, -2);
    EXPECT_EQ(end.received(), 600);
    EXPECT_EQ(begin.calls.size(), 1u);
    EXPECT_FALSE(begin.inlet().busy());
    // The empty grid adds a begin and an end to the one call recorded before, 3 in all. It reaches
    // the other two sinks as well, and end refuses again, so the console has to be emptied
    // afterwards.
    begin.throw_at = nullptr;
    { P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(0), int32_e); }
    EXPECT_EQ(begin.calls.size(), 3u);

    // Other exceptions are reported the same way and never escape a transfer.
    take_console();
    disconnect_all();
    Sink odd("odd");
    // The what() text is reported as a Barf's would be. The end call, for which this hook does not
    // throw, still comes when the sender is destroyed at 300 of 600.
    odd.hook = [](Sink&, long n) {
        if (grid_data(n)) throw std::runtime_error("not a Barf");
    };
    connect(src, 0, odd);
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(600), int32_e);
        go->send(300, v.data());
    }
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "[odd] inlet -1 method grid: not a Barf", "~GridOut(): dex=300 prod=600",
                                  "[odd]: incomplete grid: 300 of 600 from [[src]] to [[odd]]"}));
    EXPECT_EQ(odd.calls.back().n, -2);
}

TEST_F(Stream, EmptyGridsAndIdleSenders) {
    Sink s("s");
    connect(src, 0, s);
    int32 x = 1;
    // 3 * 0 gives no elements, so start itself runs both the begin and the end, with no send
    // needed.
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(3, 0), int32_e);
    std::vector<Call> want{begin_call, {-2, 0, {}}};
    EXPECT_EQ(s.calls, want);  // all within the construction
    EXPECT_FALSE(go->busy());
    // A count of zero is accepted even by an idle sender; a negative one is refused for its sign,
    // a positive one because the grid is over.
    go->send(0, &x);
    EXPECT_EQ(barf_text([&] { go->send(-1, &x); }), "send: negative count -1");
    EXPECT_EQ(barf_text([&] { go->send(1, &x); }), "outlet not busy (wanting to write 1 values)");
    EXPECT_EQ(barf_text([&] { GridTestAccess::callback(*go, &s.inlet()); }), "outlet not busy");
    EXPECT_EQ(barf_text([&] { s.inlet().flow(1, &x); }), "inlet not busy (wanting to write 1 values)");
    EXPECT_EQ(barf_text([&] { s.inlet().finish(); }), "inlet not busy");

    P<GridOut> alone = GridOut::start(nullptr, -1, Dim(5), uint8_e);  // no receivers: counts all the same
    uint8 five[5] = {};
    alone->send(5, five);
    EXPECT_FALSE(alone->busy());
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, OnlyExistingSendersAreTakenFromAnnouncements) {
    t_atom2 a;
    atom_set_type(a, A_GRIDOUT);
    Sink s("s");
    {
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(2), int32_e);
        // The atom does not keep the sender alive. It gives back the same pointer while the sender
        // exists and a Barf once it is gone.
        a = grid_announcement(go);
        EXPECT_EQ(vx::from_atom<GridOut*>(a), go.get());
        // Finished: a begin with it tells the handler nothing.
        int32 two[2] = {1, 2};
        go->send(2, two);
        EXPECT_EQ(barf_text([&] { s.inlet().begin(go); }), "outlet not busy");
        EXPECT_TRUE(s.calls.empty());
        EXPECT_FALSE(s.inlet().busy());
    }
    EXPECT_EQ(barf_text([&] { vx::from_atom<GridOut*>(a); }),
              "grid announcement from a sender that no longer exists");
    P<GridOut> held = GridOut::start(nullptr, -1, Dim(1), int32_e);
    a = grid_announcement(held);
    held = nullptr;
    EXPECT_EQ(barf_text([&] { vx::from_atom<GridOut*>(a); }),
              "grid announcement from a sender that no longer exists");
    take_console();
}

TEST_F(Stream, FromGrid) {
    Sink s("s");
    Atoms a("2 3 # 1 2 3 4 5 6"), e("0 # 1");
    Grid g(a.argc(), a.argv()), empty(e.argc(), e.argv()), f(float_atom(5));
    // from_grid runs a whole transfer within the call and needs no sender. The three grids, of 6,
    // 0 and 1 elements, each get their own begin and end, with dex counting from 0 again.
    s.inlet().from_grid(&g);
    s.inlet().from_grid(&empty);
    s.inlet().from_grid(&f);
    std::vector<Call> want{begin_call, {6, 0, {1, 2, 3, 4, 5, 6}}, {-2, 6, {}}, begin_call,
                           {-2, 0, {}}, begin_call, {1, 0, {5}},  {-2, 1, {}}};
    EXPECT_EQ(s.calls, want);
    Sink ints("ints", TAKES_INT32);
    Grid fl(Dim(2), float32_e, true);
    // No grid_announce stands in between to catch it, so the refusal reaches the caller and the
    // console stays empty.
    EXPECT_EQ(barf_text([&] { ints.inlet().from_grid(&fl); }), "number type float32 not supported here");
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, FeedbackIntoABusyInletIsRefused) {
    // The sink sends each grid it gets on to its own outlet, which is wired
    // back into its own inlet.
    Sink loop("loop");
    P<GridOut> out;
    // The inner start runs while the inlet is already taken by src's grid, so its begin is refused
    // before the handler is called again. That is what stops the recursion.
    loop.hook = [&](Sink& me, long n) {
        if (n == GRID_BEGIN) out = GridOut::start(me.fobject(), 0, me.inlet().dim, me.inlet().nt);
    };
    connect(src, 0, loop);
    connect(loop, 0, loop);
    std::vector<int32> v = iota32(10);
    stream(Dim(10), int32_e, {10}, v.data());
    std::vector<std::string> lines = take_console();
    EXPECT_TRUE(console_has(lines, "[loop] inlet 0 method grid: grid inlet aborting from [src] at 0/10 because of [loop]"));
    EXPECT_EQ(loop.received(), 10);
    out = nullptr;
}

TEST_F(Stream, SenderReplacedFromInsideItsOwnSend) {
    // A receiver makes the source start its next grid while the source is
    // still sending: the old sender is let go of during its own send.
    Sink s("s");
    s.keep_values = false;
    connect(src, 0, s);
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(1000), int32_e);
    src.held = go;
    std::vector<int32> v = iota32(1000);
    s.hook = [&](Sink&, long n) {
        // The assignment replaces the P on the old sender while its send is still on the stack, so
        // send must be able to finish after its holder has let go. The inlet is busy with the old
        // grid and refuses the new one, at 0/1000 because the 300 in hand are not counted yet.
        if (n == 300) go = GridOut::start(src.fobject(), 0, Dim(1000), int32_e);
    };
    go->send(300, v.data());
    EXPECT_TRUE(console_has(take_console(), "[s] inlet 0 method grid: grid inlet aborting from [src] at 0/1000"));
    go = nullptr;
    std::vector<std::string> lines = take_console();
    // The new sender gave nothing and was refused by the inlet, so its end brings its own line and
    // none for a receiver.
    EXPECT_EQ(lines, (std::vector<std::string>{"~GridOut(): dex=0 prod=1000"}));
    EXPECT_FALSE(s.inlet().busy());
}

TEST_F(Stream, SenderThatStoppedGivesWayToTheObjectsNextGrid) {
    // The object's held sender stopped short (its method failed); the next
    // grid on that outlet ends it first, so the receivers take the new one.
    Sink s("s"), other("other");
    connect(src, 0, s);
    connect(src, 1, other);
    std::vector<int32> v = iota32(100);
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(100), int32_e);
    src.held = go;
    go->send(40, v.data());
    P<GridOut> elsewhere = GridOut::start(src.fobject(), 1, Dim(1), int32_e);  // another outlet: no effect
    EXPECT_TRUE(go->busy());
    // The old sender, found through src.held, is ended before the new grid is announced. Its 40
    // gathered values are delivered and its grid closed at 40 of 100, which frees the inlet to
    // begin the new one at dex 0.
    go = GridOut::start(src.fobject(), 0, Dim(2), int32_e);
    src.held = go;
    go->send(2, v.data());
    EXPECT_EQ(take_console(), (std::vector<std::string>{
                                  "~GridOut(): dex=40 prod=100",
                                  "[s]: incomplete grid: 40 of 100 from [[src]] to [[s]]"}));
    std::vector<Call> want{begin_call, {40, 0, {}}, {-2, 40, {}}, begin_call, {2, 0, {}}, {-2, 2, {}}};
    for (Call& c : s.calls) c.values.clear();
    EXPECT_EQ(s.calls, want);
    // Its single value was never sent, so its end writes lines that are cleared next.
    elsewhere = nullptr;
    take_console();
}

// 64 int32 elements, 256 bytes, still fit inside the sender; 65 do not.
TEST_F(Stream, SmallGridsAreGatheredInsideTheSenderWithTheSamePackets) {
    // Whether a grid's elements fit in the sender's own block or need a
    // pooled one, the receivers see the packets of the full-size buffer.
    struct Case { int count; bool inside; } cases[] = {{2, true}, {64, true}, {65, false}, {5000, false}};
    Sink a("a");
    wire({&a});
    for (auto& c : cases) {
        a.calls.clear();
        P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(c.count), int32_e);
        for (int32 i = 0; i < c.count; i++) {
            go->send(1, &i);
            // Looked at after the first value, when even the grid of 2 is still open; once a grid
            // has ended the block is null, as checked after the loop.
            if (i == 0) {
                EXPECT_EQ(GridTestAccess::block_inside(*go), c.inside) << c.count;
            }
        }
        EXPECT_EQ(GridTestAccess::block(*go), nullptr);
        std::vector<long> sizes;
        for (const Call& k : a.calls) sizes.push_back(k.n);
        std::vector<long> want{GRID_BEGIN};
        // 5000 gives 4096 and then 904; the smaller counts give one packet each.
        for (long left = c.count; left > 0; left -= 4096) want.push_back(std::min(left, 4096L));
        want.push_back(GRID_END);
        EXPECT_EQ(sizes, want) << c.count;
        EXPECT_EQ(a.received(), c.count);
    }
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, AnnouncementsOfAReusedSlotNameOnlyItsNewSender) {
    // The slot of a gone sender goes to the next one, with another count.
    P<GridOut> first = GridOut::start(src.fobject(), 0, Dim(2), int32_e);
    t_atom2 a = grid_announcement(first);
    first = nullptr;
    drop_grid(src.fobject(), 0);
    P<GridOut> next = GridOut::start(src.fobject(), 0, Dim(2), int32_e);
    t_atom2 b = grid_announcement(next);
    // The atom's pointer field is read as one 64-bit word. Its low 32 bits are the slot, the same
    // for both senders, so the rest must differ, or the old atom would name the new sender.
    auto word = [](const t_atom2& x) { return uint64(reinterpret_cast<uintptr_t>(x.a_w.w_gpointer)); };
    EXPECT_EQ(uint32(word(a)), uint32(word(b)));
    EXPECT_NE(word(a), word(b));
    EXPECT_EQ(vx::from_atom<GridOut*>(b), next.get());
    EXPECT_EQ(barf_text([&] { vx::from_atom<GridOut*>(a); }),
              "grid announcement from a sender that no longer exists");
    take_console();
}

TEST_F(Stream, AFinishedSenderKeepsNoPacketBlock) {
    // Its object keeps it (for the announcement's sake), not its buffer; one
    // stopped short keeps the block for the rest.
    Sink a("a");
    wire({&a});
    P<GridOut> go = GridOut::start(src.fobject(), 0, Dim(10), int32_e);
    // Five of ten values leave the block in use. The tenth ends the grid and must release it while
    // go still holds the sender, so the null seen below is not the work of the destructor.
    for (int32 i = 0; i < 5; i++) go->send(1, &i);
    EXPECT_NE(GridTestAccess::block(*go), nullptr);
    for (int32 i = 5; i < 10; i++) go->send(1, &i);
    EXPECT_FALSE(go->busy());
    EXPECT_EQ(GridTestAccess::block(*go), nullptr);
    EXPECT_EQ(a.received(), 10);
    EXPECT_TRUE(take_console().empty());
}

TEST_F(Stream, AnnouncementsNameTheirSenderBySerial) {
    // A sender at the address of a gone one is not taken for it.
    P<GridOut> first = GridOut::start(nullptr, -1, Dim(3), int32_e);
    const void* at = first.get();
    t_atom2 a = grid_announcement(first);
    EXPECT_EQ(vx::from_atom<GridOut*>(a), first.get());
    first = nullptr;
    P<GridOut> again;
    // Tries up to 200 times to get a sender at the old address. again is cleared first so that its
    // memory is free for the next start. The checks below hold whether or not the address comes
    // back.
    for (int i = 0; i < 200 && again.get() != at; i++) {
        again = nullptr;
        again = GridOut::start(nullptr, -1, Dim(3), int32_e);
    }
    EXPECT_EQ(barf_text([&] { vx::from_atom<GridOut*>(a); }),
              "grid announcement from a sender that no longer exists");
    EXPECT_NE(grid_announcement(again).a_w.w_gpointer, a.a_w.w_gpointer);
    take_console();
}
}  // namespace vexa
