// The message table: assigns each message name a one-character abbreviation before an
// exploration from the initial state, lists the table, and reads and writes its RG file section.
// Invariant: entries 1..msgno carry distinct names and distinct abbreviations marked in abnuse.
// Called by the exploration, the "show message table" command and the RG file.
#include "analysis/msg_table.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/rg_draw_hooks.h"
#include "model/integer_text.h"
#include "files/atomic_file.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/text_line.h"

// Declared so that sort_message_table can copy the process environment into the child's, with
// LC_ALL replaced.
extern char** environ;

namespace prospex {

// Entries 1..msgno are the messages and entry 0 stays the empty name with abbreviation NUL, so at
// most 79 messages fit; the name lookup below starts its search at entry 0.
MSGTBL msgtbl[abbreviation_count + 1];
int msgno = 0;
// abnuse[k] is 1 when the character first_abbreviation + k is taken; for example abnuse[17] marks
// 'A' (48 + 17 = 65).
char abnuse[abbreviation_count];

namespace {

// Only bytes '0' to '~' (48..126) index abnuse; a name whose first byte lies outside this range
// falls back to the lowest free slot.
bool trackable(unsigned char c) { return c >= first_abbreviation && c < first_abbreviation + abbreviation_count; }

// P[1] is machine 1 and P[0] is machine 2, so warnings number the machines the way the user counts
// them.
int machine_number(int i) { return i == 1 ? 1 : 2; }

const char* node_text(const g_node* n)
{
    return n && n->label ? n->label : "?";
}

// A longer line makes read_line return false, which ends the listing or fails a table read.
constexpr size_t longest_line = 65536;

// reads one line without its newline; false at the end of the file, for a line cut short
// (no newline), and for a line that holds a NUL or is longer than any name the tool writes
bool read_line(FILE* file, std::string& line)
{
    // Only a line ended by a newline counts; every other status reads as failure.
    return read_stream_line(file, line, longest_line) == line_status::newline;
}

}  // namespace

void clear_msg_table()
{
    // Entries past msgno keep their old contents, but every loop over the table stops at msgno, so
    // they are never reached.
    std::memset(abnuse, 0, sizeof abnuse);
    msgno = 0;
    msgtbl[0].mes.clear();
    msgtbl[0].msg = 0;
}

// A known name returns its abbreviation and takes no new slot. A new name gets its own first byte
// when that is free, so "req" gets 'r'; otherwise it gets the lowest free character, so "ack" with
// 'a' taken gets '0' if '0' is free.
char msg_abb_name_resolution(const char* name)
{
    for (int k = 0; k <= msgno; ++k)
        if (msgtbl[k].mes == name) return msgtbl[k].msg;
    unsigned char first = static_cast<unsigned char>(name[0]);
    int slot = -1;
    if (trackable(first) && !abnuse[first - first_abbreviation]) {
        slot = first - first_abbreviation;
    } else {
        for (int k = 0; k < abbreviation_count; ++k) {
            if (!abnuse[k]) {
                slot = k;
                break;
            }
        }
    }
    // The blank is the "table full" signal that the caller checks; no name is entered and no slot
    // is marked.
    if (slot < 0) return ' ';
    // The slot is marked before the entry is appended at msgno + 1, which keeps names and
    // abbreviations one-to-one with abnuse.
    abnuse[slot] = 1;
    ++msgno;
    msgtbl[msgno].mes = name;
    msgtbl[msgno].msg = static_cast<char>(first_abbreviation + slot);
    return msgtbl[msgno].msg;
}

int decide_abb_name_of_msg()
{
    // Machine 1 (P[1]) is handled first, so its messages claim their first letters before machine
    // 2's messages do.
    for (int i : {1, 0}) {
        GRAPH* graph = P[i].g;
        if (!graph || !graph->initial_node) {
            warning("Machine %d (%s) has no initial node", machine_number(i), P[i].name);
            return 1;
        }
        for (g_node* n = graph->first_node; n; n = n->next) {
            for (g_link* e = n->outlink; e; e = e->outlink) {
                // The first defective edge stops the whole pass with 1; abbreviations already
                // entered for earlier edges stay in the table.
                if (!e->dst_port.node) {
                    warning("Machine %d (%s): edge %d from node %s has no destination node",
                            machine_number(i), P[i].name, e->no, node_text(n));
                    return 1;
                }
                if (!e->label || !e->label->name || !e->label->name[0]) {
                    warning("Machine %d (%s): edge %d from node %s has no label", machine_number(i),
                            P[i].name, e->no, node_text(n));
                    return 1;
                }
                const char* text = e->label->name;
                // A label not starting with '+' or '-' is an internal move; its first character
                // becomes abn, and the table is not touched.
                if (text[0] != '+' && text[0] != '-') {
                    e->label->abn = text[0];
                    continue;
                }
                if (!text[1]) {
                    warning("Machine %d (%s): edge %d from node %s: \"%s\" names no message",
                            machine_number(i), P[i].name, e->no, node_text(n), text);
                    return 1;
                }
                // The sign is stripped, so "-req" in one machine and "+req" in the other resolve
                // to the same abbreviation, which links a send to its reception.
                char abbreviation = msg_abb_name_resolution(text + 1);
                if (abbreviation == ' ') {
                    warning("Machine %d (%s): edge %d: no abbreviation left for message %s "
                            "(at most %d messages)",
                            machine_number(i), P[i].name, e->no, text + 1, abbreviation_count);
                    return 1;
                }
                e->label->abn = abbreviation;
            }
        }
    }
    return 0;
}

void print_msg_entry(int line_no, const char* line)
{
    // Without a hook installed, nothing is drawn.
    if (rg_draw_hooks.print_msg_entry) rg_draw_hooks.print_msg_entry(line_no, line);
}

namespace {

// writes the unsorted listing through the atomic writer (a temporary file of its own, renamed
// into place), so that no fixed temporary name can be planted or shared by two windows
int write_message_table(const char* name)
{
    // The writer gets 1 from the callback when the stream has an error, so a failed write is
    // reported instead of succeeding.
    return write_file_atomically(
        name,
        [](FILE* file, void*) {
            // Entries are written in the order the messages were entered; putting them in order is
            // left to sort.
            for (int k = 1; k <= msgno; ++k) std::fprintf(file, "%c %s\n", msgtbl[k].msg, msgtbl[k].mes.c_str());
            return std::ferror(file) ? 1 : 0;
        },
        nullptr);
}

// "sort  message_table > msgtbl", run without a shell, ordered by byte (LC_ALL=C); the output
// goes to the atomic writer's temporary file, which replaces `to` once sort has succeeded
int sort_message_table(const char* from, const char* to)
{
    // The sorted output goes to a temporary file, so "msgtbl" keeps its previous contents unless
    // sort succeeds and the commit works.
    atomic_file sorted;
    if (open_atomic(sorted, to) != 0) {
        warning("Sorry, couldn't open %s: %s", to, std::strerror(sorted.error));
        return 1;
    }
    int out = fileno(sorted.stream);
    std::vector<std::string> env_texts;
    // Every LC_ALL entry is dropped and LC_ALL=C is appended, so sort orders by byte whatever the
    // user's locale is.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_texts.emplace_back(*e);
    env_texts.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    // envp points into env_texts, and argv points into input; both must live until posix_spawnp
    // returns, and they do because they are locals of this function.
    for (std::string& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    char sort_name[] = "sort";
    std::string input = from;
    char* argv[] = {sort_name, input.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the temporary file; the original descriptor is then
    // closed, so only the duplicate stays open.
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out);
    pid_t child = 0;
    // posix_spawnp searches PATH for "sort", and no shell is involved.
    int spawned = posix_spawnp(&child, "sort", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    bool ok = spawned == 0;
    if (ok) {
        // waitpid is retried when a signal interrupts it, so the child's real exit status is
        // collected.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Only a normal exit with status 0 counts; a nonzero exit or death by a signal abandons
        // the temporary file.
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!ok) {
        abandon_atomic(sorted);
        warning("sort of %s into %s failed", from, to);
        return 1;
    }
    if (commit_atomic(sorted) != 0) {
        warning("Sorry, couldn't write %s: %s", to, std::strerror(sorted.error));
        return 1;
    }
    return 0;
}

}  // namespace

int print_msg_table()
{
    // Both files are named relative to the working directory, which must therefore be writable.
    if (write_message_table("message_table")) return 1;
    if (sort_message_table("message_table", "msgtbl")) return 1;
    FILE* file = std::fopen("msgtbl", "r");
    if (!file) {
        warning("Sorry, couldn't open %s: %s", "msgtbl", std::strerror(errno));
        return 1;
    }
    // Rows 0 to 3 hold the header, so the entries start at row 4.
    print_msg_entry(0, "   message table");
    print_msg_entry(1, "   -------------");
    print_msg_entry(2, "abb. name  full name");
    print_msg_entry(3, "=========  =========");
    int line_no = 4;
    std::string line;
    while (read_line(file, line)) {
        if (line.empty()) break;
        // Each line reads "<abbreviation> <name>", so the name starts at offset 2; a line of two
        // bytes or fewer gives an empty name.
        const char* name = line.size() > 2 ? line.c_str() + 2 : "";
        // The abbreviation goes in column 4 of an 11-blank field, then the name is padded to at
        // least 10 characters; for example "r req" becomes four blanks, 'r', six blanks, "req" and
        // seven blanks.
        std::string entry(11, ' ');
        entry[4] = line[0];
        entry += name;
        if (std::strlen(name) < 10) entry.append(10 - std::strlen(name), ' ');
        print_msg_entry(line_no++, entry.c_str());
    }
    std::fclose(file);
    return 0;
}

void save_msg_table(FILE* file)
{
    // abnuse holds only 0 or 1, so this line is 79 × 2 = 158 characters, which is exactly what
    // read_msg_table requires.
    for (int k = 0; k < abbreviation_count; ++k) std::fprintf(file, "%d ", abnuse[k]);
    std::fprintf(file, "\n%d\n", msgno);
    for (int k = 1; k <= msgno; ++k) std::fprintf(file, "%c %s\n", msgtbl[k].msg, msgtbl[k].mes.c_str());
}

void take_msg_table(msg_table_copy& copy)
{
    std::memcpy(copy.abnuse, abnuse, sizeof abnuse);
    copy.msgno = msgno;
    // All 80 entries are copied, the unused ones included.
    for (int k = 0; k <= abbreviation_count; ++k) copy.entries[k] = msgtbl[k];
}

void put_msg_table(const msg_table_copy& copy)
{
    std::memcpy(abnuse, copy.abnuse, sizeof abnuse);
    msgno = copy.msgno;
    for (int k = 0; k <= abbreviation_count; ++k) msgtbl[k] = copy.entries[k];
    // Entry 0 is forced back to the empty name and NUL, whatever the copy holds.
    msgtbl[0].mes.clear();
    msgtbl[0].msg = 0;
}

int read_msg_table(FILE* file, msg_table_copy& copy, int& line_number, std::string& error)
{
    std::string line;
    // the flags: 79 numbers 0 or 1, each followed by one blank
    ++line_number;
    if (!read_line(file, line)) {
        error = "the message table is missing";
        return 1;
    }
    // The line must be exactly 2 × 79 = 158 characters, one digit and one blank per flag.
    if (line.size() != 2 * abbreviation_count) {
        error = "the message table's flag line does not hold 79 flags";
        return 1;
    }
    int in_use = 0;
    for (int k = 0; k < abbreviation_count; ++k) {
        char flag = line[2 * k];
        if ((flag != '0' && flag != '1') || line[2 * k + 1] != ' ') {
            error = "the message table's flags must be 0 or 1, each followed by one blank";
            return 1;
        }
        copy.abnuse[k] = static_cast<char>(flag - '0');
        in_use += copy.abnuse[k];
    }
    ++line_number;
    if (!read_line(file, line)) {
        error = "the message count is missing";
        return 1;
    }
    long long count = 0;
    if (!whole_integer(line.c_str(), count) || count < 0 || count > abbreviation_count) {
        error = "the message count is not a number from 0 to 79";
        return 1;
    }
    // The count must equal the number of set flags, so every flagged letter has exactly one entry
    // below.
    if (count != in_use) {
        error = "the message count does not match the abbreviations in use";
        return 1;
    }
    copy.msgno = static_cast<int>(count);
    copy.entries[0].mes.clear();
    copy.entries[0].msg = 0;
    bool taken[abbreviation_count] = {};
    for (int k = 1; k <= copy.msgno; ++k) {
        ++line_number;
        if (!read_line(file, line)) {
            error = "the file ends inside the message table";
            return 1;
        }
        // The line needs at least three characters, so the name after the blank is never empty.
        if (line.size() < 3 || line[1] != ' ') {
            error = "a message entry must be an abbreviation, a blank and a name";
            return 1;
        }
        unsigned char letter = static_cast<unsigned char>(line[0]);
        // The letter must be in range, flagged in use, and not taken by an earlier entry; together
        // with the count check, this makes flags and entries correspond one-to-one.
        if (!trackable(letter) || !copy.abnuse[letter - first_abbreviation] ||
            taken[letter - first_abbreviation]) {
            error = "a message's abbreviation is not a distinct one in use";
            return 1;
        }
        taken[letter - first_abbreviation] = true;
        copy.entries[k].msg = static_cast<char>(letter);
        copy.entries[k].mes = line.substr(2);
        // Each name is compared with every earlier one; with at most 79 entries this is cheap.
        for (int other = 1; other < k; ++other) {
            if (copy.entries[other].mes == copy.entries[k].mes) {
                error = "a message name appears twice in the message table";
                return 1;
            }
        }
    }
    // Unused entries are cleared, so a later put_msg_table carries no stale names past msgno.
    for (int k = copy.msgno + 1; k <= abbreviation_count; ++k) copy.entries[k] = MSGTBL{};
    return 0;
}

int load_msg_table(FILE* file)
{
    msg_table_copy copy;
    int line = 0;
    std::string error;
    // The section is read into a copy first; the live table is replaced only once the whole
    // section has proved valid.
    if (read_msg_table(file, copy, line, error)) {
        warning("message table, line %d: %s", line, error.c_str());
        return 1;
    }
    put_msg_table(copy);
    return 0;
}

std::string message_name(char abbreviation)
{
    // The search starts at entry 1; an abbreviation with no entry, such as the first character of
    // an internal move, comes back as itself.
    for (int k = 1; k <= msgno; ++k)
        if (msgtbl[k].msg == abbreviation) return msgtbl[k].mes;
    return std::string(1, abbreviation);
}

}  // namespace prospex
