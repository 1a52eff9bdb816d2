// Writes and reads RG files. The reader parses the whole file into staging records, checks every
// count, number and reference against them, and only then replaces the machines and tables, so
// a bad file leaves everything as it was. Called by the "store RG to file" and "load RG from
// file" commands and by the checker's --rg option.
#include "analysis/rg_file.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg.h"
#include "analysis/rg_lists.h"
#include "analysis/verdicts.h"
#include "files/atomic_file.h"
#include "model/integer_text.h"
#include "files/input_file.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

// Asked by load_rg_from_file before loading over an RG that rg_not_stored marks as unsaved; a zero
// return cancels the load, and while it is null nothing is asked.
int (*rg_load_confirm_hook)() = nullptr;
// Cleared here after a successful store or load; load_rg_from_file consults it before replacing
// the tables.
bool rg_not_stored = false;

namespace {

// Text written through a buffer of its own, handed to the stream a large block at a time:
// printf, or a write per record, would take most of the time of a file of millions of states.
// A record is written whole before the buffer is looked at again, so a record longer than the
// slack makes the buffer grow rather than overrun.
struct block_writer {
    // One block is 1 MiB. The buffer starts at two blocks, so a record begun just under a block
    // normally fits without growing. end_record hands the buffer over once a block or more is
    // filled.
    static constexpr size_t block = size_t{1} << 20;
    // The stream belongs to the caller and is never closed here.
    FILE* file;
    std::vector<char> buffer = std::vector<char>(2 * block);
    size_t used = 0;
    // The number of flushes so far; every eighth one asks the system to start writing back.
    unsigned blocks = 0;

    explicit block_writer(FILE* f) : file(f) {}
    // Writes everything held, even an empty buffer. fwrite's result is not looked at here: save_rg
    // learns of a failed stream through ferror at the end.
    void flush()
    {
        std::fwrite(buffer.data(), 1, used, file);
        used = 0;
        if (++blocks % 8 == 0) start_write_back(file);  // the disk writes while the rest is formatted
    }
    // Called only between records, so a record is never split between two writes.
    void end_record()
    {
        if (used >= block) flush();
    }
    // Grows to twice the size, or to exactly what is needed when that is more. Resizing may move
    // the data, so number takes its pointer only after room.
    void room(size_t n)
    {
        if (used + n > buffer.size()) buffer.resize(std::max(buffer.size() * 2, used + n));
    }
    void text(const char* t, size_t n)
    {
        room(n);
        std::memcpy(buffer.data() + used, t, n);
        used += n;
    }
    void text(const char* t) { text(t, std::strlen(t)); }
    void put(char c)
    {
        room(1);
        buffer[used++] = c;
    }
    // a number in decimal, as "%d" writes it
    void number(int value)
    {
        // The longest int, "-2147483648", has 11 characters, so 12 leaves the byte that
        // number_blank's blank uses.
        room(12);
        char* at = buffer.data() + used;
        // to_chars writes no NUL; only the digits are kept, up to end.
        auto [end, error] = std::to_chars(at, at + 12, value);
        (void)error;  // an int always fits
        used = static_cast<size_t>(end - buffer.data());
    }
    // a number and the blank after it
    void number_blank(int value)
    {
        number(value);
        buffer[used++] = ' ';  // room(12) left a byte after the longest int
    }
    // a channel line's length, a blank and the content
    void channel(channel_word w)
    {
        // A packed content is formatted into this stack buffer. Longer or pooled contents use the
        // pool's text. Either way "ab" comes out as "2 ab".
        char content[most_packed_messages + 1];
        if (channel_fill_text(w, content)) {
            size_t length = std::strlen(content);
            number_blank(static_cast<int>(length));
            text(content, length);
        } else {
            number_blank(channel_length(w));
            text(channel_text(w));
        }
    }
};

// the states' records; the incoming arcs are gathered for a range of states at a time, so
// that the lists of every state are never held at once
void save_states(block_writer& w)
{
    // 262144 states per batch, so in_first needs hi - lo + 1 entries and in_order holds only that
    // batch's incoming arcs.
    constexpr int states_at_once = 1 << 18;
    std::vector<int> in_first, in_order;
    for (int lo = 0; lo <= cssno; lo += states_at_once) {
        // hi is exclusive and clamped. With cssno = 300000 the batches are 0..262143 and
        // 262144..300000.
        int hi = std::min(cssno + 1, lo + states_at_once);
        in_arcs_between(lo, hi, in_first, in_order);
        for (int i = lo; i < hi; ++i) {
            const STATE& s = ss[i];
            // The record is "ss i:", two channel lines, a property line, the in-list and the
            // out-list; read_states expects exactly this order.
            w.text("ss ", 3);
            w.number(i);
            w.text(":\n", 2);
            // Line j pairs pn[j] with c[j], so machine 2's node and channel 0 come first.
            for (int j = 0; j < 2; ++j) {
                w.number_blank(s.pn[j]);
                w.channel(s.c[j]);
                w.put('\n');
            }
            // The property line is parent arc, length and text. An empty property text leaves the
            // line ending in the blank after 0, which parse_sized_line accepts.
            const char* property = property_text(s.property);
            w.number_blank(s.parentarcno);
            w.number_blank(static_cast<int>(std::strlen(property)));
            w.text(property);
            w.put('\n');
            // The batch's offsets are relative to lo.
            int first = in_first[i - lo], last = in_first[i - lo + 1];
            w.number_blank(last - first);
            for (int k = first; k < last; ++k) w.number_blank(in_order[k]);
            w.put('\n');
            w.number_blank(static_cast<int>(s.out_count));
            // The out-list is written as each arc number of the consecutive run; the reader checks
            // that the numbers are consecutive and leave this state.
            for (int a = s.out_first; a < s.out_first + s.out_count; ++a) w.number_blank(a);
            w.put('\n');
            w.end_record();
        }
    }
}

// Each arc is one line: "arc i: source destination label machine edge". The destination is the
// signed state reference as stored.
void save_arcs(block_writer& w)
{
    for (int i = 0; i <= arc_no; ++i) {
        const ARC& a = arc[i];
        w.text("arc ", 4);
        w.number(i);
        w.text(": ", 2);
        w.number_blank(a.srcssno);
        w.number_blank(a.dstssno);
        arc_label_text label = arc_label(a);
        w.text(label.text, label.text[3] ? 4 : 3);  // the kind is never NUL: only a missing message ends it early
        w.put(' ');
        // The machine digit repeats the one in the label; read_arcs checks that the two agree.
        w.number_blank(arc_processno(a));
        w.number(a.edgeno);
        w.put('\n');
        w.end_record();
    }
}

}  // namespace

