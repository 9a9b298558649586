// Writers whose file changes in the middle of a grid: what is left of that
// grid belongs to the old file and goes nowhere, so the new file holds only
// whole records and reads back.
#include "formats_support.hpp"

using namespace vxtest;

TEST_F(FormatsTest, WritersDropTheRestOfAGridWhenTheFileChanges) {
    struct Case {
        const char* cls;
        const char* dims;    // of the grid cut short
        long first, rest;    // elements before and after the change
        const char* second;  // a whole grid written afterwards
        const char* read_dims;
    } cases[] = {
        {"#io.grid", "4 16 3", 48, 144, "2 2 b # 1 2 3 4", "Dim[2,2]"},
        {"#io.ppm", "4 16 3", 48, 144, "2 2 1 b # 1 2 3 4", "Dim[2,2,1]"},
    };
    for (const Case& c : cases) {
        std::string ext = std::string(c.cls).substr(4);
        t_object* src = box("vxtest/gsrc");
        t_object* w = writer(c.cls, "first." + ext);
        p.connect(src, 0, w, 0);
        p.send(src, 0, "values 10 200 30");
        p.send(src, 0, "partial " + std::to_string(c.first) + " " + c.dims);
        p.send(w, 0, "open out " + path("second." + ext));
        p.send(src, 0, "more " + std::to_string(c.rest));
        EXPECT_TRUE(get("second." + ext).empty()) << c.cls << ": no part of the first grid in the second file";
        p.send(w, 0, c.second);
        expect_quiet();
        t_object* r = reader(c.cls, "second." + ext);
        bang(r);
        EXPECT_EQ(take().dims(), c.read_dims) << c.cls;
        expect_quiet();
    }
}

// The usual loop of a patch: the end-of-file bang rewinds the reader and
// bangs it again. That bang comes after the read is over, so it reads the
// first picture again instead of being refused as a read within a read.
TEST_F(FormatsTest, EndOfFileBangCanRestartTheReader) {
    p.send(writer("#io.grid", "loop.grid"), 0, "2 2 3 # 1 2 3 4 5 6 7 8 9 10 11 12");
    p.send(writer("#io.jpeg", "loop.jpg"), 0, "2 2 3 # 1 2 3 4 5 6 7 8 9 10 11 12");
    p.send(writer("#io.png", "loop.png"), 0, "2 2 3 # 1 2 3 4 5 6 7 8 9 10 11 12");
    for (const char* c : {"#io.grid loop.grid", "#io.jpeg loop.jpg", "#io.png loop.png"}) {
        std::string cls = c, file = cls.substr(cls.find(' ') + 1);
        cls = cls.substr(0, cls.find(' '));
        t_object* r = reader(cls, file);
        t_object* ended = box("route bang");
        t_object* twice = box("t b b");
        t_object* rewind = box("list prepend rewind");
        t_object* trim = box("list trim");
        p.connect(r, 0, ended, 0);
        p.connect(ended, 0, twice, 0);
        p.connect(twice, 1, rewind, 0);
        p.connect(rewind, 0, trim, 0);
        p.connect(trim, 0, r, 0);
        p.connect(twice, 0, r, 0);
        bang(r);
        bang(r);
        expect_quiet();
        EXPECT_EQ(kept["out"].size(), 2u) << cls << ": the picture, then the same one after the end";
        kept.clear();
        records.clear();
        // on an empty file the same loop is stopped by the host, not by a crash
        put("empty", "");
        p.send(r, 0, "open in " + path("empty"));
        bang(r);
        EXPECT_TRUE(con.has("stack overflow")) << con.text;
        con.clear();
        records.clear();
    }
}

// Grids cut into packets that split rows and pixels make the same files as
// grids sent whole.
TEST_F(FormatsTest, WritersTakePacketsOfAnySize) {
    for (const char* cls : {"#io.grid", "#io.ppm", "#io.jpeg", "#io.png"}) {
        Bytes whole;
        for (const char* packets : {"packets 4096", "packets 1", "packets 7 250 3", "packets 97"}) {
            t_object* src = box("vxtest/gsrc");
            t_object* w = writer(cls, "p");
            p.connect(src, 0, w, 0);
            p.send(src, 0, packets);
            p.send(src, 0, "send 5 33 3");
            p.send(w, 0, "close");
            if (whole.empty()) whole = get("p");
            EXPECT_FALSE(whole.empty()) << cls;
            EXPECT_EQ(get("p"), whole) << cls << " " << packets;
        }
    }
    expect_quiet();
}

// A rewind in the middle of a grid: a writer drops the rest of that grid
// rather than write it over the start of the file, and a reader that reads
// row by row stops rather than send the file's first bytes as the next rows.
TEST_F(FormatsTest, RewindInTheMiddleOfAGrid) {
    for (const char* cls : {"#io.grid", "#io.ppm", "#io.jpeg"}) {
        t_object* src = box("vxtest/gsrc");
        t_object* w = writer(cls, "r");
        p.connect(src, 0, w, 0);
        p.send(w, 0, "2 2 3 # 1 2 3 4 5 6 7 8 9 10 11 12");
        Bytes first = get("r");
        p.send(src, 0, "values 10 200 30");
        p.send(src, 0, "partial 48 4 16 3");
        p.send(w, 0, "rewind");
        p.send(src, 0, "more 144");
        p.send(w, 0, "close");
        expect_quiet();
        Bytes after = get("r");
        after.resize(first.size());
        EXPECT_EQ(after, first) << cls << ": the first grid is still whole";
    }
    std::ostringstream rows;
    rows << "3 100 3 #";
    for (int i = 0; i < 900; i++) rows << " " << i % 256;
    p.send(writer("#io.ppm", "rows.ppm"), 0, rows.str());
    p.send(writer("#io.jpeg", "rows.jpg"), 0, rows.str());
    for (const char* file : {"rows.ppm", "rows.jpg"}) {
        t_object* r = reader(std::string(file).find("ppm") != std::string::npos ? "#io.ppm" : "#io.jpeg", file);
        p.connect(r, 0, box("vxtest/fpoke"), 0);
        poke_target = r;
        poke_text = "rewind";
        bang(r);
        expect_error("the file was moved while it was read");
        std::vector<KeptGrid>& v = kept["out"];
        ASSERT_EQ(v.size(), 1u) << file;
        EXPECT_EQ(v[0].values.size(), 300u) << file << ": the first row only";
        kept.clear();
        bang(r);
        EXPECT_EQ(take().values.size(), 900u) << file << ": the rewind took effect for the next read";
    }
}
