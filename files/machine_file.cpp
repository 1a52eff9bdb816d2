// Writer and reader of machine graph files and of the machine sections inside RG files.
// The reader parses into plain records, checks every count, number, reference, chain and text,
// builds the objects in a staging graph and moves them into the target only when all is well,
// so a bad file never changes the target. Called by the file commands, the protocol loader
// and the RG file reader.
#include "files/machine_file.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "files/atomic_file.h"
#include "files/input_file.h"
#include "model/draw_hooks.h"
#include "model/graph_edit.h"
#include "model/integer_text.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/text_line.h"

namespace prospex {

// Optional check asked before a machine or names file is written; it gets the path and answers
// nonzero to allow the write.
int (*file_name_ok_hook)(const char* path) = nullptr;

// With no hook installed every name is allowed, so store_protocol and write_machines go ahead
// without asking.
int file_name_ok_or_yes(const char* path) { return file_name_ok_hook ? file_name_ok_hook(path) : 1; }

namespace {

// Bounds the counts in the count line and the room check when a file is placed into a shown
// machine.
constexpr int max_objects = 32767;         // object numbers are 16-bit
// Limits every coordinate field and a label's width and height when reading, so a mistyped huge
// value is refused.
constexpr int max_coordinate = 1000000;    // far beyond any canvas at any zoom

// ---------------------------------------------------------------- writing

// file numbers (or own numbers) of the objects of one list, by object
template <typename T>
using numbering = std::unordered_map<const T*, int>;

// Holds the message of the first numbering fault; snprintf cuts longer messages to fit the 160
// characters.
struct write_error {
    char text[160] = "";
};

// Gives each object of one list its number and counts the list. With file numbers the objects get
// 1, 2, 3 in list order. With own numbers each keeps its no, which must be positive and unique.
// For example, nodes numbered 5, 2, 9 are written as 1, 2, 3 in the first case and as 5, 2, 9 in
// the second. An object met twice means the next pointers loop, which would otherwise never end
// the walk.
template <typename T>
int number_list(const T* head, section_numbering how, numbering<T>& numbers, int& count, const char* kind,
                write_error& error)
{
    count = 0;
    std::unordered_map<int, bool> own_seen;
    for (const T* e = head; e; e = e->next) {
        if (numbers.count(e)) {
            std::snprintf(error.text, sizeof error.text, "the %s list runs in a circle", kind);
            return 1;
        }
        // The check comes before the increment, so a list may hold exactly max_objects objects and
        // the 32768th one fails.
        if (count == max_objects) {
            std::snprintf(error.text, sizeof error.text, "more than %d %ss", max_objects, kind);
            return 1;
        }
        int number = ++count;
        if (how == section_numbering::own_numbers) {
            number = e->no;
            // own_seen[number] adds a false entry for a new number, so only a repeat reads true.
            if (number < 1 || own_seen[number]) {
                std::snprintf(error.text, sizeof error.text, "%s number %d is not unique and positive", kind, number);
                return 1;
            }
            own_seen[number] = true;
        }
        numbers[e] = number;
    }
    return 0;
}

// translates a reference; null is 0, an object outside the graph's lists is an error
template <typename T>
int ref(const numbering<T>& numbers, const T* object, bool& bad)
{
    // A null pointer is written as 0, which the reader takes as "none".
    if (!object) return 0;
    auto found = numbers.find(object);
    if (found == numbers.end()) {
        // The writer goes on after a bad reference, so the whole section is formatted; the flag is
        // checked once at the end.
        bad = true;
        return 0;
    }
    return found->second;
}

// A record's text runs to the end of its line, so a newline inside it would split the record and
// the reader would refuse the file.
bool has_line_break(const char* text) { return text && std::strpbrk(text, "\n") != nullptr; }

// Numbers all four lists, then checks texts and edge ends, all before the first byte is written,
// so these faults leave out untouched. It writes the kind line, the count line, head lines and
// records per kind, and the end line "***". Returns 0 on success and 1 on any fault or stream
// error.
int write_section(const GRAPH* graph, FILE* out, section_numbering how, bool trace)
{
    write_error error;
    numbering<g_node> nodes;
    numbering<g_link> links;
    numbering<g_rspt> rspts;
    numbering<g_label> labels;
    int n = 0, l = 0, r = 0, b = 0;
    bool bad = false;
    if (number_list(graph->first_node, how, nodes, n, "node", error) ||
        number_list(graph->first_link, how, links, l, "edge", error) ||
        number_list(graph->first_rspt, how, rspts, r, "rest point", error) ||
        number_list(graph->first_label, how, labels, b, "label", error)) {
        warning("Machine graph not written: %s", error.text);
        return 1;
    }
    for (const g_node* e = graph->first_node; e; e = e->next)
        if (has_line_break(e->label)) {
            warning("Machine graph not written: the label of node %d holds a line break", e->no);
            return 1;
        }
    for (const g_label* e = graph->first_label; e; e = e->next)
        if (has_line_break(e->name)) {
            warning("Machine graph not written: label %d holds a line break", e->no);
            return 1;
        }
    for (const g_link* e = graph->first_link; e; e = e->next)
        if (!e->src_port.node || !e->dst_port.node) {
            warning("Machine graph not written: edge %d has no %s node", e->no, e->src_port.node ? "destination" : "source");
            return 1;
        }

    // The kind line; parse_section accepts only 1 here.
    std::fprintf(out, "%d\n", graph->type);
    if (how == section_numbering::own_numbers) {
        // With own numbers the graph's four counters come first; the reader uses them as the
        // highest allowed number of each kind. The exact counts that follow say how many records
        // come.
        std::fprintf(out, "%d %d %d %d\n", graph->node_no, graph->link_no, graph->rspt_no, graph->label_no);
        std::fprintf(out, "exact_node_no = %d\n", n);
        std::fprintf(out, "exact_link_no = %d\n", l);
        std::fprintf(out, "exact_rspt_no = %d\n", r);
        std::fprintf(out, "exact_label_no = %d\n", b);
    } else {
        // With file numbers the highest number equals the count, so one line serves both.
        std::fprintf(out, "%d %d %d %d\n", n, l, r, b);
    }
    std::fprintf(out, "first_node->no = %d\n", ref(nodes, graph->first_node, bad));
    std::fprintf(out, "initial node no. = %d\n", ref(nodes, graph->initial_node, bad));
    for (const g_node* e = graph->first_node; e; e = e->next) {
        const char* text = e->label ? e->label : "";
        // Node record: number, state field 0, x, y, reachable 0, first incoming edge, first
        // outgoing edge, next node, text length, text. The length lets the reader check that the
        // text arrived whole.
        std::fprintf(out, "%d 0 %d %d 0 %d %d %d %d %s\n", nodes.at(e), e->x, e->y, ref(links, e->inlink, bad),
                     ref(links, e->outlink, bad), ref(nodes, e->next, bad), static_cast<int>(std::strlen(text)), text);
    }
    std::fprintf(out, "first_link->no = %d, last_link->no = %d\n", ref(links, graph->first_link, bad),
                 ref(links, graph->last_link, bad));
    for (const g_link* e = graph->first_link; e; e = e->next) {
        // Edge record: number, type, arc field 0, channel type, source x, y and node, destination
        // x, y and node, label, first rest point, next incoming, next outgoing and next edge. It
        // has no text, so the reader ends it with end_of_line.
        std::fprintf(out, "%d %d 0 %d %d %d %d %d %d %d %d %d %d %d %d\n", links.at(e), e->type, e->channel_type,
                     e->src_port.x, e->src_port.y, ref(nodes, e->src_port.node, bad), e->dst_port.x, e->dst_port.y,
                     ref(nodes, e->dst_port.node, bad), ref(labels, e->label, bad), ref(rspts, e->rest_points, bad),
                     ref(links, e->inlink, bad), ref(links, e->outlink, bad), ref(links, e->next, bad));
    }
    std::fprintf(out, "first_rspt->no = %d\n", ref(rspts, graph->first_rspt, bad));
    for (const g_rspt* e = graph->first_rspt; e; e = e->next)
        std::fprintf(out, "%d %d %d %d %d %d\n", rspts.at(e), e->x, e->y, ref(links, e->link, bad),
                     ref(rspts, e->next_inlink, bad), ref(rspts, e->next, bad));
    std::fprintf(out, "first_label->no = %d\n", ref(labels, graph->first_label, bad));
    for (const g_label* e = graph->first_label; e; e = e->next) {
        const char* text = e->name ? e->name : "";
        // The abbreviation field is always written as "_"; the reader wants exactly one character
        // followed by a blank there.
        std::fprintf(out, "%d %d %d %d %d _ %d %d %d %s\n", labels.at(e), e->x, e->y, e->w, e->h,
                     ref(links, e->link, bad), ref(labels, e->next, bad), static_cast<int>(std::strlen(text)), text);
    }
    std::fprintf(out, "***\n");
    if (trace) console_trace(stderr, "Save number: %d %d %d %d\n", n, l, r, b);
    // A reference to an object outside the graph is only noticed while formatting, so on this
    // failure the section text has already gone to out.
    if (bad) {
        warning("Machine graph not written: an object refers to one that is not in the graph");
        return 1;
    }
    // ferror reports any failed write on the stream as a whole, so individual fprintf results need
    // not be checked.
    return std::ferror(out) ? 1 : 0;
}

// ---------------------------------------------------------------- reading

struct node_rec {
    // Fields as they appear on a node record line; line is the file line, kept for later messages
    // about this record.
    int line, no, ssno, x, y, reachable, inlink, outlink, next;
    std::string text;
};
// Edge record fields in file order; the numbers are still file numbers, and build_graph turns them
// into pointers.
struct link_rec {
    int line, no, type, arcno, channel_type, sx, sy, src, dx, dy, dst, label, rspt, inlink, outlink, next;
};
// A rest point has an edge, a next point on that edge's chain (next_inlink) and a next point on
// the graph's list.
struct rspt_rec {
    int line, no, x, y, link, next_inlink, next;
};
// Label record; abn is the single abbreviation character.
struct label_rec {
    int line, no, x, y, w, h;
    char abn;
    int link, next;
    std::string text;
};

// the state of one section read: the source, the current line and the first fault
struct reader {
    // Bound by reference, so source.line keeps counting across sections when the RG reader reads
    // several through one source.
    text_source& source;
    std::string line;
    const char* at = nullptr;  // parse position in line
    // Set by the first fail_at, after which later calls stay silent.
    bool failed = false;

