// random_events: drives the real window on a private Xvfb with a seeded stream of random events
// (menu items, clicks, keys, words, pop-up buttons, notice answers) and watches for faults: the
// program ended, a sanitizer report in its output, the program busy without a pause for too
// long, or the canvas not what "redisplay" draws. A finding is written as the event list that
// led to it, then reduced by replaying shorter lists, each on a fresh program, to the shortest
// that still gives the same kind of finding. Invariant: a seed (or an event list) names one run,
// so every finding replays. A tool to run before a release; no test calls it.
//
//   random_events --program build/shell/prospex --examples examples [--protocol connect]
//                 [--seed N] [--events N] [--check-every N] [--reduce-seconds N] [--live-checks]
//                 [--out DIR]
//   random_events --program ... --examples ... --replay FILE
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/support/x_session.h"
#include "tools/random_source.h"

namespace {

using prospex::geometry;

struct options {
    std::string program, examples, protocol = "connect", out = ".", replay;
    uint64_t seed = 1;
    int events = 500;
    int check_every = 20;
    int reduce_seconds = 600;
    bool live_checks = false;
};

// one event, as its line in an event list ("menu 10 20 8", "click 400 300 1", "key Return",
// "type abc", "doit", "cancel", "notice yes")
using event = std::string;

// the menus the panel carries: button x, windows in the pane, items
struct menu_place {
    int button_x;
    size_t entries;
};
const menu_place menus[] = {
    {protocol_button, protocol_entries}, {machine_button, machine_entries}, {zoom_button, zoom_entries},
    {270, 5},  // "Comment"
    {365, 5},  // "Edge Type"
};
const char* const keys[] = {"Return", "Escape", "ctrl+z", "ctrl+y", "ctrl+c", "ctrl+u", "BackSpace", "a", "1"};
const char* const words[] = {"S", "R", "idle", "-req", "+ack", "8", "x.y", "temp"};

event random_event(prospex::random_source& r)
{
    int kind = r.below(100);
    if (kind < 30) {
        const menu_place& m = menus[r.below(5)];
        return "menu " + std::to_string(m.button_x) + " " + std::to_string(m.entries) + " " +
               std::to_string(r.below(static_cast<int>(m.entries) - 2));
    }
    if (kind < 65)
        return "click " + std::to_string(r.between(5, 995)) + " " + std::to_string(r.between(5, 620)) + " " +
               (r.below(6) == 0 ? "2" : "1");
    if (kind < 80) return std::string("key ") + keys[r.below(9)];
    if (kind < 86) return std::string("type ") + words[r.below(8)];
    if (kind < 94) return r.below(3) ? "doit" : "cancel";
    return r.below(2) ? "notice yes" : "notice no";
}

// what went wrong, or "" when nothing did
struct finding {
    std::string kind, detail;
    size_t at = 0;  // the event after which it showed
};

// The program's state letter from /proc ('R' running, 'S' sleeping, ...); 0 when it is gone.
char process_state(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// until the program sleeps (waits for events); false when it runs for busy_ms without a pause
bool quiet(pid_t pid, int busy_ms = 10000)
{
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        char state = process_state(pid);
        if (state != 'R') return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(busy_ms)) return false;
        prospex::pause_ms(20);
    }
}

class run {
public:
    explicit run(const options& o) : opt(o)
    {
        s.shots_dir = o.out;
        s.screen = "1280x1024x24";
        log_path = o.out + "/random_events_program.log";
        if (!s.make_workdir(o.examples) || !s.start_server("/dev/null")) return;
        std::vector<std::string> args;
        if (!o.live_checks) args = {"-xrm", "*liveChecks: false"};
        args.push_back(o.protocol);
        if (!s.start_program(o.program, args, log_path, log_path)) return;
        s.base = s.top(20000);
    }
    bool ready() const { return s.base != 0; }

