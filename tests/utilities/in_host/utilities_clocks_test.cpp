// vx/getpid, vx/getcwd, unix_time, usertime, systemtime, tsctime and
// parallel_port. Clocks are checked for their shape and their order, not
// for values.
#include "utilities_support.hpp"
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace vxtest;

namespace vexa {
// Named here because the stopwatch test requires it to be above zero before it reads a clock.
extern uint64 cpu_hertz;
}

namespace {
// The numbers of a recorded line "oN: selector a b c".
std::vector<double> numbers(const std::string& line) {
    // The first two words, outlet label and selector, are read and dropped, so "o1: list 3 4.5"
    // gives {3, 4.5}.
    std::istringstream in(line);
    std::string word;
    in >> word >> word;
    std::vector<double> v;
    // Reading ends at the first word that is not a number or at the end of the line. A line
    // without numbers gives an empty vector, so callers check the size or the selector before they
    // index.
    for (double d; in >> d;) v.push_back(d);
    return v;
}
}  // namespace

struct Process : Utilities {};

TEST_F(Process, PidAndWorkingFolder) {
    t_object* pid = box("vx/getpid");
    t_object* cwd = box("vx/getcwd");
    ASSERT_TRUE(pid && cwd);
    send(pid, "bang");
    // The right outlet fires first, so the parent's id precedes the process's own. The objects run
    // inside the test's process, which is why getpid() here gives the expected number.
    EXPECT_EQ(sent(), (Lines{"o1: float " + std::to_string(getppid()), "o0: float " + std::to_string(getpid())}));
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    send(cwd, "bang");
    EXPECT_EQ(sent(), Lines{std::string("o0: symbol ") + here});
    for (const char* name : {"vx/getpid", "vx/getcwd", "unix_time", "usertime", "systemtime", "tsctime"})
        refused(std::string(name) + " 1", "[" + std::string(name) + " 1]: got 1 args instead of 0");
}

TEST_F(Process, UnixTimeSendsThreeFormsRightToLeft) {
    t_object* o = box("unix_time");
    ASSERT_TRUE(o);
    timeval before, after;
    // The two readings bracket the bang, so the time sent can be checked as lying between them
    // without knowing it exactly.
    gettimeofday(&before, nullptr);
    send(o, "bang");
    gettimeofday(&after, nullptr);
    Lines got = sent();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].substr(0, 9), "o2: list ");
    EXPECT_EQ(got[1].substr(0, 9), "o1: list ");
    EXPECT_EQ(got[2].substr(0, 9), "o0: list ");

    std::vector<double> date = numbers(got[0]);
    ASSERT_EQ(date.size(), 6u);
    // The broken-down local time of the earlier reading serves twice: for the year here and for
    // the weekday and year of the text below. The other date fields are only held to their ranges,
    // since the clock may tick between the reading and the bang.
    time_t t = before.tv_sec;
    struct tm tm;
    localtime_r(&t, &tm);
    EXPECT_EQ(date[0], tm.tm_year + 1900);
    EXPECT_GE(date[1], 1);
    EXPECT_LE(date[1], 12);
    EXPECT_GE(date[2], 1);
    EXPECT_LE(date[2], 31);
    EXPECT_LE(date[3], 23);
    EXPECT_LE(date[4], 59);
    // 60 is allowed because a leap second is counted as second 60.
    EXPECT_LE(date[5], 60);

    std::vector<double> epoch = numbers(got[1]);
    ASSERT_EQ(epoch.size(), 3u);
    EXPECT_GE(epoch[1], 0);
    EXPECT_LT(epoch[1], 86400);
    EXPECT_GE(epoch[2], 0);
    EXPECT_LT(epoch[2], 1000000);
    // Days and seconds of the day are joined again: 1 and 86399 would give 172799. Both bounds are
    // inclusive because only whole seconds are compared; the microseconds were range-checked
    // above.
    double secs = epoch[0] * 86400 + epoch[1];
    EXPECT_GE(secs, double(before.tv_sec));
    EXPECT_LE(secs, double(after.tv_sec));

    // the text, one signed byte each: weekday, month, ..., year
    std::vector<double> bytes = numbers(got[2]);
    // The character codes are put back together into a string. A byte of 128 or more arrives as a
    // negative number, and the cast to char restores it.
    std::string text;
    for (double b : bytes) {
        EXPECT_GE(b, -128);
        EXPECT_LE(b, 127);
        text += char(int(b));
    }
    char want[1000];
    strftime(want, sizeof want, "%a %b %d %H:%M:%S %Z %Y", &tm);
    // Only the ends of the text are compared: the first four characters, and the last five, a
    // blank and the year. The time of day in the middle may have moved on since the earlier
    // reading.
    EXPECT_EQ(text.substr(0, 4), std::string(want).substr(0, 4));
    EXPECT_EQ(text.substr(text.size() - 5), " " + std::to_string(tm.tm_year + 1900));
    expect_quiet();
}