    explicit reader(text_source& s) : source(s) {}

    // reports "Bad <kind> file <name>: line <n>: <what>" once; always returns 1
    int fail_at(int line_no, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        // Parsing steps are chained with ||, and only the first fault in a file is reported.
        if (failed) return 1;
        failed = true;
        char what[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        const char* name = source.name ? source.name : "(stream)";
        // The kind defaults to "machine" when the source names none; the message also goes to the
        // console trace.
        warning("Bad %s file %s: line %d: %s", source.kind ? source.kind : "machine", name, line_no, what);
        console_trace(stderr, "Bad %s file %s: line %d: %s\n", source.kind ? source.kind : "machine", name, line_no,
                     what);
        return 1;
    }

    // reads the next line; what names the expected line for the message at the end of the file
    int next_line(const char* what)
    {
        const char* error = nullptr;
        // A nonzero return is either a bad line (error set) or the end of the file (error null).
        // At the end source.line is not counted up, so line + 1 names the line that is missing.
        if (read_text_line(source, line, &error) != 0) {
            if (error) return fail_at(source.line, "%s", error);
            return fail_at(source.line + 1, "the file ends before %s", what);
        }
        // Each field parser moves at forward from the start of the new line.
        at = line.c_str();
        return 0;
    }

    void skip_blanks()
    {
        while (*at == ' ' || *at == '\t') ++at;
    }

    // one decimal integer field within [low, high]
    int number(int& out, const char* field, long low = INT_MIN, long high = INT_MAX)
    {
        // Reads one integer after optional blanks. It must end at the end of the line, a blank, a
        // tab or a comma; the comma serves the first_link line. For example, "12x" is not a
        // number, and "-3" against low 0 is out of range.
        skip_blanks();
        const char* start = at;
        long long value = 0;
        size_t length = scan_integer(at, value);
        if (length == 0) return fail_at(source.line, "%s is missing or not a number", field);
        at += length;
        if (*at != '\0' && *at != ' ' && *at != '\t' && *at != ',')
            return fail_at(source.line, "%s is not a number", field);
        if (value < low || value > high)
            return fail_at(source.line, "%s %s is out of range (%ld to %ld)", field, std::string(start, at).c_str(), low,
                           high);
        out = static_cast<int>(value);
        return 0;
    }

    // Matches text as a prefix after blanks; whatever follows is left for the next step.
    int literal(const char* text)
    {
        skip_blanks();
        size_t n = std::strlen(text);
        if (std::strncmp(at, text, n) != 0) return fail_at(source.line, "expected \"%s\"", text);
        at += n;
        return 0;
    }

    // a record line begins with its number; anything else means the counts promised too many
    int record_line(const char* what)
    {
        // Only looks ahead without moving at, so the following number() call still parses the
        // record number.
        if (next_line(what)) return 1;
        const char* p = at;
        while (*p == ' ' || *p == '\t') ++p;
        if ((*p < '0' || *p > '9') && *p != '-')
            return fail_at(source.line, "expected %s, found \"%.30s\"", what, p);
        return 0;
    }

    // After the last field only blanks may remain; trailing text points to a mistyped record.
    int end_of_line()
    {
        skip_blanks();
        if (*at != '\0') return fail_at(source.line, "unexpected text \"%.40s\" at the end of the line", at);
        return 0;
    }

    // the text length and the text itself, which runs verbatim to the end of the line after
    // the one blank that follows the length
    int text(std::string& out, const char* owner)
    {
        // After the length comes the end of the line, meaning empty text, or one blank and then
        // the text verbatim, blanks included. For example, in "3  ab" the text is " ab", three
        // characters, which matches the length.
        int length = 0;
        if (number(length, "the text length", 0, max_text_line)) return 1;
        if (*at == '\0') {
            out.clear();
        } else if (*at == ' ' || *at == '\t') {
            out.assign(at + 1);
        } else {
            return fail_at(source.line, "expected a blank before the text of %s", owner);
        }
        if (static_cast<int>(out.size()) != length)
            return fail_at(source.line, "the text of %s has %d characters, its length field says %d", owner,
                           static_cast<int>(out.size()), length);
        return 0;
    }

    // a whole machine file ends with its end line "***"; anything after it is refused, as the
    // RG reader refuses text after its last section
    int end_of_file()
    {
        // Any further line, even an empty one, and any read fault count as trailing text; only a
        // clean end of the stream passes.
        std::string extra;
        const char* error = nullptr;
        if (read_text_line(source, extra, &error) == 0 || error)
            return fail_at(source.line, "unexpected text after the end line \"***\"");
        return 0;
    }

    // "<prefix> = %d" head line
    int head_line(const char* prefix, int& out, int limit)
    {
        // The value of a head line is bounded to 0..limit; 0 means the list is empty or there is
        // no initial node.
        if (next_line(prefix) || literal(prefix) || literal("=") || number(out, prefix, 0, limit) || end_of_line())
            return 1;
        return 0;
    }
};

// Same as number() with the bounds of ±max_coordinate.
int coordinate(reader& in, int& out, const char* field)
{
    return in.number(out, field, -max_coordinate, max_coordinate);
}

// maps record numbers to record indices and checks that each appears once within 1..limit
struct number_index {
    // Indexed by the number itself, so it has limit + 1 slots and slot 0 is never used.
    std::vector<int> at;  // at[number] = record index, or -1
    explicit number_index(int limit) : at(static_cast<size_t>(limit) + 1, -1) {}
    // False for 0, for negatives and for numbers above the limit, so check_ref can pass any raw
    // field here.
    bool present(int number) const { return number >= 1 && number < static_cast<int>(at.size()) && at[number] >= 0; }
};

// Accepts a record number only within 1..limit and only once, and records which record carries it.
int claim(reader& in, number_index& index, int number, int record, const char* kind)
{
    if (number < 1 || number >= static_cast<int>(index.at.size()))
        return in.fail_at(in.source.line, "%s number %d is outside 1 to %d", kind, number,
                          static_cast<int>(index.at.size()) - 1);
    if (index.at[number] >= 0) return in.fail_at(in.source.line, "%s %d appears twice", kind, number);
    index.at[number] = record;
    return 0;
}

// a reference field: 0 or a number that some record carries
int check_ref(reader& in, const number_index& index, int number, int line, const char* owner, const char* field,
              bool required = false)
{
    // Optional references may be 0; the ends of an edge and the edge of a rest point are required
    // and must exist.
    if (number == 0 && !required) return 0;
    if (!index.present(number))
        return in.fail_at(line, "%s: %s %d does not exist", owner, field, number);
    return 0;
}

// walks a list given by its head and next fields; every record must be on it exactly once
template <typename Rec>
int check_list(reader& in, const std::vector<Rec>& records, const number_index& index, int head, int head_line,
               const char* kind, int* tail = nullptr)
{
    // Walks the list from head through next. References must be checked first, so every number met
    // has an index. seen catches a loop, and any record never seen is off the list. The number
    // last visited becomes the tail.
    std::vector<bool> seen(records.size(), false);
    size_t visited = 0;
    int last = 0;
    // A head of 0 with records present visits nothing, so the first record is reported as not on
    // the list.
    for (int number = head; number != 0;) {
        int i = index.at[number];
        if (seen[i]) return in.fail_at(records[i].line, "the %s list runs in a circle at %s %d", kind, kind, number);
        seen[i] = true;
        ++visited;
        last = number;
        number = records[i].next;
    }
    if (visited != records.size()) {
        for (size_t i = 0; i < records.size(); ++i)
            if (!seen[i]) return in.fail_at(records[i].line, "%s %d is not on the %s list", kind, records[i].no, kind);
        return in.fail_at(head_line, "the %s list is broken", kind);
    }
    if (tail) *tail = last;
    return 0;
}

// Builds owner texts such as "node 7" for messages.
std::string describe(const char* kind, int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "%s %d", kind, number);
    return text;
}

// the records of one section, as read
struct section {
    // counters are the highest allowed numbers, counts the numbers of records; they are equal with
    // file numbering. head_lines keeps the file line of each kind's head line for messages.
    int type = 0;
    int counters[4] = {0, 0, 0, 0};
    int counts[4] = {0, 0, 0, 0};
    int first_node = 0, initial_node = 0, first_link = 0, last_link = 0, first_rspt = 0, first_label = 0;
    int head_lines[4] = {0, 0, 0, 0};
    std::vector<node_rec> nodes;
    std::vector<link_rec> links;
    std::vector<rspt_rec> rspts;
    std::vector<label_rec> labels;
};

// Names of the four kinds in the order of the counts, used in the placement message.
const char* const kind_names[4] = {"node", "edge", "rest point", "label"};

// Reads one section into records and checks it completely before anything is built. The order is
// the kind line, the count line, the exact counts (own numbers only), then per kind a head line
// and its records, then "***". After that it checks that references exist, that the four lists are
// whole, last_link, the in and out chains of each node, the rest point chains and the pairing of
// edges with labels.
int parse_section(reader& in, section& s, section_numbering how)
{
    if (in.next_line("the graph kind") || in.number(s.type, "the graph kind") || in.end_of_line()) return 1;
    // Only a machine graph, kind 1, is read here.
    if (s.type != 1) return in.fail_at(in.source.line, "It is not a machine graph!");
    if (in.next_line("the object counts")) return 1;
    const char* count_fields[4] = {"the node count", "the edge count", "the rest point count", "the label count"};
    for (int k = 0; k < 4; ++k)
        if (in.number(s.counters[k], count_fields[k], 0, max_objects)) return 1;
    if (in.end_of_line()) return 1;
    if (how == section_numbering::own_numbers) {
        const char* exact[4] = {"exact_node_no", "exact_link_no", "exact_rspt_no", "exact_label_no"};
        for (int k = 0; k < 4; ++k)
            if (in.head_line(exact[k], s.counts[k], s.counters[k])) return 1;
    } else {
        for (int k = 0; k < 4; ++k) s.counts[k] = s.counters[k];
    }
    // Record numbers range over 1..counter. For example, a counter of 5 with an exact count of 3
    // allows three node records numbered anywhere from 1 to 5.
    const int* limit = s.counters;
    number_index node_index(limit[0]), link_index(limit[1]), rspt_index(limit[2]), label_index(limit[3]);

    if (in.head_line("first_node->no", s.first_node, limit[0])) return 1;
    // Taken after head_line has read the line, so source.line is that head line.
    s.head_lines[0] = in.source.line;
    if (in.head_line("initial node no.", s.initial_node, limit[0])) return 1;
    int initial_line = in.source.line;
    for (int i = 0; i < s.counts[0]; ++i) {
        char what[48];
        std::snprintf(what, sizeof what, "node record %d of %d", i + 1, s.counts[0]);
        node_rec r{};
        if (in.record_line(what)) return 1;
        r.line = in.source.line;
        // claim follows the number directly, so a duplicate is reported on its own record's line.
        if (in.number(r.no, "the node number") || claim(in, node_index, r.no, i, "node") ||
            in.number(r.ssno, "the state field") || coordinate(in, r.x, "x") || coordinate(in, r.y, "y") ||
            in.number(r.reachable, "the reachable field") || in.number(r.inlink, "the first incoming edge") ||
            in.number(r.outlink, "the first outgoing edge") || in.number(r.next, "the next node") ||
            in.text(r.text, describe("node", r.no).c_str()))
            return 1;
        s.nodes.push_back(std::move(r));
    }

    // Both heads sit on one line, separated by a comma, which number() accepts as the end of a
    // field.
    if (in.next_line("the first_link line") || in.literal("first_link->no") || in.literal("=") ||
        in.number(s.first_link, "first_link->no", 0, limit[1]) || in.literal(",") || in.literal("last_link->no") ||
        in.literal("=") || in.number(s.last_link, "last_link->no", 0, limit[1]) || in.end_of_line())
        return 1;
    s.head_lines[1] = in.source.line;
    for (int i = 0; i < s.counts[1]; ++i) {
        char what[48];
        std::snprintf(what, sizeof what, "edge record %d of %d", i + 1, s.counts[1]);
        link_rec r{};
        if (in.record_line(what)) return 1;
        r.line = in.source.line;
        if (in.number(r.no, "the edge number") || claim(in, link_index, r.no, i, "edge") ||
            in.number(r.type, "the edge type") || in.number(r.arcno, "the arc field") ||
            in.number(r.channel_type, "the channel type") || coordinate(in, r.sx, "the source x") ||
            coordinate(in, r.sy, "the source y") || in.number(r.src, "the source node") ||
            coordinate(in, r.dx, "the destination x") || coordinate(in, r.dy, "the destination y") ||
            in.number(r.dst, "the destination node") || in.number(r.label, "the label") ||
            in.number(r.rspt, "the first rest point") || in.number(r.inlink, "the next incoming edge") ||
            in.number(r.outlink, "the next outgoing edge") || in.number(r.next, "the next edge") || in.end_of_line())
            return 1;
        // Only edge types 100 to 102 are accepted.
        if (r.type < 100 || r.type > 102)
            return in.fail_at(r.line, "edge %d: edge type %d is not 100, 101 or 102", r.no, r.type);
        s.links.push_back(r);
    }

    if (in.head_line("first_rspt->no", s.first_rspt, limit[2])) return 1;
    s.head_lines[2] = in.source.line;
    for (int i = 0; i < s.counts[2]; ++i) {
        char what[56];
        std::snprintf(what, sizeof what, "rest point record %d of %d", i + 1, s.counts[2]);
        rspt_rec r{};
        if (in.record_line(what)) return 1;
        r.line = in.source.line;
        if (in.number(r.no, "the rest point number") || claim(in, rspt_index, r.no, i, "rest point") ||
            coordinate(in, r.x, "x") || coordinate(in, r.y, "y") || in.number(r.link, "the edge") ||
            in.number(r.next_inlink, "the next rest point of the edge") || in.number(r.next, "the next rest point") ||
            in.end_of_line())
            return 1;
        s.rspts.push_back(r);
    }

    if (in.head_line("first_label->no", s.first_label, limit[3])) return 1;
    s.head_lines[3] = in.source.line;
    for (int i = 0; i < s.counts[3]; ++i) {
        char what[48];
        std::snprintf(what, sizeof what, "label record %d of %d", i + 1, s.counts[3]);
        label_rec r{};
        if (in.record_line(what)) return 1;
        r.line = in.source.line;
        if (in.number(r.no, "the label number") || claim(in, label_index, r.no, i, "label") ||
            coordinate(in, r.x, "x") || coordinate(in, r.y, "y") || in.number(r.w, "the width", 0, max_coordinate) ||
            in.number(r.h, "the height", 0, max_coordinate))
            return 1;
        in.skip_blanks();
        // After the blanks the field must be a single character followed by a blank; at[1] is read
        // only when at[0] is not the end of the line.
        if (*in.at == '\0' || (in.at[1] != ' ' && in.at[1] != '\t'))
            return in.fail_at(r.line, "label %d: the abbreviation field is not one character", r.no);
        r.abn = *in.at++;
        if (in.number(r.link, "the edge") || in.number(r.next, "the next label") ||
            in.text(r.text, describe("label", r.no).c_str()))
            return 1;
        s.labels.push_back(std::move(r));
    }

    // The end line must be exactly "***", with no blanks around it.
    if (in.next_line("the end line \"***\"")) return 1;
    if (in.line != "***") return in.fail_at(in.source.line, "expected the end line \"***\"");

    // every reference names a record that is present
    if (check_ref(in, node_index, s.first_node, s.head_lines[0], "the head line", "first node") ||
        check_ref(in, node_index, s.initial_node, initial_line, "the head line", "initial node") ||
        check_ref(in, link_index, s.first_link, s.head_lines[1], "the head line", "first edge") ||
        check_ref(in, link_index, s.last_link, s.head_lines[1], "the head line", "last edge") ||
        check_ref(in, rspt_index, s.first_rspt, s.head_lines[2], "the head line", "first rest point") ||
        check_ref(in, label_index, s.first_label, s.head_lines[3], "the head line", "first label"))
        return 1;
    // References are checked only after all records are read, because a record may name one that
    // comes later in the file.
    for (const node_rec& r : s.nodes) {
        std::string owner = describe("node", r.no);
        if (check_ref(in, link_index, r.inlink, r.line, owner.c_str(), "first incoming edge") ||
            check_ref(in, link_index, r.outlink, r.line, owner.c_str(), "first outgoing edge") ||
            check_ref(in, node_index, r.next, r.line, owner.c_str(), "next node"))
            return 1;
    }
    for (const link_rec& r : s.links) {
        std::string owner = describe("edge", r.no);
        if (check_ref(in, node_index, r.src, r.line, owner.c_str(), "source node", true) ||
            check_ref(in, node_index, r.dst, r.line, owner.c_str(), "destination node", true) ||
            check_ref(in, label_index, r.label, r.line, owner.c_str(), "label") ||
            check_ref(in, rspt_index, r.rspt, r.line, owner.c_str(), "first rest point") ||
            check_ref(in, link_index, r.inlink, r.line, owner.c_str(), "next incoming edge") ||
            check_ref(in, link_index, r.outlink, r.line, owner.c_str(), "next outgoing edge") ||
            check_ref(in, link_index, r.next, r.line, owner.c_str(), "next edge"))
            return 1;
    }
    for (const rspt_rec& r : s.rspts) {
        std::string owner = describe("rest point", r.no);
        if (check_ref(in, link_index, r.link, r.line, owner.c_str(), "edge", true) ||
            check_ref(in, rspt_index, r.next_inlink, r.line, owner.c_str(), "next rest point of the edge") ||
            check_ref(in, rspt_index, r.next, r.line, owner.c_str(), "next rest point"))
            return 1;
    }
    for (const label_rec& r : s.labels) {
        std::string owner = describe("label", r.no);
        if (check_ref(in, link_index, r.link, r.line, owner.c_str(), "edge") ||
            check_ref(in, label_index, r.next, r.line, owner.c_str(), "next label"))
            return 1;
    }

    // the four lists hold every record once, and last_link is the tail of the edge list
    int tail = 0;
    // Every record must be reachable from its head, so no object is built that the graph could not
    // reach.
    if (check_list(in, s.nodes, node_index, s.first_node, s.head_lines[0], "node") ||
        check_list(in, s.links, link_index, s.first_link, s.head_lines[1], "edge", &tail) ||
        check_list(in, s.rspts, rspt_index, s.first_rspt, s.head_lines[2], "rest point") ||
        check_list(in, s.labels, label_index, s.first_label, s.head_lines[3], "label"))
        return 1;
    // When the edge list is empty, both the tail and last_link must be 0.
    if (s.last_link != tail)
        return in.fail_at(s.head_lines[1], "the last edge is %d, but the edge list ends at %d", s.last_link, tail);

    // each edge is on its source's outgoing chain and its destination's incoming chain, once
    std::vector<bool> on_out(s.links.size(), false), on_in(s.links.size(), false);
    // Follows each node's outgoing chain through outlink and its incoming chain through inlink.
    // on_out and on_in stop a chain that loops, since a second visit fails.
    for (const node_rec& r : s.nodes) {
        for (int number = r.outlink; number != 0;) {
            int i = link_index.at[number];
            const link_rec& e = s.links[i];
            if (e.src != r.no)
                return in.fail_at(r.line, "edge %d is on the outgoing chain of node %d but starts at node %d", e.no,
                                  r.no, e.src);
            if (on_out[i]) return in.fail_at(e.line, "edge %d is twice on an outgoing chain", e.no);
            on_out[i] = true;
            number = e.outlink;
        }
        for (int number = r.inlink; number != 0;) {
            int i = link_index.at[number];
            const link_rec& e = s.links[i];
            if (e.dst != r.no)
                return in.fail_at(r.line, "edge %d is on the incoming chain of node %d but ends at node %d", e.no, r.no,
                                  e.dst);
            if (on_in[i]) return in.fail_at(e.line, "edge %d is twice on an incoming chain", e.no);
            on_in[i] = true;
            number = e.inlink;
        }
    }
    // Each edge must be found on both chains of its ends; an edge left off a chain could not be
    // found from its node.
    for (size_t i = 0; i < s.links.size(); ++i) {
        if (!on_out[i])
            return in.fail_at(s.links[i].line, "edge %d is missing from the outgoing chain of node %d", s.links[i].no,
                              s.links[i].src);
        if (!on_in[i])
            return in.fail_at(s.links[i].line, "edge %d is missing from the incoming chain of node %d", s.links[i].no,
                              s.links[i].dst);
    }

    // each rest point is on the chain of its own edge, once
    std::vector<bool> on_edge(s.rspts.size(), false);
    // Walks each edge's rest points through next_inlink; on_edge likewise stops a loop and catches
    // a point shared by two chains.
    for (const link_rec& e : s.links) {
        for (int number = e.rspt; number != 0;) {
            int i = rspt_index.at[number];
            const rspt_rec& p = s.rspts[i];
            if (p.link != e.no)
                return in.fail_at(e.line, "rest point %d is on the chain of edge %d but belongs to edge %d", p.no, e.no,
                                  p.link);
            if (on_edge[i]) return in.fail_at(p.line, "rest point %d is twice on the chain of edge %d", p.no, e.no);
            on_edge[i] = true;
            number = p.next_inlink;
        }
    }
    for (size_t i = 0; i < s.rspts.size(); ++i)
        if (!on_edge[i])
            return in.fail_at(s.rspts[i].line, "rest point %d is missing from the chain of edge %d", s.rspts[i].no,
                              s.rspts[i].link);

    // an edge and its label point at each other
    for (const link_rec& e : s.links)
        if (e.label != 0 && s.labels[label_index.at[e.label]].link != e.no)
            return in.fail_at(e.line, "edge %d: label %d does not belong to it", e.no, e.label);
    for (const label_rec& b : s.labels)
        if (b.link != 0 && s.links[link_index.at[b.link]].label != b.no)
            return in.fail_at(b.line, "label %d: edge %d does not carry it", b.no, b.link);
    return 0;
}

// Position order is x first, then y. For example, (3, 9) comes before (4, 0), and (3, 1) before
// (3, 2).
template <typename T>
bool before_in_position(const T* a, const T* b)
{
    return a->x < b->x || (a->x == b->x && a->y < b->y);
}

// builds the objects of a checked section in a fresh graph
GRAPH* build_graph(const section& s, section_numbering how)
{
    // The objects go into a fresh graph, not the target, so they can be moved over in one step.
    GRAPH* staging = new_graph(1, 0);
    std::unordered_map<int, g_node*> nodes;
    std::unordered_map<int, g_link*> links;
    std::unordered_map<int, g_rspt*> rspts;
    std::unordered_map<int, g_label*> labels;
    // Mapping 0 to null lets every reference field below be looked up with no special case for
    // "none".
    nodes[0] = nullptr;
    links[0] = nullptr;
    rspts[0] = nullptr;
    labels[0] = nullptr;
    // All objects exist before any field is set, so forward references resolve in one pass.
    for (const node_rec& r : s.nodes) nodes[r.no] = new_node();
    for (const link_rec& r : s.links) links[r.no] = new_link();
    for (const rspt_rec& r : s.rspts) rspts[r.no] = new_rspt();
    for (const label_rec& r : s.labels) labels[r.no] = new_label();

    for (const node_rec& r : s.nodes) {
        g_node* n = nodes[r.no];
        // parse_section bounds numbers by max_objects, so they fit in short.
        n->no = static_cast<short>(r.no);
        n->ssno = r.ssno;
        n->x = r.x;
        n->y = r.y;
        n->label = copy_text(r.text.c_str());
        n->reachable = r.reachable;
        n->inlink = links[r.inlink];
        n->outlink = links[r.outlink];
        n->next = nodes[r.next];
    }
    for (const link_rec& r : s.links) {
        g_link* l = links[r.no];
        l->no = static_cast<short>(r.no);
        l->type = r.type;
        l->arcno = r.arcno;
        // An edge's reachable value starts at 0, while a node keeps the value from its record.
        l->reachable = 0;
        l->channel_type = r.channel_type;
        l->src_port = {r.sx, r.sy, nodes[r.src]};
        l->dst_port = {r.dx, r.dy, nodes[r.dst]};
        l->label = labels[r.label];
        l->rest_points = rspts[r.rspt];
        l->inlink = links[r.inlink];
        l->outlink = links[r.outlink];
        l->next = links[r.next];
    }
    for (const rspt_rec& r : s.rspts) {
        g_rspt* p = rspts[r.no];
        p->no = static_cast<short>(r.no);
        p->x = r.x;
        p->y = r.y;
        p->link = links[r.link];
        p->next_inlink = rspts[r.next_inlink];
        p->next = rspts[r.next];
    }
    for (const label_rec& r : s.labels) {
        g_label* b = labels[r.no];
        b->no = static_cast<short>(r.no);
        b->x = r.x;
        b->y = r.y;
        b->w = r.w;
        b->h = r.h;
        b->name = copy_text(r.text.c_str());
        b->abn = r.abn;
        b->link = links[r.link];
        b->next = labels[r.next];
    }
    staging->first_node = nodes[s.first_node];
    staging->initial_node = nodes[s.initial_node];
    staging->first_link = links[s.first_link];
    staging->last_link = links[s.last_link];
    staging->first_rspt = rspts[s.first_rspt];
    staging->first_label = labels[s.first_label];
    // With own numbers the graph's counters come back from the file; with file numbers they equal
    // the record counts.
    if (how == section_numbering::own_numbers) {
        staging->node_no = s.counters[0];
        staging->link_no = s.counters[1];
        staging->rspt_no = s.counters[2];
        staging->label_no = s.counters[3];
    } else {
        staging->node_no = s.counts[0];
        staging->link_no = s.counts[1];
        staging->rspt_no = s.counts[2];
        staging->label_no = s.counts[3];
    }

    // the node and rest-point lists are kept in position order; a list stored out of order is
    // put back in order (a stable sort leaves ordered lists exactly as they were)
    auto resort = [](auto*& head) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(head)>>;
        // Gathers the list into a vector so it can be sorted and relinked; only next changes, and
        // the other chains stay as read.
        std::vector<T*> order;
        for (T* e = head; e; e = e->next) order.push_back(e);
        // An ordered list is returned untouched and not relinked.
        if (std::is_sorted(order.begin(), order.end(), before_in_position<T>)) return;
        std::stable_sort(order.begin(), order.end(), before_in_position<T>);
        head = nullptr;
        // Relinks from the back so the first element in sorted order ends up as head. For example,
        // nodes at (50,10), (20,30), (20,5) become (20,5), (20,30), (50,10).
        for (size_t i = order.size(); i-- > 0;) {
            order[i]->next = head;
            head = order[i];
        }
    };
    resort(staging->first_node);
    resort(staging->first_rspt);
    return staging;
}

}  // namespace