int save_machine_to_RG_file(const GRAPH* graph, FILE* file) { return save_machine_section(graph, file); }

// Writes machine 1's section, machine 2's, the state count and states, the arc count and arcs,
// "***" and the message table; load_rg reads in the same order.
int save_rg(FILE* file)
{
    std::fprintf(file, "name of M1 = %s\n", P[1].name);
    if (save_machine_to_RG_file(P[1].g, file)) return 1;
    std::fprintf(file, "name of M2 = %s\n", P[0].name);
    if (save_machine_to_RG_file(P[0].g, file)) return 1;
    std::fprintf(file, "No. of states = %d\n", cssno + 1);
    block_writer w(file);
    save_states(w);
    // The states sit in the block_writer's own buffer, so they must reach the stream before the
    // arc count line; without this flush the count would be written ahead of them.
    w.flush();
    std::fprintf(file, "No. of arcs = %d\n", arc_no + 1);
    save_arcs(w);
    w.flush();
    std::fprintf(file, "***\n");
    save_msg_table(file);
    // ferror also catches a failed fwrite in any earlier flush, so one check covers the whole
    // file.
    return std::ferror(file) ? 1 : 0;
}

int store_rg_to_file(const char* name)
{
    // Storing tables whose node and edge numbers refer to other machines would write a file that
    // names the wrong machines, so the store is refused.
    if (rg_machines_changed()) {
        warning("The RG is not stored: the machines it was explored from were replaced or changed since; "
                "explore again (or load its protocol) before storing it in %s", name);
        return 1;
    }
    // The lambda ignores its context pointer, which is why nullptr is passed. rg_not_stored is
    // cleared only when the write succeeded.
    if (write_file_atomically(name, [](FILE* stream, void*) { return save_rg(stream); }, nullptr)) return 1;
    rg_not_stored = false;
    return 0;
}

int load_machine_from_RG_file(GRAPH* graph, text_source& source)
{
    return read_machine_section(graph, source, section_numbering::own_numbers);
}

