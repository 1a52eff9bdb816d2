// Loading and creating a protocol: the process names file and the two machine files, then the
// side-by-side display. Called by start-up, the "load protocol" completion, the name entry and
// the "Create Protocol Frame". A load is all or nothing: names and machines are read into
// staging and replace the protocol in memory only when everything has been read.
#include "files/protocol_files.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/input_file.h"
#include "files/machine_file.h"
#include "model/draw_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// a machine name names a file in the working directory
bool plain_file_name(const std::string& name) { return name.find('/') == std::string::npos; }

// Reports the fault both on the message line and on standard error, and always returns 1 so that
// callers can return its result directly.
int bad_names_file(const char* file, const char* what)
{
    warning("Bad process names file %s: %s", file, what);
    console_trace(stderr, "Bad process names file %s: %s\n", file, what);
    return 1;
}

// reads machine i's file into its graph when the file exists; 0 read, 1 bad file or one that
// cannot be opened (reported), -1 no file
int read_machine(int i)
{
    struct stat info;
    // A file that does not exist gives -1, meaning a new machine, while any other stat failure
    // falls through to open_input_file so that its reason is reported. Checking first separates
    // "absent" from "unreadable".
    if (stat(P[i].name, &info) != 0 && errno == ENOENT) return -1;
    std::string why;
    FILE* stream = open_input_file(P[i].name, why);
    if (!stream) {
        warning("Sorry, couldn't open %s: %s", P[i].name, why.c_str());
        return 1;
    }
    // Reads straight into the machine's own graph, so a bad file is reported by the machine file
    // reader and leaves that graph as it was.
    int result = load_graph_from_file(P[i].g, stream, P[i].name);
    std::fclose(stream);
    return result;
}

// clears the canvas and draws both machines, when a window shows them
void show_protocol()
{
    // The order matters: the window's live check learns of the replaced machines before the canvas
    // is cleared and both machines are drawn. Each hook is optional, and a null one is skipped.
    if (protocol_replaced_hook) protocol_replaced_hook();
    if (draw_hooks.paint_canvas) draw_hooks.paint_canvas();
    if (draw_hooks.display_protocol) draw_hooks.display_protocol();
}

}  // namespace

void (*protocol_replaced_hook)() = nullptr;

int read_process_names(const char* file, char* machine1, char* machine2)
{
    std::string why;
    FILE* stream = open_input_file(file, why);
    if (!stream) {
        warning("Sorry, couldn't open %s: %s", file, why.c_str());
        return 1;
    }
    std::string words[3];
    int count = 0;
    std::string word;
    int c;
    bool too_long = false;
    // Words are split on any whitespace. The count keeps going past three, so that extra names can
    // be reported, but only the first three words are kept.
    while ((c = std::getc(stream)) != EOF) {
        if (std::isspace(c)) {
            if (!word.empty()) {
                if (count < 3) words[count] = word;
                ++count;
                word.clear();
            }
            continue;
        }
        // isspace is false for NUL, so a NUL byte reaches this check instead of joining a word.
        if (c == '\0') {
            std::fclose(stream);
            return bad_names_file(file, "it holds a NUL character");
        }
        // Stops when one more character would leave no room for the terminator in a
        // process_name_size field. If that size were 40, a 39-character word would pass and the
        // 40th character would set too_long.
        if (word.size() + 1 >= static_cast<size_t>(process_name_size)) {
            too_long = true;
            break;
        }
        word.push_back(static_cast<char>(c));
    }
    // Counts a last word that has no whitespace after it. When too_long is set, the partial word
    // is not counted and is kept only for the message.
    if (!word.empty() && !too_long) {
        if (count < 3) words[count] = word;
        ++count;
    }
    // ferror must be read before the stream is closed. A read error is reported ahead of every
    // other fault.
    bool read_error = std::ferror(stream) != 0;
    std::fclose(stream);
    if (read_error) return bad_names_file(file, "it cannot be read");
    char what[160];
    if (too_long) {
        std::snprintf(what, sizeof what, "machine name %.39s... is longer than %d characters", word.c_str(),
                      process_name_size - 1);
        return bad_names_file(file, what);
    }
    // The two fields are written only after every check has passed, so on any fault both keep
    // their old contents.
    if (count < 2) return bad_names_file(file, count == 0 ? "it names no machine" : "it names only one machine");
    if (count > 2) return bad_names_file(file, "it holds more than two names");
    for (int k = 0; k < 2; ++k)
        if (!plain_file_name(words[k])) {
            std::snprintf(what, sizeof what, "machine name %s holds '/'", words[k].c_str());
            return bad_names_file(file, what);
        }
    copy_name(machine1, process_name_size, words[0].c_str());
    copy_name(machine2, process_name_size, words[1].c_str());
    return 0;
}

int load_protocol() { return load_protocol(protocol_name); }

