// prospex-check: loads a protocol, explores it from the initial state as "RG from initial state"
// does, and reports the states, arcs, how the exploration ended and every deadlock and
// unspecified reception with its path, then the further verdicts (stuck states, receptions no
// node takes, transitions that never fire, synchronizability), as text or JSON; optionally
// writes the RG file and a Graphviz drawing. Exit status: 0 complete and sound, 1 an error
// state found (with --strict, also any further finding), 2 bad usage or an unreadable input,
// 3 incomplete without an error. The options are one table, easy to extend.
// Standard error holds only the errors, the file loader's traces with -d, and on a terminal a
// progress line that the report replaces.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "analysis/every_capacity.h"
#include "analysis/explore.h"
#include "analysis/findings.h"
#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "analysis/msc.h"
#include "analysis/msc_svg.h"
#include "analysis/node_class.h"
#include "analysis/promela_export.h"
#include "analysis/rg.h"
#include "analysis/rg_file.h"
#include "analysis/sweep.h"
#include "files/atomic_file.h"
#include "files/fsm_file.h"
#include "files/protocol_files.h"
#include "model/integer_text.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "model/version.h"
#include "model/text_encoding.h"
#include "render/figure.h"
#include "render/msc_view.h"
#include "render/rg_layout.h"

using namespace prospex;