// Returns 0 with a good line in line. At the end of the stream it returns 1 and leaves error null.
// Otherwise it returns 1 and sets error. Each line read is counted in source.line, even a bad one,
// except when the stream cannot be read.
int read_text_line(text_source& source, std::string& line, const char** error)
{
    if (error) *error = nullptr;
    const char* fault = nullptr;
    switch (read_stream_line(source.stream, line, max_text_line)) {
    case line_status::newline:
    case line_status::unterminated:
        ++source.line;
        // A line ending in a carriage return is refused rather than stripped, so the text lengths
        // are not thrown off.
        if (!line.empty() && line.back() == '\r') {
            if (error) *error = "the line ends in a carriage return (DOS line ends)";
            return 1;
        }
        return 0;
    case line_status::end:
        return 1;
    case line_status::nul:
        ++source.line;
        fault = "the line holds a NUL character";
        break;
    case line_status::too_long:
        ++source.line;
        fault = "the line is too long";
        break;
    case line_status::unreadable:
        fault = "the file cannot be read";
        break;
    }
    if (error) *error = fault;
    return 1;
}

// A separate machine file uses file numbers and traces its counts.
int save_graph_to_file(const GRAPH* graph, FILE* stream)
{
    if (!graph || !stream) return 1;
    return write_section(graph, stream, section_numbering::file_numbers, true);
}