    // carries the events out in order; the first finding stops the run
    finding play(const std::vector<event>& events)
    {
        for (size_t k = 0; k < events.size(); ++k) {
            perform(events[k]);
            finding f = look(k);
            if (f.kind.empty() && opt.check_every > 0 && (k + 1) % static_cast<size_t>(opt.check_every) == 0)
                f = compare_with_redisplay(k);
            if (!f.kind.empty()) return f;
        }
        return {};
    }

private:
    void perform(const event& e)
    {
        std::istringstream in(e);
        std::string word;
        in >> word;
        if (word == "menu") {
            int x = 0;
            size_t entries = 0, index = 0;
            in >> x >> entries >> index;
            if (!notice_up() && !s.shell_named("Popup", 0).mapped) s.choose_menu_item(x, entries, index);
        } else if (word == "click") {
            int x = 0, y = 0, button = 1;
            in >> x >> y >> button;
            if (!notice_up()) s.click(s.canvas(), x, y, button);
        } else if (word == "key") {
            std::string key;
            in >> key;
            s.xdotool("key " + key);
        } else if (word == "type") {
            std::string text;
            in >> text;
            s.xdotool("type --delay 20 -- '" + text + "'");
        } else if (word == "doit" || word == "cancel") {
            for (const char* name : {"Popup Command Frame", "Create Protocol Frame"}) {
                geometry frame = s.shell_named(name, 0);
                if (!frame.mapped) continue;
                std::vector<geometry> items = s.frame_items(frame);
                if (items.empty()) continue;
                geometry doit = s.frame_do_it(frame);
                if (word == "doit") {
                    s.click_centre(doit);
                } else {
                    for (const geometry& item : items)  // CANCEL!: beside DO IT! on its row
                        if (item.y == doit.y && item.x > doit.x) s.click_centre(item);
                }
                break;
            }
        } else if (word == "notice") {
            std::string answer;
            in >> answer;
            geometry notice = s.shell_named("notice_popup", 0);
            if (notice.mapped) s.answer_notice(notice, answer == "yes");
        }
    }

    bool notice_up() { return s.shell_named("notice_popup", 0).mapped; }

    finding look(size_t k)
    {
        if (!s.running()) return {"ended", "the program ended with status " + std::to_string(s.exit_status), k};
        if (!quiet(s.tool)) return {"busy", "the program ran for 10 s without waiting for an event", k};
        std::string log = prospex::file_text(log_path);
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
            size_t at = log.find(report);
            if (at != std::string::npos) return {"sanitizer", log.substr(at, log.find('\n', at) - at), k};
        }
        return {};
    }

    // the canvas now and after "redisplay", when nothing holds the window (no notice, pop-up or menu)
    finding compare_with_redisplay(size_t k)
    {
        if (notice_up() || s.shell_named("Popup", 0).mapped || s.shell_named("Create", 0).mapped) return {};
        if (!s.wait_menus_closed(3000) || !quiet(s.tool)) return {};
        std::vector<unsigned long> shown = s.canvas_pixels();
        s.choose_menu_item(protocol_button, protocol_entries, 13);  // "redisplay"
        if (!s.wait_menus_closed(3000) || !quiet(s.tool)) return {};
        std::vector<unsigned long> drawn = s.canvas_pixels();
        int differ = 0;
        for (size_t i = 0; i < shown.size() && i < drawn.size(); ++i) differ += shown[i] != drawn[i];
        if (differ == 0) return {};
        return {"redisplay", "the canvas differs from a redisplay in " + std::to_string(differ) + " pixels", k};
    }

    const options& opt;
    prospex::x_session s;
    std::string log_path;
};

finding play_fresh(const options& o, const std::vector<event>& events)
{
    run r(o);
    if (!r.ready()) return {"start", "the program did not open its window", 0};
    return r.play(events);
}

void write_events(const std::string& path, const std::vector<event>& events, const finding& f)
{
    std::ofstream out(path);
    out << "# " << f.kind << ": " << f.detail << "\n";
    for (const event& e : events) out << e << "\n";
}

std::vector<event> read_events(const std::string& path)
{
    std::vector<event> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') events.push_back(line);
    return events;
}

