// Side by side with SPIN: two protocol families explored exhaustively by prospex-check and by
// SPIN's pan compiled from the exported model (-O2, no partial-order reduction, breadth-first).
// "scaled" is the windowed sender/receiver that bench_explore times (one data kind, few channel
// contents); "varied" is a sliding window with several data kinds per sequence number, whose
// channel contents are many; it is measured three ways: without graph output (only the arcs
// that made states are kept), with every arc kept but only a one-page chart written (--msc),
// and with the whole RG file written (--rg), so that the file's own cost shows. Runs alternate
// between the two tools; each figure is the median over the runs. pan's compile time is
// reported apart. Both tools run as child processes, so wall time and peak resident memory
// are each process's own.
// Usage: spin_side_by_side [-r runs] [--check path] [--family scaled|varied|all] [states ...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "bench/scaled_window.h"
#include "bench/varied_window.h"

using namespace prospex;

namespace {

// ---- child processes ----

struct run_result {
    int status = -1;
    double seconds = 0;
    double peak_mib = 0;
    std::string output;
};

// runs argv with its standard output in a file read back afterwards, standard error discarded
run_result run(const std::vector<std::string>& args)
{
    run_result r;
    char out_name[] = "/tmp/prospex_side_XXXXXX";
    int out = mkstemp(out_name);
    if (out < 0) return r;
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        dup2(out, STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peak_mib = usage.ru_maxrss / 1024.0;
    lseek(out, 0, SEEK_SET);
    std::FILE* f = fdopen(out, "r");
    char buffer[4096];
    size_t n;
    while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) r.output.append(buffer, n);
    if (f) std::fclose(f);
    std::remove(out_name);
    return r;
}

long long number_after(const std::string& text, const char* pattern)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return -1;
    return std::atoll(m[1].str().c_str());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// the machine's load averages (1, 5 and 15 minutes): figures taken on a busy machine say so
void print_load(const char* when)
{
    char text[128] = "unknown";
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, f)) std::snprintf(text, sizeof text, "unknown\n");
        std::fclose(f);
    }
    std::printf("load %s: %s", when, text);
}

std::string beside_this_program(const char* relative)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return relative;
    self[n] = 0;
    std::string path(self);
    return path.substr(0, path.rfind('/') + 1) + relative;
}

// exports the protocol "bench" written in the working folder and compiles pan from it; the
// compile time, or a negative number when a step failed
double build_pan(const std::string& check, const std::string& bound, long target)
{
    run_result exported = run({check, "-b", bound, "-w", bound, "--promela", "bench.pml", "bench"});
    auto compile_start = std::chrono::steady_clock::now();
    run_result translated = run({"spin", "-a", "bench.pml"});
    run_result compiled = run({"cc", "-O2", "-w", "-DNOREDUCE", "-DBFS", "-o", "pan", "pan.c"});
    double compile_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - compile_start).count();
    const run_result* failed = exported.status ? &exported : translated.status ? &translated : compiled.status ? &compiled : nullptr;
    if (failed) {
        std::fprintf(stderr, "spin_side_by_side: %s failed for %ld states (status %d):\n%.2000s\n",
                     failed == &exported ? "the export" : failed == &translated ? "spin -a" : "compiling pan", target,
                     failed->status, failed->output.c_str());
        return -1;
    }
    return compile_seconds;
}

// what prospex-check is asked to write besides its report
enum class check_output {
    none,   // the report only: the checker keeps just the arcs that made states
    chart,  // --msc of state 0: every arc kept, a one-page chart written
    rg,     // --rg: every arc kept and the whole RG file written
};

