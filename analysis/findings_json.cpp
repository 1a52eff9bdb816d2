// Writes and reads the findings record as JSON through one list of members per part of the
// record (members_of): the writer puts each member in the order listed, the reader takes each
// one back, checked for its type. Invariant: nothing here throws to the caller.
#include "analysis/findings_json.h"

#include <nlohmann/json.hpp>

#include "model/text_encoding.h"

namespace prospex {

namespace {

using json = nlohmann::ordered_json;  // members in the order written

// a member the window's live check cannot do without: a document lacking it is no report
constexpr bool needed = true;
// An optional member may be absent: the reader then leaves the field with the value it had.
constexpr bool optional = false;

// ---- writing: each member added to `object` in the order members_of lists it ----
struct json_writer {
    // The object this writer adds to; each list entry and nested object gets a writer of its own
    // on a fresh object.
    json& object;

    // Whether a member is needed matters only when reading; the writer puts every member it is
    // handed.
    void member(const char* key, int& value, bool) { object[key] = value; }
    void member(const char* key, long long& value, bool) { object[key] = value; }
    void member(const char* key, bool& value, bool) { object[key] = value; }
    // Names are turned from Latin-1 into UTF-8 here; the reader keeps strings as they stand, so a
    // record read back holds UTF-8.
    void member(const char* key, std::string& value, bool) { object[key] = utf8_from_latin1(value); }
    void member(const char* key, std::vector<std::string>& names, bool)
    {
        json list = json::array();
        for (const std::string& name : names) list.push_back(utf8_from_latin1(name));
        object[key] = list;
    }
    template <typename Record>
    void member(const char* key, std::vector<Record>& records, bool);
    // a number that may be absent, written as null
    void number_or_null(const char* key, int& value, int absent, bool)
    {
        // With absent -1, a depth of -1 is written as null and a depth of 7 as 7.
        object[key] = value == absent ? json(nullptr) : json(value);
    }
    // 1 true, 0 false, -1 null
    void truth_or_null(const char* key, int& value, bool)
    {
        // Any value other than 1 or 0, not only -1, is written as null.
        object[key] = value == 1 ? json(true) : value == 0 ? json(false) : json(nullptr);
    }
    template <typename Fill>
    void object_member(const char* key, bool, Fill fill)
    {
        json inner = json::object();
        json_writer w{inner};
        fill(w);
        object[key] = inner;
    }
    // the every-capacity verdict, there only when it was asked for
    void every_capacity_member(const char*, findings& f)
    {
        if (f.every_capacity_checked) add_every_capacity_json(object, f.every_capacity);
    }
    // Lets a member list shared by both directions tell them apart, as the synchronizability
    // witness does.
    bool writing() const { return true; }
};

// ---- reading: each member taken from `object`, checked for its type ----
struct json_reader {
    const nlohmann::json& object;
    // Once false it stays false; most members are still read after a failure, so ok only says
    // whether the whole part read.
    bool ok = true;

