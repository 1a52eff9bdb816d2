// Preloaded (LD_PRELOAD) into a program under test: its monotonic clock runs a hundred thousand
// times faster than the real one from the first reading on, so that what the program does after
// seconds of its own time (such as prospex-check's progress line) happens within any run, on
// any machine. Other clocks are left alone. Used by the checker's console test.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>

namespace {

constexpr int64_t speed_up = 100000;
constexpr int64_t nanoseconds_per_second = 1000000000;

using clock_function = int (*)(clockid_t, timespec*);

int64_t nanoseconds_of(const timespec& t) { return int64_t{t.tv_sec} * nanoseconds_per_second + t.tv_nsec; }

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* t)
{
    static clock_function real = reinterpret_cast<clock_function>(dlsym(RTLD_NEXT, "clock_gettime"));
    static int64_t first = -1;
    if (!real) return -1;
    int result = real(id, t);
    if (result != 0 || id != CLOCK_MONOTONIC) return result;
    int64_t now = nanoseconds_of(*t);
    if (first < 0) first = now;
    int64_t fast = first + (now - first) * speed_up;
    t->tv_sec = static_cast<time_t>(fast / nanoseconds_per_second);
    t->tv_nsec = static_cast<long>(fast % nanoseconds_per_second);
    return 0;
}
