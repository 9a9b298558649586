// Facts about the process and its clocks: identifiers, working folder, the
// date and time, and stopwatches.
#include "vexa/vexa.hpp"
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>
#ifndef _WIN32
#include <sys/times.h>
#include <unistd.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace vexa {
struct VXGetPid : FObject {
    void _0_bang() {
#ifdef _WIN32
        RAISE("getppid unsupported on win32");
#else
        // Outlets fire from right to left, so the parent's identifier has arrived before the left
        // outlet sends the process's own.
        out[1](long(getppid()));
        out[0](long(getpid()));
#endif
    }
};
VX_CLASS(VXGetPid, FObject, messages, VXStringLength) {
    c.method<&VXGetPid::_0_bang>(0, "bang");
    c.install("vx/getpid", 1, 2);
}

struct VXGetCwd : FObject {
    void _0_bang() {
        char buf[259];
        // The path and its closing zero must fit in 259 bytes; a longer one makes getcwd fail, and
        // the reason is raised.
        if (!getcwd(buf, sizeof buf)) RAISE("getcwd: %s", std::strerror(errno));
        out[0](gensym(buf));
    }
};
VX_CLASS(VXGetCwd, FObject, messages, VXGetPid) {
    c.method<&VXGetCwd::_0_bang>(0, "bang");
    c.install("vx/getcwd", 1, 1);
}

// One bang sends the time in three forms, from the right outlet to the left: local date fields,
// time since the epoch in parts, and a text as a list of byte values.
struct UnixTime : FObject {
    void _0_bang() {
        timeval tv;
        gettimeofday(&tv, nullptr);
        time_t t = time(nullptr);
        struct tm tm_buf;
        // Cleared so that the message below cannot show an error left by an earlier call.
        errno = 0;
        struct tm* tm = localtime_r(&t, &tm_buf);
        if (!tm) RAISE("localtime: %s", std::strerror(errno));
        char text[1000];
        size_t n = strftime(text, sizeof text, "%a %b %d %H:%M:%S %Z %Y", tm);

        t_atom date[6];
        // tm_year counts from 1900 and tm_mon from zero, hence the two corrections.
        const int fields[6] = {tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec};
        for (int i = 0; i < 6; i++) SETFLOAT(&date[i], t_float(fields[i]));
        out[2](6, date);

        long long secs = (long long)tv.tv_sec;
        // Split because a single-precision float holds whole numbers exactly only up to 16777216,
        // far below the current count of seconds. For example, 1000000000 seconds give day 11574
        // and 6400 seconds into it.
        long long day = secs / 86400, in_day = secs % 86400;
        if (in_day < 0) in_day += 86400;
        t_atom epoch[3];
        SETFLOAT(&epoch[0], t_float(day));
        SETFLOAT(&epoch[1], t_float(in_day));
        SETFLOAT(&epoch[2], t_float(tv.tv_usec));
        out[1](3, epoch);

        std::vector<t_atom> bytes(n);
        // Bytes go out signed, so one above 127 is negative: 0xC3 becomes -61. The closing zero is
        // not part of n and is not sent.
        for (size_t i = 0; i < n; i++) SETFLOAT(&bytes[i], t_float(int8(text[i])));
        out[0](int(n), bytes.data());
    }
};
VX_CLASS(UnixTime, FObject, messages, Range) {
    c.method<&UnixTime::_0_bang>(0, "bang");
    c.install("unix_time", 1, 3);
}

// Processor time of the process, in clock ticks: user or system part.
template <bool user> struct ProcessTime : FObject {
    clock_t time = 0;
    static clock_t now() {
#ifdef _WIN32
        RAISE("win32 unsupported");
#else
        tms t;
        times(&t);
        return user ? t.tms_utime : t.tms_stime;
#endif
    }
    // Starts the stopwatch on creation, so a bang on the right inlet has a starting point even if
    // the left one was not used.
    void constructor() { _0_bang(); }
    void _0_bang() { time = now(); }
    // Milliseconds since the last start.
    void _1_bang() {
#ifndef _WIN32
        // With 100 ticks per second, a difference of 250 ticks is sent as 2500 ms.
        double ticks = double(now() - time);
        out[0](ticks * 1000.0 / double(sysconf(_SC_CLK_TCK)));
#else
        // Called for the error it raises on Windows.
        now();
#endif
    }
};
struct UserTime : ProcessTime<true> {};
struct SystemTime : ProcessTime<false> {};
VX_CLASS(UserTime, FObject, messages, ListEqual) {
    c.constructor<&UserTime::constructor>();
    c.method<&UserTime::_0_bang>(0, "bang");
    c.method<&UserTime::_1_bang>(1, "bang");
    c.install("usertime", 2, 1);
}
VX_CLASS(SystemTime, FObject, messages, UserTime) {
    c.constructor<&SystemTime::constructor>();
    c.method<&SystemTime::_0_bang>(0, "bang");
    c.method<&SystemTime::_1_bang>(1, "bang");
    c.install("systemtime", 2, 1);
}

// The processor's cycle counter where there is one, else a monotonic clock
// in nanoseconds; constant 0 on Windows.
static uint64 tsc_read() {
#if defined(_WIN32)
    return 0;
#elif defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64(ts.tv_sec) * 1000000000u + uint64(ts.tv_nsec);
#endif
}

// Counts per second of tsc_read, the divisor in TSCTime. It stays 0 until measure_cpu_hertz has
// run.
uint64 cpu_hertz = 0;

// Compares instead of subtracting, since the difference of two 64-bit values may not fit the int
// that qsort expects.
static int uint64_compare(const void* a, const void* b) {
    uint64 x = *static_cast<const uint64*>(a), y = *static_cast<const uint64*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Counts per second, the median of three 10 ms measurements.
static void measure_cpu_hertz() {
    uint64 rate[3];
    for (uint64& r : rate) {
        uint64 t0 = vx_timeofday(), c0 = tsc_read();
#ifndef _WIN32
        usleep(10000);
#endif
        uint64 t1 = vx_timeofday(), c1 = tsc_read();
        // The real elapsed time is used because usleep may sleep longer than asked. A count of
        // 30000000 over 10000 microseconds gives 3000000000 per second.
        uint64 us = t1 - t0;
        // a counter that went back, or a rate past 2^64, gives no rate
        double hz = us && c1 >= c0 ? double(c1 - c0) * 1e6 / double(us) : 0;
        // Converting a double too large for uint64 is undefined, so the limit sits just under
        // 2^64, about 1.845e19.
        r = hz < 1.8e19 ? uint64(hz) : 0;
    }
    qsort(rate, 3, sizeof rate[0], uint64_compare);
    // The middle of the sorted three, so a single disturbed measurement, high or low, does not
    // decide the rate.
    cpu_hertz = rate[1];
}

struct TSCTime : FObject {
    uint64 time = 0;
    void constructor() { _0_bang(); }
    void _0_bang() { time = tsc_read(); }
    // At 3000000000 counts per second, a difference of 6000000 is sent as 2 ms.
    void _1_bang() { out[0](double(tsc_read() - time) * 1000.0 / double(cpu_hertz)); }
};
VX_CLASS(TSCTime, FObject, messages, SystemTime) {
    c.constructor<&TSCTime::constructor>();
    c.method<&TSCTime::_0_bang>(0, "bang");
    c.method<&TSCTime::_1_bang>(1, "bang");
    c.install("tsctime", 2, 1);
    // Done in the class set-up so that the rate is known before an object divides by it. Outside
    // Windows the three sleeps add at least 30 ms to loading.
    measure_cpu_hertz();
}
}  // namespace vexa