    // A missing required member clears ok, a missing optional one does not; either way null comes
    // back and the field keeps its value.
    const nlohmann::json* find(const char* key, bool required)
    {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) ok = false;
            return nullptr;
        }
        return &*it;
    }
    void member(const char* key, long long& value, bool required)
    {
        const nlohmann::json* m = find(key, required);
        if (!m) return;
        // Only integers pass: 3.0 is a floating-point number to the library and clears ok.
        if (!m->is_number_integer()) ok = false;
        else value = m->get<long long>();
    }
    void member(const char* key, int& value, bool required)
    {
        // Starting from the field's own value means an absent member comes back unchanged and
        // passes the range check; a value beyond the range, such as 2147483648, clears ok.
        long long wide = value;
        member(key, wide, required);
        if (wide < -2147483647LL || wide > 2147483647LL) ok = false;
        else value = static_cast<int>(wide);
    }
    void member(const char* key, bool& value, bool required)
    {
        const nlohmann::json* m = find(key, required);
        if (!m) return;
        if (!m->is_boolean()) ok = false;
        else value = m->get<bool>();
    }
    void member(const char* key, std::string& value, bool required)
    {
        const nlohmann::json* m = find(key, required);
        if (!m) return;
        if (!m->is_string()) ok = false;
        else value = m->get<std::string>();
    }
    void member(const char* key, std::vector<std::string>& names, bool required)
    {
        const nlohmann::json* m = find(key, required);
        if (!m) return;
        if (!m->is_array()) {
            ok = false;
            return;
        }
        // Names are appended; a non-string entry stops the reading with ok cleared, leaving the
        // names before it in the list.
        for (const nlohmann::json& name : *m) {
            if (!name.is_string()) {
                ok = false;
                return;
            }
            names.push_back(name.get<std::string>());
        }
    }
    template <typename Record>
    void member(const char* key, std::vector<Record>& records, bool required);
    void number_or_null(const char* key, int& value, int absent, bool required)
    {
        const nlohmann::json* m = find(key, required);
        // An explicit null reads as `absent`, so a null depth becomes -1; any other value goes
        // through the integer reader, which looks the key up again.
        if (m && m->is_null()) value = absent;
        else if (m) member(key, value, required);
    }
    void truth_or_null(const char* key, int& value, bool required)
    {
        const nlohmann::json* m = find(key, required);
        // Absent, null or any non-boolean value reads as -1 without clearing ok, even for a
        // required member.
        value = m && m->is_boolean() ? (m->get<bool>() ? 1 : 0) : -1;
    }
    template <typename Fill>
    void object_member(const char* key, bool required, Fill fill)
    {
        const nlohmann::json* m = find(key, required);
        if (!m) return;
        if (!m->is_object()) {
            ok = false;
            return;
        }
        json_reader r{*m};
        fill(r);
        // A failure of the nested reader passes up to this one.
        ok = ok && r.ok;
    }
    // the every-capacity verdict: its words, k, the size of RS_k, and the witness's node and run
    void every_capacity_member(const char* key, findings& f)
    {
        // Optional: with the key absent every_capacity_checked keeps its default, false; a verdict
        // word other than the three below clears ok.
        const nlohmann::json* m = find(key, false);
        if (!m) return;
        every_capacity_result& r = f.every_capacity;
        auto text = m->find("verdict");
        if (!m->is_object() || text == m->end() || !text->is_string()) {
            ok = false;
            return;
        }
        if (*text == "safe") r.verdict = every_capacity_verdict::safe;
        else if (*text == "not shown") r.verdict = every_capacity_verdict::not_shown;
        else if (*text == "not applicable") r.verdict = every_capacity_verdict::not_applicable;
        else ok = false;
        json_reader inner{*m};
        // A null k reads as 0; an absent one leaves k as it was.
        inner.number_or_null("k", r.k, 0, false);
        inner.member("reason", r.reason, false);
        long long configurations = 0;
        inner.member("configurations", configurations, false);
        // Zero or a negative count gives 0, so no negative number is turned into a huge size_t.
        r.configurations = configurations > 0 ? static_cast<size_t>(configurations) : 0;
        auto witness = m->find("witness");
        if (witness != m->end() && witness->is_object()) {
            json_reader w{*witness};
            every_capacity_witness& out = r.witness;
            w.member("machine", out.machine, false);
            w.member("node_number", out.node_place, false);
            // the node's label: by itself for not applicable, both machines' for not shown
            int i = out.machine == 1 ? 1 : 0;
            w.member("node", out.node_label[i], false);
            w.member("machine1", out.node_label[1], false);
            w.member("machine2", out.node_label[0], false);
            w.member("channel_1_to_2", out.channel[1], false);
            w.member("channel_2_to_1", out.channel[0], false);
            std::vector<finding_step> run;
            w.member("path", run, false);
            for (const finding_step& s : run)
                out.run.push_back({s.machine, s.kind == "send" ? '-' : '+', s.message, s.edge});
            out.present = r.verdict == every_capacity_verdict::not_shown;
            inner.ok = inner.ok && w.ok;
        }
        ok = ok && inner.ok;
        // ok also carries any failure among the members read before this one, so an earlier bad
        // member leaves the verdict marked unchecked too.
        f.every_capacity_checked = ok;
    }
    bool writing() const { return false; }
};

// ---- the members of each part, in the order the checker prints them ----
template <typename Io>
void members_of(Io& io, finding_step& s)
{
    io.member("machine", s.machine, needed);
    io.member("kind", s.kind, needed);
    io.member("message", s.message, needed);
    // An absent edge leaves 0, the record's unknown edge.
    io.member("edge", s.edge, optional);
}

template <typename Io>
void members_of(Io& io, finding_state& s)
{
    io.member("state", s.state, needed);
    io.member("machine1", s.machine1, needed);
    io.member("machine2", s.machine2, needed);
    io.member("channel_1_to_2", s.channel_1_to_2, optional);
    io.member("channel_2_to_1", s.channel_2_to_1, optional);
    // node1 and node2 are not listed, so they are neither written nor read and stay 0 after
    // reading.
    io.member("path", s.path, needed);
}

template <typename Io>
void members_of(Io& io, finding_reception& r)
{
    io.member("machine", r.machine, needed);
    io.member("node", r.node, needed);
    io.member("node_number", r.node_number, needed);
    io.member("message", r.message, needed);
    io.member("state", r.state, needed);
    io.member("path", r.path, needed);
}

