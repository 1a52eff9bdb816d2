// The stepping view: draws the picture of a step from nothing each time (the canvas is cleared,
// the protocol drawn, then the marks), so that it always equals what redisplay draws. The path
// itself is kept by the stepper of analysis/path_stepper. Started by the "step through path"
// command (its row of the mode table); redisplay draws it while it is open.
#include "render/step_view.h"

#include <cstdio>
#include <cstring>

#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"

namespace prospex {

namespace {

// Whether the stepping view is open; every public entry point checks it first. start_view sets it,
// and end_step_view and leave_step_view clear it.
bool view_open = false;
// The stepper being played: a copy of the path handed to start_view, with at as the current step.
path_stepper stepping;

// The width of "m" in the canvas font for the current zoom (font6 at zoom 2), or 9 when no font is
// loaded; step_channel_piece uses it to fit the arrow texts.
int char_width()
{
    XFontStruct* f = zoom == 2 ? font6 : font;
    return f ? XTextWidth(f, "m", 1) : 9;
}

// machine i's marks: its current node, the edge that fires next, the numbers of fired edges
void draw_machine_marks(int i)
{
    if (!P[i].g) return;
    // The machine's graph becomes current and DX, DY take its offsets, so the marks land on that
    // machine's drawing; draw_step_view restores the offsets afterwards.
    current_graph_scope use(P[i].g, current_graph_scope::view_follows_graph);
    DX = g->DX;
    DY = g->DY;
    machine_step m = machine_step_of(stepping, i);
    if (m.current) highlight_node(m.current->x, m.current->y);
    if (m.next) {
        highlight_link(m.next);
        highlight_edge_label(m.next->label);
    }
    if (zoom > 2) return;  // no text at the smaller scales
    for (const fired_edge& f : m.fired) {
        int x, y;
        fired_text_place(f.edge, x, y);
        std::string text = fired_steps_text(f.steps);
        // fired_text_place gives the baseline less 5, so adding 5 restores it, and dividing by
        // zoom turns graph points into window pixels: x 100, DX 20 at zoom 2 gives 60.
        pwtext((x + DX) / zoom, (y + DY + 5) / zoom, text.c_str());
    }
}

void draw_channel_texts(int state)
{
    if (zoom > 2) return;
    for (int j : {1, 0}) {
        text_piece t = step_channel_piece(state, j, zoom, char_width());
        pwtext(t.x, t.y, t.text.c_str());
    }
}

void show_step_lines(int state)
{
    char line[200];
    int at = stepping.at, steps = stepper_steps(stepping);
    // At step 0 no arc has been taken yet; at step n the arc just taken is arcs[n - 1], so step 3
    // names arcs[2].
    if (at == 0)
        std::snprintf(line, sizeof line, "step 0 of %d: start", steps);
    else
        std::snprintf(line, sizeof line, "step %d of %d: %s", at, steps,
                      step_text_of_arc(stepping.arcs[static_cast<size_t>(at) - 1]).c_str());
    put_text(line);
    const char* property = state_property(state);
    // An empty property leaves the line as just "state 5", with no colon.
    std::snprintf(line, sizeof line, "state %d%s%s", state, property[0] ? ": " : "", property);
    put_text_high(line);
    put_text_higher("Right/Space: step forward, Left: back, Home/End: the ends, click an enabled edge to take it, "
                    "Escape or middle button: end.");
}

// The path is copied and the reader installed before the first drawing, so draw_step_view already
// sees the view as open.
void start_view(const path_stepper& path)
{
    stepping = path;
    view_open = true;
    canvas_reader = step_reader;
    draw_step_view();
}

}  // namespace

int open_step_view(int k)
{
    path_stepper path;
    if (start_stepper(path, k)) return 1;
    start_view(path);
    return 0;
}

int open_step_view_on(int root, const arc_list& arcs, int at)
{
    path_stepper path;
    if (start_stepper_on(path, root, arcs)) return 1;
    // The starting step is clamped to 0..steps: 7 on a 5-step path gives 5, and -1 gives 0.
    path.at = at < 0 ? 0 : (at > stepper_steps(path) ? stepper_steps(path) : at);
    start_view(path);
    return 0;
}

bool step_view_open() { return view_open; }

const path_stepper& step_view_path() { return stepping; }

void draw_step_view()
{
    if (!view_open) return;
    int state = stepper_state(stepping);
    canvas_batch_begin();  // the whole picture reaches the window in one copy
    paint_canvas();
    display_protocol();
    // draw_machine_marks moves DX and DY to each machine's offsets, so the caller's offsets are
    // saved here and put back before the batch ends.
    int saved_dx = DX, saved_dy = DY;
    for (int i : {1, 0}) draw_machine_marks(i);
    draw_channel_texts(state);
    DX = saved_dx;
    DY = saved_dy;
    canvas_batch_end();
    canvas_flush();
    show_step_lines(state);
}

bool take_edge_at(int wx, int wy)
{
    g_link* picked = nullptr;
    int machine = -1;
    // Machine 1 is searched first, and once an edge is picked the other machine is skipped; each
    // machine converts the click with its own offsets.
    for (int i : {1, 0}) {
        GRAPH* graph = P[i].g;
        if (!graph || picked) continue;
        int x = wx * zoom - graph->DX, y = wy * zoom - graph->DY;
        picked = link_search(graph, x, y);
        // A click on an edge's label counts as a click on its edge.
        if (!picked)
            if (g_label* l = label_search(graph, x, y)) picked = l->link;
        if (picked) machine = i;
    }
    if (!picked) return false;
    int state = stepper_state(stepping);
    for (const enabled_move& m : enabled_moves(state)) {
        if (m.edge != picked) continue;
        if (m.blocked) {
            warning("The channel is full: %s can't be sent now.", label_text(picked));
            return false;
        }
        if (m.arcno < 0) {
            warning("State %d was not explored that far: explore further from it first.", state);
            return false;
        }
        // Taking the path's own next arc keeps the rest of the path; any other enabled arc goes
        // through stepper_take.
        if (m.arcno == stepper_next_arc(stepping))
            step_forward(stepping);  // the path's own next step: the rest of the path stays
        else
            stepper_take(stepping, m.arcno);
        draw_step_view();
        return true;
    }
    // No enabled move matched. If the edge leaves the machine's current node, its message must be
    // missing from the channel head; otherwise the edge belongs to another state.
    const g_node* from = picked->src_port.node;
    if (from && from->no == ss[state].pn[machine])
        warning("%s can't fire now: its message is not at the head of the channel.", label_text(picked));
    else
        warning("%s does not leave the current state of %s.", label_text(picked), P[machine].name);
    return false;
}

void step_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release || !view_open) return;
    // Code 27 is the Escape key.
    if (e.code == ms_middle || e.action == action_adjust || e.code == 27) {
        end_step_view();
        return;
    }
    if (e.code == ms_left || e.action == action_select) {
        take_edge_at(e.x, e.y);
        return;
    }
    bool moved = false;
    if (e.code == key_right || e.code == ' ')
        moved = step_forward(stepping);
    else if (e.code == key_left)
        moved = step_back(stepping);
    else if (e.code == key_home)
        moved = step_to_start(stepping);
    else if (e.code == key_end)
        moved = step_to_end(stepping);
    if (moved) draw_step_view();
}

void end_step_view()
{
    if (!view_open) return;
    view_open = false;
    // The reader is reset only while it is still this view's, so a reader another command
    // installed is not taken away.
    if (canvas_reader == step_reader) reset_canvas_reader();
    clear_msg();
    // g is the drawing the path was picked in, so its offsets come back before it is redrawn.
    if (g) {
        DX = g->DX;
        DY = g->DY;
    }
    paint_canvas();
    if (g) draw_graph();
}

bool leave_step_view(int& root, arc_list& arcs)
{
    if (!view_open) return false;
    view_open = false;
    if (canvas_reader == step_reader) reset_canvas_reader();
    root = stepping.root;
    // Only the arcs up to the current step are handed out: at step 2 of 5, the first two.
    arcs.assign(stepping.arcs.begin(), stepping.arcs.begin() + stepping.at);
    return true;
}

}  // namespace prospex