// Zeroes the out-list fields of states 0..cssno. commit calls it before cssno changes, so old
// states beyond the new count keep no stale out-lists.
void release_arclst_in_ss()
{
    for (int i = 0; i <= cssno; ++i) {
        ss[i].out_first = 0;
        ss[i].out_count = 0;
    }
}

namespace {

// ---- the staged content of an RG file ----
struct staged_state {
    short pn[2];
    // Equal contents share one index, so commit makes a channel word once per distinct content.
    int channel[2];  // index into staged_rg::channels
    int parentarcno;
    char property;
    // The lists as read; check_references compares them against the arcs.
    std::vector<int> in, out;
    // Kept so that a fault found later can be reported at this state's record.
    int line;  // of its "ss %d:" line
};

struct staged_rg {
    char names[2][process_name_size];
    // The destructor frees both entries on every path, after a commit as well as after a failure,
    // including an entry still null because reading stopped before that machine.
    GRAPH* machines[2] = {nullptr, nullptr};
    std::vector<staged_state> states;
    std::vector<ARC> arcs;
    // Parallel to arcs: each arc's line, for reporting faults.
    std::vector<int> arc_lines;
    std::vector<std::string> channels;
    std::unordered_map<std::string, int> channel_index;
    msg_table_copy table;

    // Index 0 is the empty content, so an empty channel always stages as 0.
    staged_rg()
    {
        channels.emplace_back();
        channel_index.emplace("", 0);
    }
    ~staged_rg()
    {
        for (GRAPH*& graph : machines) {
            free_graph(graph);
        }
    }
};

struct reader {
    explicit reader(text_source& from) : source(from) {}
    text_source& source;
    std::string line;
    // Points either at a literal or into what_text; fail_text keeps the string in the reader so
    // the pointer stays valid.
    const char* what = nullptr;  // the fault, when there is one
    std::string what_text;