template <typename Io>
void members_of(Io& io, finding_dead_edge& d)
{
    io.member("machine", d.machine, needed);
    io.member("edge", d.edge, needed);
    io.member("source", d.source, optional);
    io.member("label", d.label, needed);
    io.member("destination", d.destination, optional);
}

template <typename Io>
void members_of(Io& io, findings& f)
{
    io.member("protocol", f.protocol, optional);
    io.member("machine1", f.machine1, optional);
    io.member("machine2", f.machine2, optional);
    io.member("capacity", f.capacity, optional);
    io.member("window", f.window, optional);
    io.number_or_null("depth", f.depth, -1, optional);
    // These needed members, with the needed lists and the synchronizable object, are what a
    // document must hold to be read at all.
    io.member("states", f.states, needed);
    io.member("arcs", f.arcs, optional);
    io.member("levels", f.levels, optional);
    io.member("complete", f.complete, needed);
    io.member("stop", f.stop, needed);
    io.member("stop_reason", f.stop_reason, needed);
    io.member("proper_terminations", f.proper_terminations, optional);
    io.member("deadlocks", f.deadlocks, needed);
    io.member("unspecified_receptions", f.unspecified_receptions, needed);
    io.member("stuck_states", f.stuck_states, needed);
    io.member("receptions_not_taken", f.receptions_not_taken, needed);
    io.member("dead_transitions", f.dead_transitions, needed);
    io.object_member("synchronizable", needed, [&f](auto& inner) {
        inner.truth_or_null("verdict", f.synchronizable, optional);
        // the witness is there only when the protocol is not synchronizable
        if (!inner.writing() || f.synchronizable == 0) inner.member("witness", f.witness, optional);
    });
    io.member("verdicts_so_far", f.verdicts_so_far, optional);
    io.every_capacity_member("every_capacity", f);
    io.member("verdict", f.verdict, optional);
    io.member("exit_status", f.exit_status, optional);
}

template <typename Record>
void json_writer::member(const char* key, std::vector<Record>& records, bool)
{
    json list = json::array();
    for (Record& record : records) {
        json entry = json::object();
        json_writer w{entry};
        members_of(w, record);
        list.push_back(entry);
    }
    object[key] = list;
}

template <typename Record>
void json_reader::member(const char* key, std::vector<Record>& records, bool required)
{
    const nlohmann::json* m = find(key, required);
    if (!m) return;
    if (!m->is_array()) {
        ok = false;
        return;
    }
    // Entries are appended; the first one that is no object or fails to read stops the list with
    // ok cleared, the entries before it left appended.
    for (const nlohmann::json& e : *m) {
        Record record;
        json_reader r{e};
        if (!e.is_object()) {
            ok = false;
            return;
        }
        members_of(r, record);
        if (!r.ok) {
            ok = false;
            return;
        }
        records.push_back(std::move(record));
    }
}

}  // namespace

std::string findings_json_text(const findings& f)
{
    json report = json::object();
    json_writer w{report};
    members_of(w, const_cast<findings&>(f));  // the writer only reads the record
    // every text is valid UTF-8 already; "replace" guards the document all the same
    auto text = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
    // Top-level members go one a line behind one space, and a non-empty list puts each entry,
    // compact, on a line of its own behind two spaces, closing with " ]"; an empty list stays []
    // on its member's line.
    std::string out = "{";
    const char* separator = "\n";
    for (const auto& [key, value] : report.items()) {
        out += std::string(separator) + " " + text(key) + ": ";
        if (value.is_array() && !value.empty()) {
            out += "[";
            for (size_t k = 0; k < value.size(); ++k) out += std::string(k ? "," : "") + "\n  " + text(value[k]);
            out += "\n ]";
        } else {
            out += text(value);
        }
        // The first member follows "{" and a line break, every later one a comma and a line break.
        separator = ",\n";
    }
    return out + "\n}\n";
}

int read_findings_json(const std::string& json_text, findings* f, std::string* why)
{
    // With exceptions off, bad syntax gives a discarded value instead of throwing.
    nlohmann::json document = nlohmann::json::parse(json_text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        *why = "the checker's answer is no JSON document";
        return 1;
    }
    // Reading into a fresh record leaves *f untouched on failure; on success, optional members
    // missing from the document take the record's defaults, not *f's old values.
    findings read;
    json_reader r{document};
    members_of(r, read);
    if (!r.ok) {
        *why = "the checker's answer lacks a member of its report";
        return 1;
    }
    *f = std::move(read);
    return 0;
}

}  // namespace prospex
