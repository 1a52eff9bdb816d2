// The live check as a child process: the machines go to a private folder, prospex-check answers
// with JSON on a pipe the toolkit watches, so the window never waits. Invariant: `running` names
// the one child alive and the generation its answer belongs to; every edit ends it first, so an
// answer that arrives is for the drawing on the screen. An ended or killed child is not waited
// for (on a busy machine it may take a while to be scheduled and end): it is collected later,
// without waiting; nothing of a killed one is read any more. Called by the history's hook, the
// toolkit's callbacks, the "live checks" item and the canvas dispatch.
#include "shell/live_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/screen.h"
#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "editor/live_mark_editing.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/live_marks.h"
#include "render/step_view.h"
#include "shell/toolkit.h"

namespace prospex {

bool live_checks_on = true;

namespace {

struct running_check {
    pid_t pid = 0;
    int fd = -1;
    XtInputId input = 0;
    unsigned generation = 0;
    std::string answer;
} running;

std::vector<pid_t> dying;  // checks ended or killed, not yet collected
unsigned generation = 0;  // of the drawing: one more at every edit
bool start_pending = false;
std::string folder;       // the private folder, made at the first check
std::string program;      // the checker, found at the first check

// The summary goes to the last message line while a machine is shown (an RG drawing keeps its
// exploration's verdicts there), and always as a trace to standard error.
void status(const std::string& text)
{
    // a path being stepped through keeps its own lines: there the summary is only traced
    if ((!g || g->type == 1) && !step_view_open()) put_text_higher(text.c_str());
    std::fprintf(stderr, "live check: %s\n", text.c_str());
}

// Shows changed marks. Only a machine's drawing is redrawn from the model: an RG drawing also
// holds what its exploration listed beside it, which a redraw would lose; its machines get their
// marks at the next drawing of the protocol. A path being stepped through shows the machines
// with their marks: it is drawn again as a whole.
void redraw_canvas()
{
    if (!display) return;
    if (step_view_open())
        draw_step_view();
    else if (g && g->type == 1)
        redisplay_area({0, 0, canvas_width, canvas_height});
}

void clear_marks()
{
    bool marks_before = live_marks.any();
    live_marks = {};
    if (marks_before) redraw_canvas();
}

// the checker beside the running program (installed together, or in the build tree's own
// folder), else the one on the PATH
std::string find_checker()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        dir.erase(dir.rfind('/') + 1);
        for (const char* relative : {"prospex-check", "../checker/prospex-check", "../../checker/prospex-check"}) {
            std::string candidate = dir + relative;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return "prospex-check";
}

void remove_folder()
{
    if (folder.empty()) return;
    for (const char* file : {"live.1", "live.2", "live.process.names", "errors", "live.1.new", "live.2.new",
                             "live.process.names.new"})
        unlink((folder + "/" + file).c_str());
    rmdir(folder.c_str());
}

void at_exit()
{
    live_check_cancel();
    remove_folder();
}

bool make_folder()
{
    if (!folder.empty()) return true;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/prospex-live-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return false;
    folder = name.data();
    std::atexit(at_exit);
    return true;
}

int write_names(FILE* stream, void*) { return std::fputs("live.1\nlive.2\n", stream) < 0 ? 1 : 0; }
int write_machine(FILE* stream, void* graph) { return save_graph_to_file(static_cast<const GRAPH*>(graph), stream); }

// Writes a file of the private folder through writer; 0 written. Written under a temporary name
// and renamed over the file of the check before, as every file is replaced, but without the
// atomic writer's sync: nothing but the check reads these files, at once, and the syncs held the
// window up for tens of milliseconds at every check on a busy disk. The rename also leaves the
// old file whole instead of truncating it: a file system may start writing a truncated and
// rewritten file back at its close (ext4 does), which took up to 100 ms. A check still being
// killed reads nothing any more.
int write_scratch_file(const char* name, int (*writer)(FILE*, void*), const void* context)
{
    std::string path = folder + "/" + name, temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return 1;
    int failed = writer(out, const_cast<void*>(context));
    if (std::ferror(out)) failed = 1;
    if (std::fclose(out) != 0) failed = 1;
    if (!failed && std::rename(temporary.c_str(), path.c_str()) != 0) failed = 1;
    if (failed) unlink(temporary.c_str());
    return failed;
}

bool machine_checkable(const GRAPH* graph) { return graph && graph->first_node && graph->initial_node; }

// the first line the checker wrote on its error output
std::string checker_complaint()
{
    FILE* in = std::fopen((folder + "/errors").c_str(), "r");
    if (!in) return "";
    char line[200] = "";
    if (!std::fgets(line, sizeof line, in)) line[0] = '\0';
    std::fclose(in);
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

// collects the checks of `dying` that have ended, without waiting for the others
void collect_dying()
{
    for (size_t k = 0; k < dying.size();) {
        if (waitpid(dying[k], nullptr, WNOHANG) == 0) {
            ++k;
            continue;
        }
        dying[k] = dying.back();
        dying.pop_back();
    }
}

void stop_watching()
{
    if (running.input) XtRemoveInput(running.input);
    running.input = 0;
    if (running.fd >= 0) close(running.fd);
    running.fd = -1;
}

// Reads what the pipe holds; at its end the child is reaped and the answer shown. Returns true
// when the check has ended.
bool read_answer()
{
    char chunk[65536];
    for (;;) {
        ssize_t n = read(running.fd, chunk, sizeof chunk);
        if (n > 0) {
            running.answer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return false;
        break;  // the end, or an error that ends it too
    }
    stop_watching();
    // the child has closed its output and is ending: collected now or later, not waited for
    dying.push_back(running.pid);
    running.pid = 0;
    collect_dying();
    if (running.generation != generation) return true;  // for a drawing since changed: dropped
    std::string answer;
    answer.swap(running.answer);
    if (answer.empty()) {
        clear_marks();
        std::string why = checker_complaint();
        status("live check failed" + (why.empty() ? std::string() : ": " + why));
        return true;
    }
    live_check_show(answer);
    return true;
}

void input_ready(XtPointer, int*, XtInputId*) { read_answer(); }

void start_later()
{
    start_pending = false;
    live_check_now();
}

// a protocol loaded in place of the one checked, before it is drawn
void protocol_replaced()
{
    // marks are kept by object: those of the machines replaced mean nothing any more
    live_marks = {};
    forget_clicked_mark();
    live_check_edit(nullptr);
}

}  // namespace

void install_live_check()
{
    if (const char* value = tk_resource("liveChecks", "LiveChecks")) {
        std::string v = value;
        for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        live_checks_on = !(v == "false" || v == "off" || v == "no" || v == "0");
    }
    editing_step_hook = live_check_edit;
    protocol_replaced_hook = protocol_replaced;
}

unsigned live_check_generation() { return generation; }

void live_check_set_program(const char* path) { program = path ? path : ""; }

bool live_check_running() { return running.pid != 0; }

void live_check_cancel()
{
    if (!running.pid) return;
    kill(-running.pid, SIGKILL);
    kill(running.pid, SIGKILL);  // in case the child had no time to make its group
    stop_watching();
    dying.push_back(running.pid);
    running.pid = 0;
    running.answer.clear();
    collect_dying();
}

void live_check_edit(GRAPH*)
{
    ++generation;
    live_check_cancel();
    if (!live_checks_on) return;
    status("checking...");
    if (start_pending || !tk_app()) return;
    start_pending = true;
    tk_after(0, start_later);
}

void live_check_now()
{
    live_check_cancel();
    clear_marks();
    if (!live_checks_on) return;
    if (!machine_checkable(P[1].g) || !machine_checkable(P[0].g)) {
        status("");  // nothing to check until both machines have an initial node
        return;
    }
    if (!make_folder()) {
        status("live check: cannot make a temporary folder");
        return;
    }
    if (write_scratch_file("live.1", write_machine, P[1].g) || write_scratch_file("live.2", write_machine, P[0].g) ||
        write_scratch_file("live.process.names", write_names, nullptr)) {
        status("live check: cannot write the machines to " + folder);
        return;
    }
    if (program.empty()) program = find_checker();
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        status("live check: no pipe to the checker");
        return;
    }
    std::string capacity = std::to_string(BB), window = std::to_string(WS);
    std::string states = std::to_string(live_check_max_states), errors = folder + "/errors";
    pid_t pid = fork();
    if (pid == 0) {
        // the child: a process group of its own, so that one kill ends everything it started
        setpgid(0, 0);
        dup2(pipe_fds[1], 1);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        const char* argv[] = {program.c_str(), "--json", "-q", "--every-capacity", "-b", capacity.c_str(), "-w", window.c_str(),
                              "--max-states", states.c_str(), "-C", folder.c_str(), "live", nullptr};
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        status("live check: cannot start the checker");
        return;
    }
    setpgid(pid, pid);  // also here: the kill must find the group whoever runs first
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    running.pid = pid;
    running.fd = pipe_fds[0];
    running.generation = generation;
    running.answer.clear();
    if (tk_app())
        running.input = XtAppAddInput(tk_app(), running.fd, reinterpret_cast<XtPointer>(XtInputReadMask), input_ready,
                                      nullptr);
    status("checking...");
}

int live_check_wait(int milliseconds)
{
    while (running.pid) {
        pollfd p{running.fd, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return 1;
        if (read_answer()) return 0;
    }
    return 0;
}

void live_check_show(const std::string& json_text)
{
    findings report;
    std::string why;
    bool marks_before = live_marks.any();
    if (read_findings_json(json_text, &report, &why)) {
        live_marks = {};
        if (marks_before) redraw_canvas();
        status("live check failed: " + why);
        return;
    }
    // the report numbers objects as the files written for it did: the machines as they are now
    number_state_nodes(report);
    set_live_marks(std::move(report));
    if (marks_before || live_marks.any()) redraw_canvas();
    status(check_summary(live_marks.report, live_check_max_states));
}

const findings* live_check_report() { return live_marks.has_report ? &live_marks.report : nullptr; }

void LIVE_CHECKS_proc()
{
    live_checks_on = !live_checks_on;
    if (!live_checks_on) {
        ++generation;
        live_check_cancel();
        clear_marks();
        status("live checks off");
        return;
    }
    live_check_now();
}

void live_check_machine_replaced()
{
    ++generation;
    live_check_cancel();
    forget_clicked_mark();
    // marks are kept by object: those of a machine replaced could land on new objects
    clear_marks();
    if (live_checks_on && machine_checkable(P[1].g) && machine_checkable(P[0].g)) live_check_edit(nullptr);
}

}  // namespace prospex