// Removes ever smaller runs of events while the same kind of finding still shows, until no run
// can go or the time is up (each try plays the list on a fresh program).
std::vector<event> reduce(const options& o, std::vector<event> events, const std::string& kind)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.reduce_seconds);
    size_t parts = 2;
    while (events.size() > 1 && std::chrono::steady_clock::now() < deadline) {
        size_t size = (events.size() + parts - 1) / parts;
        bool removed = false;
        for (size_t start = 0; start < events.size() && std::chrono::steady_clock::now() < deadline; start += size) {
            std::vector<event> shorter(events.begin(), events.begin() + static_cast<long>(start));
            shorter.insert(shorter.end(), events.begin() + static_cast<long>(std::min(events.size(), start + size)),
                           events.end());
            finding f = play_fresh(o, shorter);
            if (f.kind != kind) continue;
            shorter.resize(std::min(shorter.size(), f.at + 1));
            std::printf("  %zu events still give it\n", shorter.size());
            std::fflush(stdout);
            events = shorter;
            removed = true;
            break;
        }
        if (removed) {
            parts = std::max<size_t>(2, parts - 1);
        } else {
            if (size == 1) break;
            parts = std::min(events.size(), parts * 2);
        }
    }
    return events;
}

int usage(const char* problem)
{
    std::fprintf(stderr,
                 "random_events: %s\nusage: random_events --program PATH --examples DIR [--protocol NAME] "
                 "[--seed N] [--events N] [--check-every N] [--reduce-seconds N] [--live-checks] [--out DIR]\n"
                 "       random_events --program PATH --examples DIR [--protocol NAME] --replay FILE\n",
                 problem);
    return 2;
}

bool number_of(const char* text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (arg == "--live-checks") {
            o.live_checks = true;
            continue;
        }
        if (k + 1 >= argc) return usage((arg + " needs a value").c_str());
        const char* value = argv[++k];
        long long n = 0;
        if (arg == "--program") o.program = value;
        else if (arg == "--examples") o.examples = value;
        else if (arg == "--protocol") o.protocol = value;
        else if (arg == "--out") o.out = value;
        else if (arg == "--replay") o.replay = value;
        else if (!number_of(value, n)) return usage((arg + " needs a whole number").c_str());
        else if (arg == "--seed") o.seed = static_cast<uint64_t>(n);
        else if (arg == "--events") o.events = static_cast<int>(n);
        else if (arg == "--check-every") o.check_every = static_cast<int>(n);
        else if (arg == "--reduce-seconds") o.reduce_seconds = static_cast<int>(n);
        else return usage(("unknown option " + arg).c_str());
    }
    if (o.program.empty() || o.examples.empty()) return usage("--program and --examples are needed");

    std::vector<event> events;
    if (!o.replay.empty()) {
        events = read_events(o.replay);
        if (events.empty()) return usage(("no event in " + o.replay).c_str());
    } else {
        prospex::random_source r{o.seed};
        for (int k = 0; k < o.events; ++k) events.push_back(random_event(r));
    }
    finding f = play_fresh(o, events);
    if (f.kind.empty()) {
        std::printf("%zu events, no finding\n", events.size());
        return 0;
    }
    std::printf("finding after event %zu (%s): %s: %s\n", f.at + 1, events[f.at].c_str(), f.kind.c_str(),
                f.detail.c_str());
    if (f.kind == "start" || !o.replay.empty()) return 1;
    events.resize(f.at + 1);
    std::string base = o.out + "/random_events_seed" + std::to_string(o.seed);
    write_events(base + ".events", events, f);
    std::printf("reducing %zu events (at most %d s)\n", events.size(), o.reduce_seconds);
    std::fflush(stdout);
    std::vector<event> reduced = reduce(o, events, f.kind);
    write_events(base + ".reduced.events", reduced, f);
    std::printf("%zu events in %s.reduced.events; replay with --replay\n", reduced.size(), base.c_str());
    return 1;
}