namespace {

// Printed to standard output with exit 0 for -h or --help, and to standard error by usage() with
// exit 2. Its option list has to be kept in step with option_table, the --every-capacity and
// --sweep handling in parse, and the conflict checks at the end of parse.
const char usage_text[] =
    "usage: prospex-check [-b size] [-w size] [-n levels] [--max-states N] [--max-arcs N]\n"
    "                     [--rg FILE] [--dot FILE] [--json] [--strict] [--every-capacity[=K]] [-C DIR] [--] protocol_name\n"
    "       prospex-check --promela FILE [-b size] [-w size] [-C DIR] protocol_name\n"
    "       prospex-check --sweep [MAX] [-w size] [--json] [--max-states N] [--max-arcs N] [-C DIR] protocol_name\n"
    "       prospex-check --to-fsm FILE [-C DIR] protocol_name\n"
    "  protocol_name   a protocol's process names file without \".process.names\", or an fsm file\n"
    "                  (a name ending in .fsm, or any name with --fsm)\n"
    "  -b size         channel capacity (default 10, at most 64)\n"
    "  -w size         flow-control window (default 10, at most the capacity)\n"
    "  -n levels       explore this many levels, the start included (default: until a level adds no state)\n"
    "  --max-states N  size of the state table (default 10000000)\n"
    "  --max-arcs N    size of the arc table (default 40000000)\n"
    "  --rg FILE       write the RG file (the tables as they stand, whatever the verdict)\n"
    "  --dot FILE      write the RG as a Graphviz graph with the error states marked\n"
    "  --json          print the report as one JSON document\n"
    "  --strict        exit with 1 also for a stuck state, a reception no node takes, a transition\n"
    "                  that never fires, a protocol that is not synchronizable or, with\n"
    "                  --every-capacity, one not shown safe for every capacity\n"
    "  --every-capacity[=K]  also judge whether the protocol is safe for every channel capacity:\n"
    "                  k-multiparty compatible for some k = 1..K (default 4, at most 8); the sweep\n"
    "                  always says it after the least safe capacity\n"
    "  --msc FILE      write the path to an error state as a message sequence chart\n"
    "                  (.svg, or a figure: .pdf, .png, .tex)\n"
    "  --state N       the state whose path --msc draws (default: the first error state found)\n"
    "  --figure FILE   draw the two machines as a figure: .pdf, .svg, .png or .tex (TikZ)\n"
    "  --marks         on the --figure machines, draw the live check's marks as the window does:\n"
    "                  ghost edges for receptions no node takes, never-fired edges dimmed, rings\n"
    "                  on the nodes of the first deadlock or stuck state\n"
    "  --figure-rg FILE  draw the RG as the window lays it out, error states highlighted\n"
    "  --figure-scale S  figure units per canvas pixel (default 1)\n"
    "  --mono          draw the figures as the monochrome window does\n"
    "  --figure-standalone  a .tex figure as a whole LaTeX document\n"
    "  --sweep [MAX]   find the least capacity up to MAX (default 64) that never overflows\n"
    "  -C DIR          read the protocol in DIR (FILE names stay relative to the starting folder)\n"
    "  --promela FILE  write a Promela model of the protocol for SPIN instead of exploring\n"
    "  --fsm           read the protocol as a two-machine fsm file whatever its name\n"
    "  --to-fsm FILE   write the protocol as an fsm file instead of exploring\n"
    "  -d, --verbose   also print the file loader's traces on standard error\n"
    "  -q, --quiet     no progress line, even on a terminal\n"
    "  -h, --help      print this help; --version prints the version\n"
    "  --              the end of the options: the next word is the protocol name\n"
    "exit status: 0 complete, no error state; 1 deadlock or unspecified reception found\n"
    "             (with --strict: or any finding of the further verdicts);\n"
    "             2 bad usage or unreadable input; 3 incomplete, no error state found\n";

// Filled only by parse, through the option_table entries and the two options parse handles itself.
// The defaults of capacity and window (10) match the usage text. main turns the file names into
// absolute paths before it enters -C's folder.
struct options {
    int capacity = 10;
    int window = 10;
    // INT_MAX stands for "no -n given" and is passed as it is to explore_from_initial.
    int levels = INT_MAX;
    // Tells an explicit -n apart from the INT_MAX default. The conflict checks rely on it, and so
    // does the report's depth, which is -1 when -n was not given.
    bool levels_given = false;
    // parse caps this at INT_MAX / 2 because main narrows it to int for set_table_sizes.
    long long max_states = checker_max_states;
    long long max_arcs = checker_max_arcs;
    std::string rg_file, dot_file, directory, protocol, promela_file, to_fsm_file;
    bool fsm = false;  // the protocol is an fsm file
    bool json = false;
    bool strict = false;
    bool verbose = false, quiet = false;
    std::string msc_file;
    // -1 means no --state was given: the chart then ends at first_error_state().
    int msc_state = -1;
    std::string figure_file, figure_rg_file;  // --figure, --figure-rg
    bool marks = false;                        // --marks
    figure_options figure;
    // --sweep first sets this to max_channel_capacity; a whole number right after the option
    // replaces it.
    int sweep_max = 0;  // 0: no sweep
    // Lets the sweep receive 0 rather than the default 10 when no -w was typed.
    bool window_given = false;
    int every_capacity = 0;  // the largest k of --every-capacity; 0: not asked
};

// Returns 2 so that callers can write `return usage(...)` and pass the bad-usage exit status
// straight through.
int usage(const char* problem)
{
    if (problem) std::fprintf(stderr, "prospex-check: %s\n", problem);
    std::fputs(usage_text, stderr);
    return 2;
}

// channel sizes follow prospex's rules: as atoi, 1 or less gives 10, more than 64 is refused
bool channel_size(const char* text, int& value, std::string& problem, const char* option)
{
    // On refusal, the problem text names the option and the largest capacity, for example "-b 70:
    // at most 64 messages".
    if (read_channel_size(text, value)) return true;
    problem = std::string(option) + " " + text + ": at most " + std::to_string(max_channel_capacity) + " messages";
    return false;
}

// The assignment yields true, so apply reports success. -d and --verbose share this function, and
// --quiet and -q share the next one.
bool set_verbose(options& o, const char*, std::string&) { return o.verbose = true; }
bool set_quiet(options& o, const char*, std::string&) { return o.quiet = true; }

// one option of the table: its name, whether it takes a value, and what it does with it
struct option_rule {
    const char* name;
    bool takes_value;
    bool (*apply)(options& o, const char* value, std::string& problem);
};

// parse looks up an exact name here only before "--". --every-capacity is not listed because its K
// is joined with '='. --sweep's optional MAX is read by parse after this rule has run.
const option_rule option_table[] = {
    {"-b", true, [](options& o, const char* v, std::string& p) { return channel_size(v, o.capacity, p, "-b"); }},
    {"-w", true, [](options& o, const char* v, std::string& p) { o.window_given = true; return channel_size(v, o.window, p, "-w"); }},
    {"-n", true,
     [](options& o, const char* v, std::string& p) {
         long long n = 0;
         // whole_integer must accept the whole text, and the result has to fit an int. 0 is
         // accepted, so "-n 0" asks for zero levels.
         if (!whole_integer(v, n) || n < 0 || n > INT_MAX) {
             p = std::string("-n ") + v + ": the number of levels must be a whole number";
             return false;
         }
         o.levels = static_cast<int>(n);
         o.levels_given = true;
         return true;
     }},
    {"--max-states", true,
     [](options& o, const char* v, std::string& p) {
         // The value is read straight into o.max_states; a failure ends the run with usage, so a
         // partly read value never takes effect.
         if (!whole_integer(v, o.max_states) || o.max_states < 1) {
             p = std::string("--max-states ") + v + ": a positive whole number is needed";
             return false;
         }
         // With a 32-bit int the cap is 1073741823. The same bound applies to --max-arcs below.
         if (o.max_states > INT_MAX / 2) {
             p = std::string("--max-states ") + v + ": at most " + std::to_string(INT_MAX / 2) + " states";
             return false;
         }
         return true;
     }},
    {"--max-arcs", true,
     [](options& o, const char* v, std::string& p) {
         if (!whole_integer(v, o.max_arcs) || o.max_arcs < 1) {
             p = std::string("--max-arcs ") + v + ": a positive whole number is needed";
             return false;
         }
         if (o.max_arcs > INT_MAX / 2) {
             p = std::string("--max-arcs ") + v + ": at most " + std::to_string(INT_MAX / 2) + " arcs";
             return false;
         }
         return true;
     }},
    {"--rg", true, [](options& o, const char* v, std::string&) { o.rg_file = v; return true; }},
    {"--dot", true, [](options& o, const char* v, std::string&) { o.dot_file = v; return true; }},
    {"--promela", true, [](options& o, const char* v, std::string&) { o.promela_file = v; return true; }},
    {"--fsm", false, [](options& o, const char*, std::string&) { o.fsm = true; return true; }},
    {"--to-fsm", true, [](options& o, const char* v, std::string&) { o.to_fsm_file = v; return true; }},
    {"--json", false, [](options& o, const char*, std::string&) { o.json = true; return true; }},
    {"--strict", false, [](options& o, const char*, std::string&) { o.strict = true; return true; }},
    {"-C", true, [](options& o, const char* v, std::string&) { o.directory = v; return true; }},
    {"-d", false, set_verbose}, {"--verbose", false, set_verbose},
    {"-q", false, set_quiet},   {"--quiet", false, set_quiet},
    {"--msc", true, [](options& o, const char* v, std::string&) { o.msc_file = v; return true; }},
    {"--state", true,
     [](options& o, const char* v, std::string& p) {
         long long n = 0;
         // Only the form of the number is checked here. Whether the state exists is known only
         // after exploring, and main checks it against cssno.
         if (!whole_integer(v, n) || n < 0 || n > INT_MAX) {
             p = std::string("--state ") + v + ": a state number is needed";
             return false;
         }
         o.msc_state = static_cast<int>(n);
         return true;
     }},
    {"--figure", true, [](options& o, const char* v, std::string&) { o.figure_file = v; return true; }},
    {"--figure-rg", true, [](options& o, const char* v, std::string&) { o.figure_rg_file = v; return true; }},
    {"--figure-scale", true,
     [](options& o, const char* v, std::string& p) {
         char* end = nullptr;
         // end == v means no number was read, and a nonzero *end means text follows it, so "1.5x"
         // is refused. The negated range test also refuses NaN, since every comparison with NaN is
         // false.
         double scale = std::strtod(v, &end);
         if (end == v || *end || !(scale >= 0.05 && scale <= 20)) {
             p = std::string("--figure-scale ") + v + ": a number from 0.05 to 20 is needed";
             return false;
         }
         o.figure.scale = scale;
         return true;
     }},
    {"--mono", false, [](options& o, const char*, std::string&) { return o.figure.mono = true; }},
    {"--marks", false, [](options& o, const char*, std::string&) { return o.marks = true; }},
    {"--figure-standalone", false, [](options& o, const char*, std::string&) { return o.figure.standalone = true; }},
    {"--sweep", false, [](options& o, const char*, std::string&) { o.sweep_max = max_channel_capacity; return true; }},
};

// 0 parsed, 2 bad usage (reported), -1 help asked, -2 version asked
int parse(int argc, char** argv, options& o)
{
    // A lone "--" is consumed once; a second "--" after it becomes the protocol name.
    bool options_ended = false;  // after "--" every word is the protocol name, whatever it begins with
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (!options_ended && !std::strcmp(arg, "--")) {
            options_ended = true;
            continue;
        }
        // The 16 characters are "--every-capacity". The option is taken only when the next
        // character ends the word or is '='. "--every-capacityX" therefore falls through to the
        // unknown-option check. A bare option gives every_capacity_default_k, and
        // "--every-capacity=6" gives 6.
        if (!options_ended && !std::strncmp(arg, "--every-capacity", 16) && (!arg[16] || arg[16] == '=')) {  // K is optional
            long long most_k = every_capacity_default_k;
            if (arg[16] && (!whole_integer(arg + 17, most_k) || most_k < 1 || most_k > every_capacity_most_k))
                return usage((std::string(arg) + ": K goes from 1 to " + std::to_string(every_capacity_most_k)).c_str());
            o.every_capacity = static_cast<int>(most_k);
            continue;
        }
        const option_rule* rule = nullptr;
        if (!options_ended) {
            // Help and version end parsing at once, so words after them are never checked.
            if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) return -1;
            if (!std::strcmp(arg, "--version")) return -2;
            // All entries are compared; with distinct names, at most one matches.
            for (const option_rule& r : option_table)
                if (!std::strcmp(arg, r.name)) rule = &r;
        }
        if (!rule) {
            // A word that is a single "-" is not taken as an option, so it becomes the protocol
            // name.
            if (!options_ended && arg[0] == '-' && arg[1]) return usage((std::string("unknown option ") + arg).c_str());
            if (!o.protocol.empty()) return usage("only one protocol name may be given");
            o.protocol = arg;
            continue;
        }
        const char* value = nullptr;
        if (rule->takes_value) {
            // The next word is taken whatever it looks like: in "-b -w 4", "-w" becomes -b's value
            // and "4" the protocol name.
            if (k + 1 >= argc) return usage((std::string(arg) + " needs a value").c_str());
            value = argv[++k];
            // a file or folder option given "" would be ignored or run something else
            for (const char* named : {"--rg", "--dot", "--promela", "--to-fsm", "-C", "--figure", "--figure-rg"})
                if (!*value && !std::strcmp(arg, named))
                    return usage((std::string(arg) + " needs a name, not an empty one").c_str());
        }
        std::string problem;
        if (!rule->apply(o, value, problem)) return usage(problem.c_str());
        long long sweep_max = 0;
        // The next word is consumed only when whole_integer accepts it. In "--sweep proto" the
        // name stays for the next pass of the loop; in "--sweep 8 proto", MAX is 8.
        if (!std::strcmp(arg, "--sweep") && k + 1 < argc && whole_integer(argv[k + 1], sweep_max)) {  // MAX is optional
            if (sweep_max < 1 || sweep_max > max_channel_capacity)
                return usage(("--sweep " + std::string(argv[k + 1]) + ": the capacities go from 1 to " +
                              std::to_string(max_channel_capacity)).c_str());
            o.sweep_max = static_cast<int>(sweep_max);
            ++k;
        }
    }
    // The checks below run only once the whole line has been read, so they catch conflicts
    // whatever order the options come in.
    if (o.protocol.empty()) return usage("no protocol name given");
    // A name longer than ".fsm" that ends in it is read as an fsm file, the same as with --fsm.
    if (o.protocol.size() > 4 && o.protocol.compare(o.protocol.size() - 4, 4, ".fsm") == 0) o.fsm = true;
    // Only a process-names protocol is copied into protocol_name by main, so only it must fit
    // protocol_name_size; an fsm path is passed to the loader as it is.
    if (!o.fsm && o.protocol.size() >= static_cast<size_t>(protocol_name_size)) return usage("the protocol name is too long");
    if (!o.to_fsm_file.empty() && (!o.promela_file.empty() || !o.rg_file.empty() || !o.dot_file.empty() || o.json ||
                                   o.levels_given || !o.msc_file.empty() || o.sweep_max))
        return usage("--to-fsm writes only the fsm file: it takes no -n, --rg, --dot, --json, --msc, --promela or --sweep");
    // Because the window defaults to 10, "-b 5" alone is refused here; it needs a "-w" of 5 or
    // less as well.
    if (o.window > o.capacity) return usage("window size should not be bigger than buffer");
    if (!o.promela_file.empty() && (!o.rg_file.empty() || !o.dot_file.empty() || o.json || o.levels_given))
        return usage("--promela writes only the model: it takes no -n, --rg, --dot or --json");
    if (!o.promela_file.empty() && !o.msc_file.empty()) return usage("--promela writes only the model: it takes no --msc");
    for (const std::string* file : {&o.figure_file, &o.figure_rg_file})
        if (!file->empty() && figure_format_of(*file) == figure_format::unknown)
            return usage((*file + ": a figure is named .pdf, .svg, .png or .tex").c_str());
    // --marks and --state only change a file that another option asks for.
    if (o.marks && o.figure_file.empty()) return usage("--marks draws on the machines' figure: it needs --figure");
    if (!o.msc_file.empty() && figure_format_of(o.msc_file) == figure_format::unknown)
        return usage((o.msc_file + ": a chart is named .svg, .pdf, .png or .tex").c_str());
    if (o.msc_state >= 0 && o.msc_file.empty()) return usage("--state names the end state of the --msc chart");
    if (o.sweep_max && (!o.promela_file.empty() || !o.msc_file.empty() || !o.rg_file.empty() || !o.dot_file.empty() || o.levels_given))
        return usage("--sweep explores to the end and writes no file: it takes no -n, --rg, --dot, --msc or --promela");
    return 0;
}