int load_protocol(const char* protocol)
{
    clear_message();
    show_message_item("Reading in the machines of the protocol");
    if (std::strlen(protocol) >= static_cast<size_t>(protocol_name_size)) {
        warning("The protocol name %s is too long (at most %d characters)", protocol, protocol_name_size - 1);
        return 1;
    }
    std::snprintf(file_name, sizeof file_name, "%s.process.names", protocol);
    console_trace(stdout, "%s\n", file_name);
    // everything is read into staging first: names, then machine 2 and machine 1
    char names[2][process_name_size];
    // The file lists machine 1 first. It goes into names[1] because P[1] is machine 1 and P[0] is
    // machine 2.
    if (read_process_names(file_name, names[1], names[0])) return 1;
    console_trace(stdout, "P1 = %s, P2 = %s\n", names[1], names[0]);
    GRAPH* staged[2] = {nullptr, nullptr};
    // Machine 2 (i = 0) is read first. On any failure the graphs staged so far are freed, and P,
    // protocol_name and the drawing stay untouched.
    for (int i = 0; i <= 1; ++i) {
        std::string why;
        FILE* stream = open_input_file(names[i], why);
        if (!stream) {
            warning("Sorry, couldn't open %s: %s", names[i], why.c_str());
            free_graph(staged[0]);
            return 1;
        }
        console_trace(stdout, "loading %s\n", names[i]);
        staged[i] = new_graph(1, i == 1 ? 1 : 2);
        int failed = load_graph_from_file(staged[i], stream, names[i]);
        std::fclose(stream);
        if (failed) {
            free_graph(staged[0]);
            free_graph(staged[1]);
            return 1;
        }
    }
    // all read: the protocol replaces the one in memory as a whole
    if (protocol != protocol_name) copy_name(protocol_name, protocol);
    for (int i = 0; i <= 1; ++i) {
        copy_name(P[i].name, names[i]);
        // take_graph_objects leaves the staged graph empty, so freeing it afterwards releases only
        // the staged shell, not the moved objects.
        take_graph_objects(P[i].g, staged[i]);
        P[i].g->type = 1;
        free_graph(staged[i]);
    }
    show_protocol();
    // Called only to put a message on the line; the load has already succeeded, so its result does
    // not change the result returned here.
    note_protocol_not_explorable();
    return 0;
}

int note_protocol_not_explorable()
{
    // Checks machine 1 first and then machine 2, names only the first machine missing an initial
    // node, and skips a machine whose graph is null.
    for (int i : {1, 0})
        if (P[i].g && !P[i].g->initial_node) {
            warning("The protocol cannot be explored until both machines have an initial node: %s has none",
                    P[i].name);
            return 1;
        }
    return 0;
}

int create_protocol(const char* protocol, const char* machine1, const char* machine2)
{
    if (!*protocol) {
        warning("Please enter a protocol name");
        return 1;
    }
    if (const char* fault = stored_name_fault(protocol)) {
        warning("%s (%s)", fault, protocol);
        return 1;
    }
    if (std::strlen(protocol) >= static_cast<size_t>(protocol_name_size)) {
        warning("Protocol name %.40s... is too long (at most %d characters)", protocol, protocol_name_size - 1);
        return 1;
    }
    // Indexing names this way lets names[i] match P[i]. The loop runs from i = 1 down to 0, so
    // machine 1 is checked and reported first.
    const char* names[2] = {machine2, machine1};  // P[0] is machine 2
    for (int i = 1; i >= 0; --i) {
        if (std::strlen(names[i]) >= static_cast<size_t>(process_name_size)) {
            warning("Machine name %.40s... is too long (at most %d characters)", names[i], process_name_size - 1);
            return 1;
        }
        if (const char* fault = stored_name_fault(names[i])) {
            warning("Machine name \"%s\" must be one word naming a file in this folder: %s", names[i], fault);
            return 1;
        }
    }
    // The names are taken over only after all three have passed. machine_exist is cleared so that
    // only machines actually read below are marked.
    copy_name(protocol_name, protocol);
    copy_name(P[1].name, machine1);
    copy_name(P[0].name, machine2);
    machine_exist[0] = machine_exist[1] = 0;
    show_message_item("Saving the machines of the protocol");
    std::snprintf(file_name, sizeof file_name, "%s.process.names", protocol_name);
    // If the user refuses here, protocol_name and both machine names already hold the new names,
    // although nothing has been written.
    if (!file_name_ok_or_yes(file_name)) return 1;
    if (write_process_names(file_name)) return 1;
    console_trace(stdout, "M1 = %s, M2 = %s\n", P[1].name, P[0].name);
    char text[256];
    for (int i = 0; i <= 1; ++i) {
        // A result of 1 has already been reported and leaves machine_exist at 0. A result of -1
        // starts an empty machine.
        int result = read_machine(i);
        if (result == 0) {
            machine_exist[i] = 1;
        } else if (result < 0) {
            // a machine without a file is new: it starts empty, ready to be drawn
            release_objects(P[i].g);
            // The new empty graph is named after its machine and starts with zero offsets.
            copy_name(P[i].g->name, P[i].name);
            P[i].g->DX = P[i].g->DY = 0;
            std::snprintf(text, sizeof text,
                          "Machine%d %s not exist, use machine menu to specify it, or specify another machine name.",
                          i == 0 ? 2 : 1, P[i].name);
            // Machine 2's message goes to the high line and machine 1's to the higher line, so
            // both can show at once.
            if (i == 0)
                put_text_high(text);
            else
                put_text_higher(text);
        }
    }
    show_protocol();
    return 0;
}

}  // namespace prospex