// A machine section in an RG file keeps the objects' own numbers and the graph's counters.
int save_machine_section(const GRAPH* graph, FILE* stream)
{
    if (!graph || !stream) return 1;
    return write_section(graph, stream, section_numbering::own_numbers, false);
}

// Moves source's objects, counters and list heads into target after releasing target's own
// objects. source is then reset by init_g, so it no longer refers to them. Both names are kept
// across these calls. The type is not moved, and each caller sets it.
void take_graph_objects(GRAPH* target, GRAPH* source)
{
    if (target == g) {
        // the objects under work belong to the graph being replaced
        node = nullptr;
        link = nullptr;
        cur_link = nullptr;
        label = nullptr;
        rspt = nullptr;
    }
    char name[graph_name_size];
    // Saved before release_objects_of so the target keeps its name whatever that call does to the
    // record.
    std::memcpy(name, target->name, sizeof name);
    release_objects_of(target);
    std::memcpy(target->name, name, sizeof name);
    target->node_no = source->node_no;
    target->link_no = source->link_no;
    target->rspt_no = source->rspt_no;
    target->label_no = source->label_no;
    target->first_node = source->first_node;
    target->initial_node = source->initial_node;
    target->first_link = source->first_link;
    target->last_link = source->last_link;
    target->first_rspt = source->first_rspt;
    target->first_label = source->first_label;
    char source_name[graph_name_size];
    std::memcpy(source_name, source->name, sizeof source_name);
    init_g(source);
    std::memcpy(source->name, source_name, sizeof source_name);
}