// Run by main before it enters -C's folder, so that output names stay relative to the starting
// folder. An empty name stays empty, keeping its meaning of "not asked". If getcwd fails, the path
// is returned unchanged.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    if (!getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

// ---- the traces of loading and writing go to standard error, the report to standard output ----
int saved_stdout = -1;
// The flush sends what is already buffered to the real standard output before descriptor 1 is
// pointed at standard error. Every call has to be matched by traces_back.
void traces_to_stderr()
{
    std::fflush(stdout);
    saved_stdout = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}
void traces_back()
{
    std::fflush(stdout);
    // Because saved_stdout goes back to -1, a second call is a no-op. The --rg error path in main
    // depends on this.
    if (saved_stdout >= 0) {
        dup2(saved_stdout, STDOUT_FILENO);
        close(saved_stdout);
        saved_stdout = -1;
    }
}

// ---- the progress line: on a terminal, from half a second into the exploration, redrawn at
// most four times a second and erased before the report ----
using progress_clock = std::chrono::steady_clock;
// The global instance is configured in main (wanted) and driven by start_progress, show_progress
// and end_progress.
struct progress_line {
    bool wanted = false;  // standard error is a terminal and --quiet was not given
    bool shown = false;
    progress_clock::time_point start, last;
} progress;

// The second field of /proc/self/statm is the count of resident pages, which is multiplied by the
// page size. The result is 0 when the file cannot be opened or read.
long long resident_bytes()
{
    long long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

// Called by the exploration through explore_progress with the current level.
void show_progress(int depth)
{
    progress_clock::time_point now = progress_clock::now();
    using std::chrono::milliseconds;
    // Nothing is drawn in the first 500 ms, and after that at most every 250 ms. Because at least
    // half a second has passed, the rate below never divides by zero.
    if (now - progress.start < milliseconds(500) || (progress.shown && now - progress.last < milliseconds(250)))
        return;
    progress.last = now;
    progress.shown = true;
    double seconds = std::chrono::duration<double>(now - progress.start).count();
    // The line starts with \r and ends with \033[K, so each redraw overwrites the previous one in
    // place. The state count is cssno + 1 because states are numbered 0 to cssno.
    std::fprintf(stderr, "\rlevel %d: %d states, %d arcs, %.0f states/s, %lld MiB\033[K", depth, cssno + 1,
                 arcs_found(), (cssno + 1) / seconds, resident_bytes() >> 20);
    std::fflush(stderr);
}

void start_progress()
{
    if (!progress.wanted) return;
    progress.start = progress_clock::now();
    // The hook is installed only when the line is wanted, so the exploration makes no progress
    // calls otherwise.
    explore_progress = show_progress;
}

void end_progress()
{
    // The hook is removed before the line is erased, so that no redraw follows the erasure and the
    // report starts on a clean line.
    explore_progress = nullptr;
    if (progress.shown) std::fputs("\r\033[K", stderr);
    progress.shown = false;
    std::fflush(stderr);
}

// a name for other tools: the tool's names are Latin-1, JSON and DOT are UTF-8
std::string for_tools(const std::string& text) { return utf8_from_latin1(text); }

// A DOT string of lines: in quotes, with a quote and a backslash escaped so that a name is drawn
// as it is, and the lines joined by DOT's line break "\n"; UTF-8, DOT's default charset.
std::string dot_string(const std::vector<std::string>& lines)
{
    // Each line is converted to UTF-8 first and then escaped. UTF-8's multibyte bytes are all 0x80
    // or above, so only a real quote or backslash gets a backslash. For example, the lines a"b and
    // c become "a\"b\nc".
    std::string out = "\"";
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k) out += "\\n";
        for (char c : for_tools(lines[k])) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

// The callback of write_file_atomically; the void* is unused.
int write_dot(FILE* stream, void*)
{
    // Indexed by state number. The loops below write D, then U, then P, so a state that appears in
    // more than one set keeps the later letter.
    std::vector<char> mark(cssno + 1, 0);
    for (int k : numbers_of(rg[0]->deadlock)) mark[k] = 'D';
    for (int k : numbers_of(rg[0]->unspecified_reception)) mark[k] = 'U';
    for (int k : numbers_of(rg[0]->proper_termination)) mark[k] = 'P';
    std::fprintf(stream, "digraph rg {\n  node [shape=box, fontname=\"monospace\"];\n");
    for (int k = 0; k <= cssno; ++k) {
        // Three lines: the state number, the nodes of machine 1 and machine 0, and their channels
        // in the same order.
        std::string label = dot_string({std::to_string(k),
                                        std::string(node_label(1, ss[k].pn[1])) + " | " + node_label(0, ss[k].pn[0]),
                                        std::string(state_channel(k, 1)) + " | " + state_channel(k, 0)});
        const char* style = mark[k] == 'D'   ? ", style=filled, fillcolor=red, xlabel=\"deadlock\""
                            : mark[k] == 'U' ? ", style=filled, fillcolor=orange, xlabel=\"unspecified reception\""
                            : mark[k] == 'P' ? ", style=filled, fillcolor=palegreen, xlabel=\"proper termination\""
                                             : "";
        std::fprintf(stream, "  s%d [label=%s%s];\n", k, label.c_str(), style);
    }
    // Arcs run from 0 to arc_no inclusive. main keeps all arcs when --dot is given, so arcs that
    // reached an existing state are drawn as well.
    for (int a = 0; a <= arc_no; ++a)
        std::fprintf(stream, "  s%d -> s%d [label=%s];\n", arc[a].srcssno, decode_ref(arc[a].dstssno),
                     dot_string({arc_label(arc[a]).text}).c_str());
    std::fprintf(stream, "}\n");
    // Write errors from any of the fprintf calls above show up here as status 1.
    return std::ferror(stream) ? 1 : 0;
}

int write_text(FILE* stream, void* text)
{
    // main passes a std::string through the void*; a short write gives 1.
    const std::string& t = *static_cast<std::string*>(text);
    return std::fwrite(t.data(), 1, t.size(), stream) == t.size() ? 0 : 1;
}

// memory that runs out while the report or the files are written: said, with status 2 as for
// a file that cannot be written
[[noreturn]] void out_of_memory_after_exploring()
{
    // Installed as the new handler after exploring. It writes with write() and a fixed buffer, so
    // it needs no allocation. _Exit skips destructors and atexit handlers. sizeof text - 1 leaves
    // out the terminating NUL.
    static const char text[] = "prospex-check: out of memory while writing the report or the files\n";
    std::fflush(stdout);
    ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    std::_Exit(2);
}

// The figures asked for: the machines, the RG drawing and the chart in a figure format
// (chart_state -1: no chart), the machines with the marks of the findings when asked. 0, or 1
// after saying on standard error what was not written.
int write_figures(const options& o, int chart_state, const findings& found)
{
    // file refers to o's strings. ready is decided before any scene is built, and only ready
    // entries are written.
    struct wanted {
        const std::string& file;
        figure_scene scene;
        bool ready;
    } figures[] = {{o.figure_file, {}, !o.figure_file.empty()},
                   {o.figure_rg_file, {}, !o.figure_rg_file.empty()},
                   {o.msc_file, {}, chart_state >= 0 && !o.msc_file.empty()}};
    const int link_mode = 1, head_mode = 0;  // the panel's defaults: "fast" links, solid heads
    // Both machines' marks are computed in every case but handed to machines_scene only with
    // --marks.
    machine_marks marks[2] = {marks_of_machine(found, 0), marks_of_machine(found, 1)};
    if (figures[0].ready) figures[0].scene = machines_scene(link_mode, head_mode, o.marks ? marks : nullptr);
    // The RG graph has been laid out during exploration because main called install_rg_layout when
    // --figure-rg was given.
    if (figures[1].ready) add_graph_to_scene(rg[0]->g, rg[0]->g->DX, rg[0]->g->DY, link_mode, head_mode, figures[1].scene);
    // chart_graph is added to the chart's scene only when show_path_chart returns 0.
    if (figures[2].ready && !show_path_chart(chart_state))
        add_graph_to_scene(chart_graph, chart_graph->DX, chart_graph->DY, link_mode, head_mode, figures[2].scene);
    int failed = 0;
    // A failed figure is reported and the loop goes on, so the other figures are still written;
    // the return value only says whether any failed.
    for (wanted& f : figures) {
        if (!f.ready) continue;
        frame_scene(f.scene);
        if (write_figure(f.file, f.scene, o.figure)) {
            std::fprintf(stderr, "prospex-check: %s\n", message_line(txtmsg_line).c_str());
            failed = 1;
        }
    }
    return failed;
}

// Exit status 2 for input that cannot be read or output that cannot be written.
int fail_input(const char* what)
{
    std::fprintf(stderr, "prospex-check: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    // parse returns 2 after reporting bad usage, or -1 or -2 for help and version, which are
    // answered here with status 0.
    int parsed = parse(argc, argv, o);
    if (parsed == -1) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (parsed == -2) {
        std::printf("prospex-check %s\n", prospex_version);
        return 0;
    }
    if (parsed) return parsed;
    console_traces = o.verbose;
    // The progress line is drawn only when standard error is a terminal, so redirected runs keep
    // standard error free of it.
    progress.wanted = !o.quiet && isatty(STDERR_FILENO);
    // All output names are made absolute here, before the chdir below, so that -C changes only
    // where the protocol is read from.
    o.rg_file = absolute(o.rg_file);
    o.dot_file = absolute(o.dot_file);
    o.promela_file = absolute(o.promela_file);
    o.to_fsm_file = absolute(o.to_fsm_file);
    o.msc_file = absolute(o.msc_file);
    o.figure_file = absolute(o.figure_file);
    o.figure_rg_file = absolute(o.figure_rg_file);
    if (!o.directory.empty() && chdir(o.directory.c_str()) != 0)
        return fail_input(("cannot enter the folder " + o.directory).c_str());

    // BB and WS are the globals the loader and the exploration read, so both are set before
    // anything is loaded.
    BB = o.capacity;
    // the arcs that made no state are needed only by the graph files and by the chart, which
    // names the arcs of its path by their numbers
    keep_all_arcs = !o.rg_file.empty() || !o.dot_file.empty() || !o.msc_file.empty() || !o.figure_rg_file.empty();
    if (!o.figure_rg_file.empty()) install_rg_layout();  // the exploration lays the RG out as the window does
    WS = o.window;
    // Only a process-names protocol is named through protocol_name; an fsm file is loaded from its
    // path below.
    if (!o.fsm) copy_name(protocol_name, o.protocol.c_str());
    create_graph_records();
    // The casts are exact because parse refused values above INT_MAX / 2. On failure,
    // largest_tables_that_fit either reports that no table fits (nonzero) or supplies sizes that
    // do fit, which are suggested to the user.
    if (set_table_sizes(static_cast<int>(o.max_states), static_cast<int>(o.max_arcs))) {
        int states = 0, arcs = 0;
        if (largest_tables_that_fit(states, arcs))
            return fail_input("cannot reserve the state and arc tables: the address space left (ulimit -v) holds no table");
        return fail_input(("cannot reserve the state and arc tables in the address space left (ulimit -v): tables of " +
                           std::to_string(states) + " states and " + std::to_string(arcs) +
                           " arcs fit; set them with --max-states and --max-arcs").c_str());
    }
    create_rg_records();

    traces_to_stderr();
    // The loader's traces go to standard error while it runs, so standard output carries only the
    // report.
    int failed = o.fsm ? load_fsm_protocol(o.protocol.c_str()) : load_protocol();
    traces_back();
    if (failed) {
        // the loader names the file and the reason on the message line
        std::string why = message_line(txtmsg_line);
        // When the loader left nothing on the message line, a generic message naming the protocol
        // is printed instead.
        return fail_input(why.empty() ? ("cannot load the protocol " + o.protocol).c_str() : why.c_str());
    }

    // --to-fsm and --promela return before any exploration: 0 when the file was written, 2 with
    // the message line otherwise.
    if (!o.to_fsm_file.empty()) return write_fsm_file(o.to_fsm_file.c_str()) ? fail_input(message_line(txtmsg_line).c_str()) : 0;
    if (!o.promela_file.empty())
        return write_promela(o.promela_file.c_str(), BB, WS) ? fail_input(message_line(txtmsg_line).c_str()) : 0;
    if (o.sweep_max) {
        sweep_result sweep;
        traces_to_stderr();
        // Receives 0 rather than the default 10 when no -w was typed.
        int refused = sweep_capacities(o.sweep_max, o.window_given ? o.window : 0, sweep);
        traces_back();
        if (refused) return fail_input(message_line(txtmsg_line).c_str());
        // In sweep mode every-capacity is judged in every case, with the default K when
        // --every-capacity was not given.
        every_capacity_result every = check_every_capacity(o.every_capacity ? o.every_capacity : every_capacity_default_k);
        // the sweep's document with the every-capacity member before its closing brace
        std::string document = sweep_json(sweep);
        // Relies on sweep_json ending with its closing brace. For example, {"x": 1} becomes {"x":
        // 1, "every_capacity": ...}.
        document.insert(document.rfind('}'), ", \"every_capacity\": " + every_capacity_json_text(every));
        std::fputs((o.json ? document : sweep_text(sweep) + every_capacity_line(every)).c_str(), stdout);
        // The sweep's own status is the exit status, whichever form of report was printed.
        return sweep.exit_status;
    }

    traces_to_stderr();
    // Progress starts inside the redirection so its clock covers only the exploration, and it is
    // erased before standard output is restored.
    start_progress();
    exploration_result explored = explore_from_initial(o.levels);
    end_progress();
    traces_back();
    // the exploration stops itself when memory runs out; later, there is nothing to stop
    std::set_new_handler(out_of_memory_after_exploring);
    // A refused exploration counts as unreadable input (status 2). Any other stop goes on to the
    // report.
    if (explored.stop == stop_reason::refused) return fail_input(message_line(txtmsg_line).c_str());
    int chart_state = o.msc_state >= 0 ? o.msc_state : first_error_state();
    // The chart checks can run only now, since cssno is known after exploring. For example,
    // "--state 50" on a 40-state RG (cssno 39) is refused with status 2.
    if (!o.msc_file.empty() && chart_state < 0)
        return usage("--msc: no deadlock or unspecified reception was found; name the end state with --state");
    if (!o.msc_file.empty() && chart_state > cssno)
        return usage(("--state " + std::to_string(chart_state) + ": the RG has states 0 to " + std::to_string(cssno)).c_str());

    findings found = gather_findings(explored, o.levels);
    // Taken before every-capacity is judged, so that judgement never turns into an error state; it
    // counts only through --strict.
    bool errors = found.any_error();
    found.every_capacity_checked = o.every_capacity > 0;
    if (found.every_capacity_checked) found.every_capacity = check_every_capacity(o.every_capacity);
    // An error state gives 1. Without one, --strict with any further finding also gives 1.
    // Otherwise a complete exploration gives 0 and an incomplete one gives 3.
    int status = errors || (o.strict && found.any_further()) ? 1 : found.complete ? 0 : 3;
    const char* verdict = errors ? (found.complete ? "error states found" : "error states found (exploration incomplete)")
                          : found.complete ? "no deadlock or unspecified reception"
                                           : "incomplete: no error state found so far";

    // Any file that fails to be written sets 2, which replaces status both in the report and as
    // the exit status.
    int write_status = 0;
    if (!o.rg_file.empty()) {
        traces_to_stderr();
        // On failure traces_back runs twice; the second call does nothing because saved_stdout has
        // been reset.
        if (store_rg_to_file(o.rg_file.c_str())) {
            traces_back();
            std::fprintf(stderr, "prospex-check: %s\n", message_line(txtmsg_line).c_str());
            write_status = 2;
        }
        traces_back();
    }
    if (!o.dot_file.empty() && write_file_atomically(o.dot_file.c_str(), write_dot, nullptr)) {
        std::fprintf(stderr, "prospex-check: %s\n", message_line(txtmsg_line).c_str());
        write_status = 2;
    }
    msc_chart chart;
    // An .svg chart is built and written here. Other chart formats go through write_figures, which
    // receives chart_state only when the chart is not .svg.
    bool svg_chart = figure_format_of(o.msc_file) == figure_format::svg;
    // svg stays empty when no .svg chart was asked for or when build_msc fails, and an empty text
    // counts as a failure below.
    std::string svg = !svg_chart || build_msc(chart_state, chart) ? "" : msc_svg_text(chart);
    if (svg_chart && (svg.empty() || write_file_atomically(o.msc_file.c_str(), write_text, &svg))) {
        std::fprintf(stderr, "prospex-check: %s\n", message_line(txtmsg_line).c_str());
        write_status = 2;
    }
    if (write_figures(o, svg_chart ? -1 : chart_state, found)) write_status = 2;

    found.protocol = o.protocol;
    // machine1 is P[1] and machine2 is P[0], the same order as the node labels in write_dot.
    found.machine1 = P[1].name;
    found.machine2 = P[0].name;
    found.depth = o.levels_given ? o.levels : -1;
    found.verdict = verdict;
    // The status written in the report is the same value the process exits with below.
    found.exit_status = write_status ? write_status : status;
    std::fputs((o.json ? findings_json_text(found) : findings_text(found)).c_str(), stdout);
    // the tables are left to the system: tearing down millions of records would only cost time
    std::fflush(stdout);
    // _exit does not flush stdio buffers, so both streams are flushed by hand first.
    std::fflush(stderr);
    _exit(write_status ? write_status : status);
}
