// Builds the test protocols and the recording drawing seam.
#include "fixture.h"

#include <cstdio>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg_draw_hooks.h"
#include "model/draw_hooks.h"
#include "model/graph_edit.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"

using namespace prospex;

namespace prospex_test {

// Shared by every test in the binary: fresh_tool resets it, and the hooks set by
// install_recording_seam append to it.
recording_seam seam;

// The drawing hooks are cleared before anything is rebuilt, so no rebuild step calls into a hook
// left by an earlier test.
void fresh_tool(int states, int arcs)
{
    rg_draw_hooks = {};
    draw_hooks = {};
    // the start-up records replace their own predecessors: hand them back the one they made
    static GRAPH* startup_g = nullptr;
    // On the first call startup_g is still null, so create_graph_records starts from a null g that
    // time only.
    g = startup_g;
    create_graph_records();
    startup_g = g;
    set_table_sizes(states, arcs);
    create_rg_records();
    forget_state_index();
    clear_msg_table();
    BB = WS = 10;
    number = 8;
    clear_msg();
    // This clears only what was recorded; the hooks were already emptied above, so a test must
    // call install_recording_seam after fresh_tool to record anything.
    seam = {};
}

// by_no is indexed by the 1-based node numbers that edge_defs use, so slot 0 is never filled.
void make_machine(int i, const char* name, int nodes, const std::vector<edge_def>& edges, int initial)
{
    copy_name(P[i].name, name);
    GRAPH* graph = P[i].g;
    release_objects(graph);
    std::vector<g_node*> by_no(nodes + 1, nullptr);
    for (int k = 1; k <= nodes; ++k) {
        g_node* n = new_node();
        n->no = static_cast<short>(++graph->node_no);
        n->x = 100 * k;
        n->y = 100;
        char text[16];
        std::snprintf(text, sizeof text, "%d", k);
        n->label = copy_text(text);
        insert_node(graph, n);
        by_no[k] = n;
    }
    if (initial) graph->initial_node = by_no[initial];
    for (const edge_def& def : edges) {
        g_link* l = new_link();
        l->no = static_cast<short>(++graph->link_no);
        l->type = 100;
        // Both ports carry their node pointer, which is how an edge's ends are read back, as fire
        // in the stepper test does through dst_port.node->no.
        l->src_port = {by_no[def.from]->x, by_no[def.from]->y, by_no[def.from]};
        l->dst_port = {by_no[def.to]->x, by_no[def.to]->y + 10, by_no[def.to]};
        // A null label gives a link with no g_label at all, while an empty string still gets a
        // g_label with an empty name; the refusal tests tell the two apart.
        if (def.label) {
            g_label* lab = new_label();
            lab->no = static_cast<short>(++graph->label_no);
            lab->x = (l->src_port.x + l->dst_port.x) / 2;
            lab->y = 80;
            lab->w = 30;
            lab->h = 10;
            lab->name = copy_text(def.label);
            // decide_abb_name_of_msg later writes the message's abbreviation into abn, as the
            // abbreviation test reads back from the labels.
            lab->abn = '_';
            l->label = lab;
        }
        // transitions leave a node in the order they are defined
        attach_link(graph, l, chain_end::back);
    }
}

// Copies the brace list into a vector and delegates, so both overloads build machines the same
// way.
void make_machine(int i, const char* name, int nodes, std::initializer_list<edge_def> edges, int initial)
{
    make_machine(i, name, nodes, std::vector<edge_def>(edges), initial);
}

void install_recording_seam()
{
    // Each call records its depth and lays one node per entry left to right, 80 apart, at height
    // 110 times the depth. It stores the node back into the entry so that later steps reading
    // entry.node find one.
    rg_draw_hooks.draw_state_list = [](state_list& list, int depth) {
        seam.levels_drawn.push_back(depth);
        int x = 0;
        for (STATELST& entry : list) {
            g_node* n = new_node();
            n->no = static_cast<short>(++g->node_no);
            n->ssno = entry.ssno;
            n->x = x;
            n->y = 110 * depth;
            x += 80;
            insert_node(n);
            entry.node = n;
        }
    };
    // A node highlighted twice is recorded twice, in call order.
    rg_draw_hooks.highlight_node = [](g_node* n) { seam.highlighted.push_back(n->ssno); };
}

std::string tables_text()
{
    std::string out;
    char line[200];
    // Both loops are inclusive: states 0 to cssno, then arcs 0 to arc_no. pn[1] is printed before
    // pn[0], so machine 1 comes first.
    for (int k = 0; k <= cssno; ++k) {
        const STATE& s = ss[k];
        // A state with no out-arcs prints 0 for out_first, so that field's value cannot make two
        // tables differ. A line longer than 200 bytes is cut short by snprintf.
        std::snprintf(line, sizeof line, "%d: %d %d [%s] [%s] %s p%d out %d+%d\n", k, s.pn[1], s.pn[0], state_channel(k, 1),
                      state_channel(k, 0), state_property(k), s.parentarcno, s.out_count ? s.out_first : 0, s.out_count);
        out += line;
    }
    for (int a = 0; a <= arc_no; ++a) {
        std::snprintf(line, sizeof line, "arc %d: %d %d '%s' %d\n", a, arc[a].srcssno, arc[a].dstssno, arc_label(arc[a]).text,
                      static_cast<int>(arc[a].edgeno));
        out += line;
    }
    return out;
}

void make_rings(const std::string& protocol, int nodes)
{
    std::vector<edge_def> ring;
    // Edge k goes from k to k % nodes + 1, so the last node wraps round: with 3 nodes the edges
    // are 1→2, 2→3, 3→1. "tick" has no + or - sign, so every edge is an internal step.
    for (int k = 1; k <= nodes; ++k) ring.push_back({k, k % nodes + 1, "tick"});
    make_machine(1, (protocol + ".A").c_str(), nodes, ring);
    make_machine(0, (protocol + ".B").c_str(), nodes, ring);
}

}  // namespace prospex_test
