// prospex-import: brings a protocol in from text. Reads a two-machine fsm file (or, with --lines,
// lines "SRC LABEL DST" with the machines separated by a line "---"), lays both machines out with
// Graphviz and writes NAME.process.names and the two machine files, so that `prospex NAME` opens
// them. Exit status: 0 written, 2 bad usage, an unreadable input or a file not written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/fsm_file.h"
#include "files/lines_file.h"
#include "files/machine_file.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "model/version.h"
#include "render/machine_layout.h"

using namespace prospex;

namespace {

const char usage_text[] =
    "usage: prospex-import [--lines] [-f] [-C DIR] FILE NAME\n"
    "  FILE      a two-machine fsm file, or with --lines a file of lines \"SRC LABEL DST\" whose\n"
    "            machines are separated by a line \"---\" (the first line's source is the initial node)\n"
    "  NAME      the protocol written: NAME.process.names and its two machine files\n"
    "  --lines   read FILE as SRC LABEL DST lines\n"
    "  -f        replace files that exist (otherwise they are left and nothing is written)\n"
    "  -C DIR    write the protocol in DIR (FILE stays relative to the starting folder)\n"
    "  -h, --help     print this help; --version prints the version\n";

int usage(const char* problem)
{
    if (problem) std::fprintf(stderr, "prospex-import: %s\n", problem);
    std::fputs(usage_text, stderr);
    return 2;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "prospex-import: %s\n", what.c_str());
    return 2;
}

// the first of the files store_protocol writes under name that exists already, or ""
std::string first_existing(const std::string& name)
{
    std::vector<std::string> paths{name + ".process.names"};
    for (int i : {1, 0}) {
        char stored[process_name_size];
        if (stored_machine_name(name.c_str(), P[i].name, stored, sizeof stored) == 0) paths.push_back(stored);
    }
    for (const std::string& path : paths) {
        struct stat info;
        if (stat(path.c_str(), &info) == 0) return path;
    }
    return "";
}

void lay_out(GRAPH* machine) { lay_out_machine(machine); }

// both machines of a lines file into P, laid out, named "<name>.m1" and "<name>.m2"
int load_lines_protocol(const char* path, const std::string& name)
{
    std::vector<text_machine> machines;
    if (read_lines_file(path, machines)) return 1;
    if (machines.size() != 2) {
        warning("Bad lines file %s: it holds %d machine%s; two are needed, separated by a line ---", path,
                static_cast<int>(machines.size()), machines.size() == 1 ? "" : "s");
        return 1;
    }
    for (int k = 0; k < 2; ++k) {
        PROCESS& p = P[k == 0 ? 1 : 0];
        build_text_machine(p.g, machines[k]);
        if (lay_out_machine(p.g)) return 1;
        std::string full = name + ".m" + std::to_string(k + 1);
        copy_name(p.name, full.c_str());
        copy_name(p.g->name, full.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool lines = false, replace_files = false;
    std::string directory;
    std::vector<std::string> names;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("prospex-import %s\n", prospex_version);
            return 0;
        }
        if (arg == "--lines") {
            lines = true;
        } else if (arg == "-f") {
            replace_files = true;
        } else if (arg == "-C") {
            if (k + 1 >= argc || !*argv[k + 1]) return usage("-C needs a folder");
            directory = argv[++k];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 2) return usage("a file and a protocol name are needed");
    const std::string& file = names[0];
    const std::string& name = names[1];
    if (const char* fault = stored_name_fault(name.c_str())) return usage(("protocol name " + name + ": " + fault).c_str());
    // the machine files are NAME.<machine>: room is left for the longest machine name read
    if (name.size() + 10 >= static_cast<size_t>(process_name_size))
        return usage(("the protocol name " + name + " is too long (at most " + std::to_string(process_name_size - 11) +
                      " characters)").c_str());

    console_traces = false;  // the readers' traces; their faults are reported below
    create_graph_records();
    int failed = lines ? load_lines_protocol(file.c_str(), name) : load_fsm_protocol(file.c_str(), lay_out);
    if (failed) return fail(message_line(txtmsg_line));
    if (!directory.empty() && chdir(directory.c_str()) != 0) return fail("cannot enter the folder " + directory);
    std::string existing = replace_files ? "" : first_existing(name);
    if (!existing.empty()) return fail(existing + " exists; nothing was written (-f replaces it)");
    // the traces of the machine writer are not this program's output
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    int refused = store_protocol(name.c_str());
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (refused) return fail(message_line(txtmsg_line));
    std::printf("wrote %s.process.names, %s and %s\n", name.c_str(), P[1].name, P[0].name);
    return 0;
}