    int fail(const char* text)
    {
        what = text;
        return 1;
    }
    int fail_text(std::string text)
    {
        what_text = std::move(text);
        what = what_text.c_str();
        return 1;
    }
    // Returns 0 with the next line in line. At the end of the file, where no error text is given,
    // source.line is advanced first so the fault names the line where the text was expected; the
    // missing text is reported there.
    int next_line(const char* missing)
    {
        const char* error = nullptr;
        if (read_text_line(source, line, &error)) {
            if (!error) ++source.line;
            return fail(error ? error : missing);
        }
        return 0;
    }
};

// reads a decimal int (optional '-') at text[at], moving at past it
bool parse_int(const std::string& text, size_t& at, int& value)
{
    // at == size is allowed, since std::string reads '\0' there, and scan_integer then finds no
    // number. '+' is refused because "%d" never writes it.
    if (at > text.size() || text[at] == '+') return false;
    long long result = 0;
    // A length of 0 means no number at at; the value is range-checked as long long before
    // narrowing to int.
    size_t length = scan_integer(text.c_str() + at, result);
    if (length == 0 || result < INT_MIN || result > INT_MAX) return false;
    at += length;
    value = static_cast<int>(result);
    return true;
}

bool expect(const std::string& text, size_t& at, const char* literal)
{
    size_t n = std::strlen(literal);
    // The literal must match exactly at at; callers only pass positions that lie within the text.
    if (text.compare(at, n, literal) != 0) return false;
    at += n;
    return true;
}

// "<prefix><number>" and nothing else
bool parse_counted_line(const std::string& text, const char* prefix, int& value)
{
    // "No. of states = 12" gives 12. A trailing blank or other text fails because at must reach
    // the end.
    size_t at = 0;
    return expect(text, at, prefix) && parse_int(text, at, value) && at == text.size();
}

// "<number> <length> <text of that length>" (an empty text leaves one blank)
bool parse_sized_line(const std::string& text, int& number, std::string& content)
{
    // "3 2 ab" gives number 3 and content "ab". "3 2 abc" fails because the text after the second
    // blank must have exactly the stated length.
    size_t at = 0;
    int length = 0;
    if (!parse_int(text, at, number) || !expect(text, at, " ") || !parse_int(text, at, length) ||
        !expect(text, at, " ") || length < 0)
        return false;
    if (text.size() - at != static_cast<size_t>(length)) return false;
    content = text.substr(at);
    return true;
}

// "<count> <n> <n> ... " with every number followed by one blank
bool parse_list_line(const std::string& text, std::vector<int>& list, int limit)
{
    // "2 5 7 " gives [5, 7] and "0 " gives an empty list. Every number needs its blank, and
    // nothing may follow.
    size_t at = 0;
    int count = 0;
    if (!parse_int(text, at, count) || !expect(text, at, " ") || count < 0 || count > limit) return false;
    // The count is bounded by limit before resizing, so a huge count in a file cannot cause a huge
    // allocation.
    list.resize(count);
    for (int k = 0; k < count; ++k)
        if (!parse_int(text, at, list[k]) || !expect(text, at, " ")) return false;
    return at == text.size();
}

// Returns 1 for a fault on the name line, which the caller reports, or 2 when the machine section
// failed, which its reader has already reported.
int read_machine(reader& in, staged_rg& rg_in, int i)
{
    const char* prefix = i == 1 ? "name of M1 = " : "name of M2 = ";
    if (in.next_line("the file ends before a machine's name")) return 1;
    size_t at = 0;
    if (!expect(in.line, at, prefix)) return in.fail(i == 1 ? "\"name of M1 = \" expected" : "\"name of M2 = \" expected");
    std::string name = in.line.substr(at);
    // The name must be non-empty, hold no blank or tab, and fit with its NUL in process_name_size.
    if (name.empty() || name.find_first_of(" \t") != std::string::npos ||
        name.size() >= static_cast<size_t>(process_name_size))
        return in.fail("a machine name must be 1 to 39 characters without blanks");
    std::memcpy(rg_in.names[i], name.c_str(), name.size() + 1);
    // The graph is created before its section is read, so the staged_rg destructor frees it even
    // when the section fails.
    rg_in.machines[i] = new_graph(1, i == 1 ? 1 : 2);
    // the section reader reports its own faults
    return load_machine_from_RG_file(rg_in.machines[i], in.source) ? 2 : 0;
}

// Returns the index of an already staged equal content, or appends the content.
int staged_channel(staged_rg& rg_in, const std::string& content)
{
    auto found = rg_in.channel_index.find(content);
    if (found != rg_in.channel_index.end()) return found->second;
    int id = static_cast<int>(rg_in.channels.size());
    rg_in.channels.push_back(content);
    rg_in.channel_index.emplace(content, id);
    return id;
}

int read_states(reader& in, staged_rg& rg_in)
{
    if (in.next_line("the state count is missing")) return 1;
    int count = 0;
    if (!parse_counted_line(in.line, "No. of states = ", count))
        return in.fail("\"No. of states = <number>\" expected");
    if (count < 1) return in.fail("an RG holds at least the initial state");
    // Both limits are checked before anything is reserved; a failure here leaves the tables'
    // contents unchanged, since only commit writes them.
    if (count > max_states) return in.fail_text("more states than the state table holds (" + std::to_string(max_states) + ")");
    if (reserve_table_room(count, 0)) return in.fail_text("not enough memory for " + std::to_string(count) + " states");
    rg_in.states.resize(count);
    for (int i = 0; i < count; ++i) {
        staged_state& s = rg_in.states[i];
        if (in.next_line("the file ends inside the states")) return 1;
        size_t at = 0;
        int number = -1;
        if (!expect(in.line, at, "ss ") || !parse_int(in.line, at, number) || !expect(in.line, at, ":") ||
            at != in.line.size())
            return in.fail("\"ss <number>:\" expected");
        // Records must be numbered 0, 1, 2, ... in order, so the index of a staged state is its
        // number.
        if (number != i) return in.fail("states must come in number order from 0");
        s.line = in.source.line;
        for (int j = 0; j < 2; ++j) {
            if (in.next_line("the file ends inside a state")) return 1;
            int pn = 0;
            std::string content;
            if (!parse_sized_line(in.line, pn, content))
                return in.fail("a channel line must be a node number, a length and that many messages");
            // A node number must fit in the short of STATE::pn.
            if (pn < 0 || pn > SHRT_MAX) return in.fail("a machine node number is out of range");
            if (content.size() > static_cast<size_t>(max_channel_capacity))
                return in.fail("a channel holds more messages than any channel can");
            s.pn[j] = static_cast<short>(pn);
            s.channel[j] = staged_channel(rg_in, content);
            console_trace(stdout, "ss[%d].pn[%d] = %d\n", i, j, pn);
            console_trace(stdout, "ss[%d].c[%d].m = %s\n", i, j, content.c_str());
        }
        if (in.next_line("the file ends inside a state")) return 1;
        std::string property;
        if (!parse_sized_line(in.line, s.parentarcno, property))
            return in.fail("a property line must be the parent arc, a length and the property");
        char code = property_code(property.c_str());
        if (code < 0) return in.fail("unknown property");
        s.property = code;
        console_trace(stdout, "ss[%d].property = %s\n", i, property.c_str());
        if (in.next_line("the file ends inside a state")) return 1;
        // A limit of 65535 matches the uint16_t range of out_count.
        if (!parse_list_line(in.line, s.in, 65535)) return in.fail("bad in-list line");
        if (in.next_line("the file ends inside a state")) return 1;
        if (!parse_list_line(in.line, s.out, 65535)) return in.fail("bad out-list line");
    }
    return 0;
}

int read_arcs(reader& in, staged_rg& rg_in)
{
    if (in.next_line("the arc count is missing")) return 1;
    int count = 0;
    if (!parse_counted_line(in.line, "No. of arcs = ", count)) return in.fail("\"No. of arcs = <number>\" expected");
    if (count < 0) return in.fail("the arc count is negative");
    if (count > max_arcs) return in.fail_text("more arcs than the arc table holds (" + std::to_string(max_arcs) + ")");
    if (reserve_table_room(0, count)) return in.fail_text("not enough memory for " + std::to_string(count) + " arcs");
    rg_in.arcs.resize(count);
    rg_in.arc_lines.resize(count);
    for (int i = 0; i < count; ++i) {
        if (in.next_line("the file ends inside the arcs")) return 1;
        // Recorded before parsing, so arc_error can point back to this line.
        rg_in.arc_lines[i] = in.source.line;
        const std::string& text = in.line;
        size_t at = 0;
        int number = -1;
        ARC& a = rg_in.arcs[i];
        if (!expect(text, at, "arc ") || !parse_int(text, at, number) || !expect(text, at, ": ") ||
            !parse_int(text, at, a.srcssno) || !expect(text, at, " ") || !parse_int(text, at, a.dstssno) ||
            !expect(text, at, " "))
            return in.fail("\"arc <n>: <source> <destination> <label> <machine> <edge>\" expected");
        if (number != i) return in.fail("arcs must come in number order from 0");
        // the label runs up to the blank before the last two numbers; it may hold a blank
        size_t last = text.rfind(' ');
        size_t before = last == std::string::npos || last == 0 ? std::string::npos : text.rfind(' ', last - 1);
        // before < at means the two trailing numbers would overlap the fields already parsed.
        if (before == std::string::npos || before < at) return in.fail("an arc line ends too early");
        std::string label = text.substr(at, before - at);
        size_t tail = before + 1;
        int processno = 0, edgeno = 0;
        if (!parse_int(text, tail, processno) || !expect(text, tail, " ") || !parse_int(text, tail, edgeno) ||
            tail != text.size())
            return in.fail("an arc line must end in the machine and the edge number");
        if (label.size() != 4 || !set_arc_label(a, label.c_str()))
            return in.fail("an arc label must be P, the machine 1 or 2, the kind and the message");
        // The label's digit and the machine number must name the same machine: '1' goes with 1,
        // and anything else with 0.
        if (processno != (label[1] == '1' ? 1 : 0)) return in.fail("an arc's machine does not match its label");
        // 1..SHRT_MAX fits the 15-bit edgeno field.
        if (edgeno < 1 || edgeno > SHRT_MAX) return in.fail("an arc's edge number is out of range");
        a.edgeno = static_cast<uint16_t>(edgeno);
    }
    if (in.next_line("\"***\" expected after the arcs")) return 1;
    if (in.line != "***") return in.fail("\"***\" expected after the arcs");
    return 0;
}

// checks every reference among the staged records; the line number of a fault is the last line
int check_references(reader& in, staged_rg& rg_in)
{
    int states = static_cast<int>(rg_in.states.size());
    int arcs = static_cast<int>(rg_in.arcs.size());
    bool letter[256] = {};
    for (int k = 1; k <= rg_in.table.msgno; ++k) letter[static_cast<unsigned char>(rg_in.table.entries[k].msg)] = true;
    // a fault is reported at the line of the state or arc record it was found in
    auto state_error = [&](int i, const char* text) {
        in.source.line = rg_in.states[i].line;
        return in.fail_text("state " + std::to_string(i) + ": " + text);
    };
    auto arc_error = [&](int i, const char* text) {
        in.source.line = rg_in.arc_lines[i];
        return in.fail_text("arc " + std::to_string(i) + ": " + text);
    };
    for (int i = 0; i < states; ++i) {
        const staged_state& s = rg_in.states[i];
        // A node number may be at most the machine's node_no.
        if (s.pn[1] > rg_in.machines[1]->node_no || s.pn[0] > rg_in.machines[0]->node_no)
            return state_error(i, "names a machine node that was never created");
        for (int j = 0; j < 2; ++j)
            for (char c : rg_in.channels[s.channel[j]])
                if (!letter[static_cast<unsigned char>(c)])
                    return state_error(i, "a channel holds a message that is not in the message table");
    }
    // For each state, the number of arcs whose decoded destination it is; later compared with the
    // in-list sizes.
    std::vector<int> in_count(states, 0);
    for (int a = 0; a < arcs; ++a) {
        const ARC& r = rg_in.arcs[a];
        if (r.srcssno < 0 || r.srcssno >= states) return arc_error(a, "its source is not a state");
        int d = r.dstssno;
        // A reference is never 0: an existing state 0 is written as -99999, and an arc cannot
        // create state 0.
        if (d == 0) return arc_error(a, "its destination 0 is no state reference");
        // decode_ref turns -99999 into 0 and INT_MIN into 99999, so both are bounds-checked as
        // state numbers.
        int k = decode_ref(d);
        if (k < 0 || k >= states) return arc_error(a, "its destination is not a state");
        // A positive reference means this arc created state k, so k's parent arc must be this arc
        // and its source must have a lower number.
        if (d > 0) {
            if (rg_in.states[k].parentarcno != a) return arc_error(a, "creates a state whose parent arc is another");
            if (r.srcssno >= k) return arc_error(a, "creates a state numbered before its source");
        }
        int process = arc_processno(r);
        if (r.edgeno > rg_in.machines[process]->link_no) return arc_error(a, "names a machine edge that was never created");
        // An internal step (' ') may carry no message, so only sends and receives are checked
        // against the table.
        if (r.kind != ' ' && !letter[static_cast<unsigned char>(r.abn)])
            return arc_error(a, "its message is not in the message table");
        ++in_count[k];
    }
    for (int i = 0; i < states; ++i) {
        const staged_state& s = rg_in.states[i];
        int p = s.parentarcno;
        // -1 marks a root. Any state may be one, but state 0 must be, so a parent arc on state 0
        // is refused.
        if (p != -1) {
            if (i == 0) return state_error(i, "the initial state has no parent arc");
            // The parent arc must name i as a newly created state, with a positive reference equal
            // to i.
            if (p < 0 || p >= arcs || rg_in.arcs[p].dstssno != i) return state_error(i, "its parent arc does not create it");
        }
        for (size_t j = 0; j < s.out.size(); ++j) {
            int a = s.out[j];
            if (a < 0 || a >= arcs || rg_in.arcs[a].srcssno != i) return state_error(i, "its out-list names an arc that does not leave it");
            // The run must be consecutive, because commit keeps only out_first and out_count.
            if (j > 0 && a != s.out[j - 1] + 1) return state_error(i, "its out-list is not a run of consecutive arcs");
        }
        // With the count equal and every listed arc entering in strictly increasing order, the
        // in-list is exactly the set of arcs entering i.
        if (static_cast<int>(s.in.size()) != in_count[i]) return state_error(i, "its in-list does not hold every arc that enters it");
        for (size_t j = 0; j < s.in.size(); ++j) {
            int a = s.in[j];
            if (a < 0 || a >= arcs || decode_ref(rg_in.arcs[a].dstssno) != i)
                return state_error(i, "its in-list names an arc that does not enter it");
            if (j > 0 && a <= s.in[j - 1]) return state_error(i, "its in-list is not in arc order");
        }
    }
    // every arc leaves exactly one state's out-list
    long long listed = 0;
    for (const staged_state& s : rg_in.states) listed += static_cast<long long>(s.out.size());
    if (listed != arcs) {
        // The fault belongs to no single record, so it is reported at the last state's line.
        in.source.line = rg_in.states.back().line;
        return in.fail("the out-lists do not hold every arc once");
    }
    return 0;
}

// Runs only after every check passed, and nothing in it can refuse the data. remember_rg_machines
// comes last so it records the machines just installed.
void commit(staged_rg& rg_in)
{
    for (int i = 0; i < 2; ++i) {
        std::memcpy(P[i].name, rg_in.names[i], sizeof P[i].name);
        take_graph_objects(P[i].g, rg_in.machines[i]);
        P[i].g->type = 1;
        copy_name(P[i].g->name, P[i].name);  // the graph is the loaded machine, under its name
    }
    // The pool is emptied for msgno kinds before any word is made. Old words in ss become stale,
    // and every state kept is overwritten below.
    reset_channel_pool(rg_in.table.msgno);
    std::vector<channel_word> ids(rg_in.channels.size());
    for (size_t k = 0; k < rg_in.channels.size(); ++k)
        ids[k] = channel_id(rg_in.channels[k].c_str(), static_cast<int>(rg_in.channels[k].size()));
    // Clears the old states' out fields while cssno still holds the old count.
    release_arclst_in_ss();
    int states = static_cast<int>(rg_in.states.size());
    for (int i = 0; i < states; ++i) {
        const staged_state& from = rg_in.states[i];
        STATE& to = ss[i];
        to.pn[0] = from.pn[0];
        to.pn[1] = from.pn[1];
        to.c[0] = ids[from.channel[0]];
        to.c[1] = ids[from.channel[1]];
        to.parentarcno = from.parentarcno;
        to.property = from.property;
        // out_first is 0 for a state without arcs; only out_count > 0 makes it meaningful.
        to.out_first = from.out.empty() ? 0 : from.out.front();
        to.out_count = static_cast<uint16_t>(from.out.size());
        to.marks = 0;
    }
    cssno = states - 1;
    // read_arcs reserved room for this many arcs, and read_states did the same for the states.
    for (size_t a = 0; a < rg_in.arcs.size(); ++a) arc[a] = rg_in.arcs[a];
    arc_no = static_cast<int>(rg_in.arcs.size()) - 1;
    // Every arc in a loaded file is stored, so none count as found but not kept.
    arcs_not_kept = 0;
    put_msg_table(rg_in.table);
    forget_state_index();
    forget_verdicts();  // the record described the tables replaced here
    remember_rg_machines();
}

}  // namespace