TEST_F(Process, StopwatchesCountUpFromTheirStart) {
    ASSERT_GT(cpu_hertz, 0u);
    for (const char* name : {"usertime", "systemtime", "tsctime"}) {
        t_object* o = box(name);
        ASSERT_TRUE(o);
        std::vector<double> reads;
        for (int i = 0; i < 3; i++) {
            // volatile keeps the compiler from dropping the loop, so that some processor time
            // passes between the reads.
            volatile double spin = 0;
            for (int k = 0; k < 200000; k++) spin = spin + k;
            // A bang at the right inlet reads the stopwatch without restarting it, so the three
            // reads grow from the same start.
            send(o, "bang", 1);
            Lines l = sent();
            ASSERT_EQ(l.size(), 1u) << name;
            ASSERT_EQ(l[0].substr(0, 10), "o0: float ") << name;
            reads.push_back(numbers(l[0])[0]);
        }
        EXPECT_GE(reads[0], 0) << name;
        // Equal neighbours pass, since a coarse clock may not advance during one spin.
        EXPECT_LE(reads[0], reads[1]) << name;
        EXPECT_LE(reads[1], reads[2]) << name;
        // a left bang starts again from the present
        send(o, "bang");
        // Exactly one line is expected after both bangs, so the restart itself sends nothing. The
        // new read covers far less work than the third one, which had three spins behind it, and
        // so must not exceed it.
        send(o, "bang", 1);
        Lines l = sent();
        ASSERT_EQ(l.size(), 1u) << name;
        EXPECT_LE(numbers(l[0])[0], reads[2]) << name;
        EXPECT_GE(numbers(l[0])[0], 0) << name;
    }
    expect_quiet();
}