// Reads a section without looking past its end line, so the RG reader can go on with the same
// source and its line count.
int read_machine_section(GRAPH* graph, text_source& source, section_numbering numbering)
{
    if (!graph || !source.stream) return 1;
    reader in(source);
    section s;
    if (parse_section(in, s, numbering)) return 1;
    GRAPH* staging = build_graph(s, numbering);
    take_graph_objects(graph, staging);
    graph->type = 1;
    // The objects now belong to graph; only the staging record itself is freed.
    std::free(staging);
    return 0;
}

int load_graph_from_file(GRAPH* graph, FILE* stream, const char* name)
{
    // The name only feeds messages; a null name becomes "(stream)".
    text_source source{stream, name ? name : "(stream)"};
    reader in(source);
    section s;
    // A machine file must end at its "***" line; anything after it fails the load, and graph is
    // left as it was.
    if (!graph || !stream || parse_section(in, s, section_numbering::file_numbers) || in.end_of_file()) return 1;
    console_trace(stdout, "first_link->no = %d, last_link->no = %d\n", s.first_link, s.last_link);
    GRAPH* staging = build_graph(s, section_numbering::file_numbers);
    take_graph_objects(graph, staging);
    graph->type = 1;
    std::free(staging);
    return 0;
}

namespace {

// the upper left corner of a graph's drawing: its node figures (32 x 32 around their centres),
// rest points and labels
cd drawing_corner(const GRAPH* graph)
{
    // The upper left corner of the drawing; an empty graph gives (0, 0). For example, a node at
    // (100, 50) gives (84, 34), and a label at (10, 40) of height 15 gives (10, 25).
    bool any = false;
    cd corner{0, 0};
    auto take = [&](int x, int y) {
        corner = any ? cd{std::min(corner.x, x), std::min(corner.y, y)} : cd{x, y};
        any = true;
    };
    for (const g_node* n = graph->first_node; n; n = n->next) take(n->x - 16, n->y - 16);
    for (const g_rspt* r = graph->first_rspt; r; r = r->next) take(r->x, r->y);
    for (const g_label* l = graph->first_label; l; l = l->next) take(l->x, l->y - l->h);
    return corner;
}

}  // namespace

