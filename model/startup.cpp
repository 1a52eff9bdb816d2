// Command-line parsing and the start-up graph records. The parser never exits: it returns the
// exit status so that the window's main and the tests share it. Option values are read as the
// channel-size reader of the protocol reads them, which no text can overflow.
#include "model/startup.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/graph.h"
#include "model/protocol.h"
#include "model/version.h"

namespace prospex {

namespace {

void print_usage()
{
    std::printf("command syntax: prospex -b <size of bouned FIFO>\n");
    std::printf("                       -d /* turn on debuggin mode */\n");
    std::printf("                       -w <size of flow control window>\n");
    std::printf("                       protocol_name \n");
    std::fflush(stdout);
}

// a -b or -w value into out; 1 (reported) when it is too large
int channel_size(const char* text, const char* what, int& out)
{
    if (read_channel_size(text, out)) return 0;
    std::fprintf(stderr, "%s %s is too large (at most %d)\n", what, text, max_channel_capacity);
    return 1;
}

const char help_text[] =
    "\n"
    "usage: prospex [toolkit options] [-d] [-b size] [-w size] [protocol_name]\n"
    "  -b size          capacity of each channel in messages (2 to 64; 1 or less means 10)\n"
    "  -w size          flow-control window in messages (2 to 64, at most the capacity)\n"
    "  -d               debug trace\n"
    "  protocol_name    loads protocol_name.process.names and its two machine files from the\n"
    "                   working folder\n"
    "  toolkit options  come first: -display name, -geometry, -xrm 'resource: value', ...\n"
    "  --help, --version\n"
    "X resources (class Prospex): canvasFont, canvasSmallFont, canvasBackground, canvasForeground,\n"
    "canvasHighlight, initialArrow, initialArrowBackground, liveChecks (true or false: whether the\n"
    "machines are checked while you draw), and the toolkit's foreground, background and fontList;\n"
    "see prospex(1).\n";

}  // namespace

int print_help_or_version(int argc, char** argv)
{
    for (int k = 1; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
        if (!std::strcmp(argv[k], "--help") || !std::strcmp(argv[k], "-help") || !std::strcmp(argv[k], "-h")) {
            std::fputs(help_text + 1, stdout);  // without the blank line that follows a usage
            std::fflush(stdout);
            return 0;
        }
        if (!std::strcmp(argv[k], "--version")) {
            std::printf("prospex %s\n", prospex_version);
            std::fflush(stdout);
            return 0;
        }
    }
    return -1;
}

int parse_command_line(int argc, char** argv, bool* name_given)
{
    if (name_given) *name_given = false;
    optind = 0;  // a full restart of getopt, so that the parser can run more than once
    opterr = 0;  // the messages are ours
    int option;
    while ((option = getopt(argc, argv, "db:w:")) != -1) {
        switch (option) {
        case 'd':
            debug = 1;
            break;
        case 'b':
            if (channel_size(optarg, "channel size (-b)", BB)) return 1;
            break;
        case 'w':
            if (channel_size(optarg, "window size (-w)", WS)) return 1;
            break;
        default: {
            print_usage();
            char offending[3] = {'-', static_cast<char>(optopt ? optopt : '?'), '\0'};
            std::fprintf(stderr, "unrecognized arg >%s<\n", offending);
            return 1;
        }
        }
    }
    if (WS > BB) {
        std::printf("window size should not be bigger than buffer\n");
        std::fflush(stdout);
        return 1;
    }
    if (optind < argc) {
        if (!copy_name(protocol_name, argv[optind])) {
            std::fprintf(stderr, "protocol name %s is too long (at most %d characters)\n", argv[optind],
                         protocol_name_size - 1);
            return 1;
        }
        if (name_given) *name_given = true;
        if (debug) std::printf("protocol name = %s\n", protocol_name);
    }
    return 0;
}

namespace {

// the current graph made at start-up; kept here because commands make other graphs current
GRAPH* startup_graph = nullptr;

}  // namespace

void create_graph_records()
{
    GRAPH* old[4] = {startup_graph, g1, P[0].g, P[1].g};
    for (int i = 0; i < 4; ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || old[j] == old[i];
        if (!seen) free_graph(old[i]);
    }
    g = startup_graph = new_graph(1, 0);
    g1 = new_graph(1, 0);
    for (int i = 0; i < 2; ++i) {
        copy_name(P[i].name, i == 0 ? "M2" : "M1");
        P[i].g = new_graph(1, i == 1 ? 1 : 2);
        P[i].g->DX = P[i].g->DY = 0;
        copy_name(P[i].g->name, P[i].name);
    }
}

}  // namespace prospex