// runs prospex-check and pan on the protocol "bench", alternating the two tools, and prints
// one table row
void measure(const std::string& check, const char* family, const std::string& bound, check_output output, long target,
             int runs, double compile_seconds)
{
    // a hash table of about twice as many slots as states, as one would choose for pan
    int hash_bits = std::max(10, static_cast<int>(std::ceil(std::log2(static_cast<double>(target)))) + 1);
    std::string hash = "-w" + std::to_string(hash_bits);
    std::vector<std::string> check_args = {check, "-b", bound, "-w", bound};
    if (output == check_output::rg) check_args.insert(check_args.end(), {"--rg", "bench.rg"});
    if (output == check_output::chart) check_args.insert(check_args.end(), {"--msc", "bench.svg", "--state", "0"});
    check_args.push_back("bench");

    std::vector<double> check_s, pan_s, check_mib, pan_mib;
    long long check_states = -1, pan_states = -1;
    for (int k = 0; k < runs; ++k) {
        for (int turn = 0; turn < 2; ++turn) {
            bool checker_turn = (turn == 0) == (k % 2 == 0);
            if (checker_turn) {
                run_result r = run(check_args);
                check_states = number_after(r.output, R"(states: (\d+),)");
                check_s.push_back(r.seconds);
                check_mib.push_back(r.peak_mib);
            } else {
                run_result r = run({"./pan", "-n", hash});
                pan_states = number_after(r.output, R"((\d+) states, stored)");
                pan_s.push_back(r.seconds);
                pan_mib.push_back(r.peak_mib);
            }
        }
    }
    double cs = median(check_s), ps = median(pan_s), cm = median(check_mib), pm = median(pan_mib);
    const char* out = output == check_output::rg ? "--rg" : output == check_output::chart ? "--msc" : "";
    std::printf("%-6s %-5s %9lld %6s | %9.3f %9.3f %6.2f | %9.1f %9.1f %6.2f | %8.1f %8.1f | %9.2f%s\n", family,
                out, check_states, bound.c_str(), cs, ps, ps / cs, cm, pm, pm / cm,
                cm * 1048576.0 / check_states, pm * 1048576.0 / pan_states, compile_seconds,
                check_states == pan_states ? "" : "   (state counts differ!)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string check = beside_this_program("../checker/prospex-check");
    std::string family = "all";
    std::vector<long> targets;
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "-r") && k + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++k]));
        } else if (!std::strcmp(argv[k], "--check") && k + 1 < argc) {
            check = argv[++k];
        } else if (!std::strcmp(argv[k], "--family") && k + 1 < argc &&
                   (!std::strcmp(argv[k + 1], "scaled") || !std::strcmp(argv[k + 1], "varied") ||
                    !std::strcmp(argv[k + 1], "all"))) {
            family = argv[++k];
        } else if (argv[k][0] != '-' && std::atol(argv[k]) > 0) {
            targets.push_back(std::atol(argv[k]));
        } else {
            std::fprintf(stderr, "usage: spin_side_by_side [-r runs] [--check path/to/prospex-check] "
                                 "[--family scaled|varied|all] [states ...]\n");
            return 2;
        }
    }
    if (targets.empty()) targets = {100000, 1000000, 5000000};
    if (access(check.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "spin_side_by_side: no prospex-check at %s (give --check)\n", check.c_str());
        return 2;
    }
    // the runs happen in a scratch folder: a path relative to here would no longer lead to it
    if (char* absolute = realpath(check.c_str(), nullptr)) {
        check = absolute;
        std::free(absolute);
    }
    char folder[] = "/tmp/prospex_side_by_side_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("spin_side_by_side");
        return 1;
    }
    std::printf("prospex-check against pan (spin -a; cc -O2 -DNOREDUCE -DBFS), median of %d alternating runs\n", runs);
    print_load("before");
    std::printf("%-6s %-5s %9s %6s | %9s %9s %6s | %9s %9s %6s | %8s %8s | %9s\n", "family", "out", "states", "-b -w",
                "check s", "pan s", "ratio", "check MiB", "pan MiB", "ratio", "check B/s", "pan B/s", "compile s");
    for (long target : targets) {
        if (family != "varied") {
            bench::scaled_window_size size = bench::size_for(target);
            if (!bench::write_scaled_window(size)) {
                std::fprintf(stderr, "spin_side_by_side: cannot write the protocol files in %s\n", folder);
                return 1;
            }
            // the smallest bound at which the exploration never stops (at most `window` in a channel)
            std::string bound = std::to_string(size.window + 1);
            double compile_seconds = build_pan(check, bound, target);
            if (compile_seconds >= 0) measure(check, "scaled", bound, check_output::none, target, runs, compile_seconds);
        }
        if (family != "scaled") {
            bench::varied_window_size size = bench::varied_size_for(target);
            if (!bench::write_varied_window(size)) {
                std::fprintf(stderr, "spin_side_by_side: cannot write the protocol files in %s\n", folder);
                return 1;
            }
            std::string bound = std::to_string(size.window + 1);
            double compile_seconds = build_pan(check, bound, size.states);
            if (compile_seconds < 0) continue;
            for (check_output output : {check_output::none, check_output::chart, check_output::rg})
                measure(check, "varied", bound, output, size.states, runs, compile_seconds);
        }
    }
    std::printf("ratio: pan over prospex-check (above 1: prospex-check is faster / smaller); "
                "B/s: peak resident bytes per state\n");
    print_load("after");
    for (const char* name : {"bench.sender", "bench.receiver", "bench.process.names", "bench.pml", "bench.rg", "bench.svg", "pan",
                             "pan.c", "pan.h", "pan.m", "pan.b", "pan.t", "pan.p", "_spin_nvr.tmp"})
        std::remove(name);
    if (chdir("/") == 0) rmdir(folder);
    return 0;
}