// Opens the file with up to three attempts and parses all of it, closing the stream before g is
// touched, so a bad file leaves g as it was. replace swaps g's objects for the file's. The other
// placements add them at an offset after checking there is room for each kind.
int load_file(const char* name, load_placement placement, int offset_x, int offset_y)
{
    if (!g) {
        warning("No graph to load %s into", name ? name : "");
        return 1;
    }
    FILE* stream = nullptr;
    std::string why;
    for (int attempt = 0; attempt < 3 && !stream; ++attempt) stream = open_input_file(name, why);
    if (!stream) {
        warning("Sorry, couldn't open %s: %s", name, why.c_str());
        return 1;
    }
    text_source source{stream, name};
    reader in(source);
    section s;
    int failed = parse_section(in, s, section_numbering::file_numbers) || in.end_of_file();
    std::fclose(stream);
    if (failed) return 1;
    console_trace(stdout, "Finish loading %s\n", name);

    if (placement == load_placement::replace) {
        GRAPH* staging = build_graph(s, section_numbering::file_numbers);
        take_graph_objects(g, staging);
        g->type = 1;
        std::free(staging);
    } else {
        // Room counts against g's counters, not its object counts, since the numbers of the added
        // objects follow the counters.
        const int room[4] = {max_objects - g->node_no, max_objects - g->link_no, max_objects - g->rspt_no,
                             max_objects - g->label_no};
        for (int k = 0; k < 4; ++k)
            if (s.counts[k] > room[k]) {
                warning("Cannot place %s: the machine would get more than %d %ss", name, max_objects, kind_names[k]);
                return 1;
            }
        GRAPH* staging = build_graph(s, section_numbering::file_numbers);
        // Shifts the offset so the drawing's upper left corner lands on the given point. For
        // example, a corner at (84, 34) and an offset of (200, 100) give a shift of (116, 66).
        if (placement == load_placement::corner_at) {
            cd corner = drawing_corner(staging);
            offset_x -= corner.x;
            offset_y -= corner.y;
        }
        add_graph(g, staging, offset_x, offset_y);
        // add_graph has taken the objects, so only the staging record is freed.
        std::free(staging);  // its objects now belong to g
    }

    if (draw_hooks.erase_graph) draw_hooks.erase_graph();
    clear_msg();
    // Only a replaced machine takes process_name as its graph name.
    if (placement == load_placement::replace) copy_name(g->name, process_name);
    if (placement != load_placement::corner_at) {
        // DX and DY are set to 300 and 5, in g and in the globals alike, for every placement
        // except corner_at.
        g->DX = DX = 300;
        g->DY = DY = 5;
    }
    if (draw_hooks.draw_graph) draw_hooks.draw_graph();
    return 0;
}