// Uses a temporary file in place of a device, so that the bytes written can be read back. The file
// must exist before the object is made, because [parallel_port] refuses a path that is not there.
struct ParallelPortTest : Utilities {
    std::string path;
    void SetUp() override {
        Utilities::SetUp();
        // mkstemp writes the unique name over the X's, so this has to be a writable array. Only
        // the name is needed; the descriptor is closed at once.
        char name[] = "/tmp/vexa_parallel_XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override { unlink(path.c_str()); }
    // Opens the file anew on each call, so it sees only what the object has already flushed. The
    // cast to unsigned char makes the top byte come back as 255 and not as -1.
    std::vector<int> written() {
        std::ifstream in(path, std::ios::binary);
        std::vector<int> v;
        for (char c; in.get(c);) v.push_back(int(static_cast<unsigned char>(c)));
        return v;
    }
};

TEST_F(ParallelPortTest, WritesTheLowByteOfEachFloatAtOnce) {
    t_object* o = box("parallel_port " + path);
    ASSERT_TRUE(o);
    EXPECT_EQ(obj_noutlets(o), 3);
    // The fraction is cut toward zero first, then the low eight bits are kept: 66.9 gives 66, -0.5
    // gives 0, -257 gives 255. 1e10 does not fit 32 bits, so the expected value goes through
    // int64; it is a multiple of 256 and gives 0.
    const std::pair<const char*, int> cases[] = {{"65", 65}, {"256", 0}, {"-1", 255}, {"66.9", 66}, {"-0.5", 0},
                                                 {"1e10", int(int64(1e10) & 255)}, {"-257", 255}};
    std::vector<int> want;
    for (auto& c : cases) {
        send(o, std::string("float ") + c.first);
        // The expected bytes pile up and the whole file is compared each time, so a message must
        // append one byte and leave the earlier ones alone.
        want.push_back(c.second);
        EXPECT_EQ(written(), want) << c.first;  // flushed by each message
    }
    send(o, "bang");
    EXPECT_TRUE(sent().empty());
    expect_quiet();
}

TEST_F(ParallelPortTest, CreationNeverMakesAFileAndRefusesBadArguments) {
    refused("parallel_port", "[parallel_port]: got 0 args instead of at least 1, at most 2");
    refused("parallel_port 1", "[parallel_port 1]: expected symbol, got 1");
    // The optional second argument is a flag: 0 and 1 are accepted further down, 2 is not.
    refused("parallel_port " + path + " 2", "value 2.000000 is out of range");
    refused("parallel_port " + path + " x", "expected float, got x");
    refused("parallel_port a b c", "got 3 args instead of at least 1, at most 2");
    const std::string missing = path + ".absent";
    refused("parallel_port " + missing, "can't open " + missing + ": No such file or directory");
    // The refusal must not leave a file behind, as opening with creation allowed would.
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
    EXPECT_TRUE(box("parallel_port " + path + " 1"));
    // what is there is not emptied
    {
        // The inner scope closes the stream, so "xy" is on disk before the object opens the file.
        // Writing then starts at the front without truncation: 65 replaces the x and the y stays.
        std::ofstream f(path, std::ios::binary);
        f << "xy";
    }
    t_object* o = box("parallel_port " + path + " 0");
    ASSERT_TRUE(o);
    send(o, "float 65");
    EXPECT_EQ(written(), (std::vector<int>{65, 'y'}));
}

TEST_F(ParallelPortTest, AByteTheDeviceRefusesIsReported) {
    // On Linux this device opens normally but fails every write for lack of space. The byte is
    // buffered first, so the failure shows at the flush. The test is skipped where the device is
    // absent.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    t_object* o = box("parallel_port /dev/full");
    ASSERT_TRUE(o);
    send(o, "float 1");
    expect_error("[parallel_port /dev/full] inlet 0 method float: can't fflush: No space left on device");
}

TEST_F(ParallelPortTest, APipeNeverHoldsTheHost) {
    const std::string fifo = path + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Removes the pipe on every way out, including the early return of a failed ASSERT.
    struct Unlink {
        std::string name;
        ~Unlink() { unlink(name.c_str()); }
    } cleanup{fifo};
    // no reader: opening for writing would wait for one for ever
    refused("parallel_port " + fifo, "can't open " + fifo + ": No such device or address");
    // a reader that reads nothing: once the pipe is full the bytes are refused
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The reader must be open before the object is made, otherwise creation is refused as above.
    // O_NONBLOCK lets this open return although no writer exists yet.
    ASSERT_GE(reader, 0);
    t_object* o = box("parallel_port " + fifo);
    ASSERT_TRUE(o);
    // The loop ends at the first error in the console. The limit of 1048576 bytes is well above a
    // pipe's usual capacity and only keeps the test from running on if no error comes.
    for (int i = 0; i < 1 << 20 && !con.has("can't"); i++) send(o, "float 65");
    expect_error("[parallel_port " + fifo + "] inlet 0 method float: can't fflush: Resource temporarily unavailable");
    close(reader);
}