int load_rg(FILE* file, const char* name)
{
    text_source source{file, name ? name : "(stream)"};
    source.kind = "RG";
    reader in(source);
    staged_rg rg_in;
    int result = 0;
    // Machine 1 comes first, in the order save_rg writes them.
    for (int i : {1, 0}) {
        result = read_machine(in, rg_in, i);
        if (result) break;
    }
    // A failed machine section was already reported by its own reader, so no second warning is
    // given.
    if (result == 2) return 1;  // reported by the machine section reader
    if (!result) result = read_states(in, rg_in);
    if (!result) result = read_arcs(in, rg_in);
    if (!result) {
        std::string error;
        // The message table is read directly from the stream, continuing the line count in
        // source.line.
        if (read_msg_table(file, rg_in.table, source.line, error)) result = in.fail_text(error);
    }
    if (!result) {
        const char* error = nullptr;
        std::string extra;
        // Only the end of the file is accepted here: a line that reads successfully, or a read
        // error, is a fault.
        if (!read_text_line(source, extra, &error) || error) result = in.fail("unexpected text after the message table");
    }
    if (!result) result = check_references(in, rg_in);
    if (result) {
        // The same report goes to a warning and to the stderr trace.
        warning("Bad RG file %s: line %d: %s", source.name, source.line, in.what ? in.what : "unreadable");
        console_trace(stderr, "Bad RG file %s: line %d: %s\n", source.name, source.line, in.what ? in.what : "unreadable");
        return 1;
    }
    // Reached only when parsing and all checks succeeded, so a bad file never touches the machines
    // or tables.
    commit(rg_in);
    return 0;
}

int load_rg_from_file(const char* name)
{
    // When an unsaved RG would be lost and the hook declines, nothing is opened.
    if (rg_not_stored && rg_load_confirm_hook && !rg_load_confirm_hook()) return 1;
    std::string why;
    FILE* file = open_input_file(name, why);
    if (!file) {
        warning("Sorry, couldn't open %s: %s", name, why.c_str());
        return 1;
    }
    int result = load_rg(file, name);
    // The file is closed whether or not the load succeeded.
    std::fclose(file);
    if (result) return 1;
    rg_not_stored = false;
    // The new RG is shown only after a successful load; rg_not_stored is cleared first, because
    // the tables now match a file.
    show_rg();
    return 0;
}

}  // namespace prospex