namespace {

// Adapts save_graph_to_file to the callback form of write_file_atomically, whose context carries
// the graph.
int write_graph(FILE* stream, void* context) { return save_graph_to_file(static_cast<const GRAPH*>(context), stream); }

int write_names(FILE* stream, void*)
{
    // The names file holds P[1]'s name on its first line and P[0]'s on its second.
    std::fprintf(stream, "%s\n%s\n", P[1].name, P[0].name);
    return std::ferror(stream) ? 1 : 0;
}

}  // namespace

int store_graph_file(const GRAPH* graph, const char* name)
{
    if (!graph) {
        warning("No graph to store in %s", name ? name : "");
        return 1;
    }
    // The const is dropped only to pass through the void* context; write_graph casts it back to
    // const.
    return write_file_atomically(name, write_graph, const_cast<GRAPH*>(graph));
}

int refuse_unless_machine_shown(const char* name)
{
    // Passes when no graph is shown or the shown graph is a machine, kind 1.
    if (!g || g->type == 1) return 0;
    // an RG or a path drawing is no machine and would not load as one
    warning("%s is not saved: an RG or a path is shown, not a machine; choose the machine to save "
            "with \"Exit to Edit Machine\" first",
            name);
    return 1;
}

int store_file()
{
    // The file is named "<protocol>.<process>".
    std::snprintf(file_name, sizeof file_name, "%s.%s", protocol_name, process_name);
    if (refuse_unless_machine_shown(file_name)) return 1;
    if (store_graph_file(g, file_name)) return 1;
    g->status = 0;  // stored: nothing is lost when it is replaced now
    return 0;
}

// Builds "<protocol>.<machine>", where the machine part follows the first dot of full_name, or is
// all of it when there is no dot. For example, protocol "abp" and full name "old.sender" give
// "abp.sender". The result must fit both out and a process name, and on failure out is left empty.
int stored_machine_name(const char* protocol, const char* full_name, char* out, int out_size)
{
    const char* dot = std::strchr(full_name, '.');
    const char* machine = dot ? dot + 1 : full_name;
    int n = std::snprintf(out, static_cast<size_t>(out_size), "%s.%s", protocol, machine);
    if (n < 0 || n >= out_size || n >= process_name_size) {
        warning("Machine name %s.%s is too long (at most %d characters)", protocol, machine, process_name_size - 1);
        if (out_size > 0) out[0] = '\0';
        return 1;
    }
    return 0;
}

int write_machines(const char* protocol)
{
    char names[2][process_name_size];
    for (int i = 0; i < 2; ++i)
        if (stored_machine_name(protocol, P[i].name, names[i], process_name_size)) return 1;
    // Two equal names would write the second machine over the first.
    if (std::strcmp(names[0], names[1]) == 0) {
        warning("Both machines would be stored as %s; give them different machine names", names[0]);
        return 1;
    }
    // Stores P[1] first, then P[0], and stops at the first refusal or failure; a machine already
    // stored stays stored. Each stored machine is marked unchanged and takes its new name.
    for (int i = 1; i >= 0; --i) {
        if (!file_name_ok_or_yes(names[i])) return 1;
        if (store_graph_file(P[i].g, names[i])) return 1;
        P[i].g->status = 0;
        copy_name(P[i].name, names[i]);
    }
    return 0;
}

int write_process_names(const char* file) { return write_file_atomically(file, write_names, nullptr); }

// The hook is asked about the names file before any machine is written. The names file is written
// last, after both machines are stored.
int store_protocol(const char* protocol)
{
    std::string names_file = std::string(protocol) + ".process.names";
    if (!file_name_ok_or_yes(names_file.c_str())) return 1;
    if (write_machines(protocol)) return 1;
    return write_process_names(names_file.c_str());
}

}  // namespace prospex
