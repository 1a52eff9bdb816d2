// The parts of a step's picture from the stepper and the machines, shared by the canvas's
// stepping view and the figures so that both write the same texts at the same places.
#include "render/step_geometry.h"

#include "analysis/rg.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// the channel arrows of the canvas, in window pixels at zoom 1: where the text of each fits
// (the upper arrow, 1 -> 2, between its tail and its head; the lower one, 2 -> 1, likewise)
constexpr int upper_text_left = 364, upper_text_right = 516, upper_baseline = 155;
constexpr int lower_text_left = 384, lower_text_right = 536, lower_baseline = 255;

const g_link* machine_edge(int i, int no)
{
    for (const g_link* e = P[i].g ? P[i].g->first_link : nullptr; e; e = e->next)
        if (e->no == no) return e;
    return nullptr;
}

}  // namespace

machine_step machine_step_of(const path_stepper& s, int i)
{
    machine_step m;
    if (!P[i].g) return m;
    int state = stepper_state(s);
    m.current = search_node(P[i].g, ss[state].pn[i]);
    int next = stepper_next_arc(s);
    if (next >= 0 && arc_processno(arc[next]) == i) m.next = machine_edge(i, arc[next].edgeno);
    for (const g_link* e = P[i].g->first_link; e; e = e->next) {
        fired_edge f{e, {}};
        for (int step = 0; step < s.at; ++step) {
            const ARC& a = arc[s.arcs[static_cast<size_t>(step)]];
            if (arc_processno(a) == i && machine_edge(i, a.edgeno) == e) f.steps.push_back(step + 1);
        }
        if (!f.steps.empty()) m.fired.push_back(f);
    }
    return m;
}

void fired_text_place(const g_link* e, int& x, int& y)
{
    if (e->label) {
        x = e->label->x;
        y = e->label->y - 14;
        return;
    }
    const g_rspt* r = e->rest_points;
    int tx = r ? r->x : e->dst_port.x, ty = r ? r->y : e->dst_port.y;
    x = (e->src_port.x + tx) / 2;
    y = (e->src_port.y + ty) / 2 - 10;
}

std::string fired_steps_text(const std::vector<int>& steps)
{
    std::string text;
    for (int s : steps) {
        std::string more = (text.empty() ? "" : ",") + std::to_string(s);
        if (text.size() + more.size() > 20) return text + ",..";
        text += more;
    }
    return text;
}

std::string channel_arrow_text(const std::vector<std::string>& names, bool head_on_right, int room, int char_width)
{
    int fits = char_width > 0 ? room / char_width : 0;
    std::string text;
    size_t kept = 0;
    for (; kept < names.size(); ++kept) {
        std::string more = text.empty() ? names[kept] : (head_on_right ? names[kept] + " " + text : text + " " + names[kept]);
        bool last = kept + 1 == names.size();
        int need = static_cast<int>(more.size()) + (last ? 0 : 3);  // room for " .." after it
        if (need > fits) break;
        text = more;
    }
    if (kept == names.size()) return text;
    if (text.empty()) {
        // not even the oldest message fits whole: as much of its name as there is room for
        std::string cut = names[0].substr(0, static_cast<size_t>(fits > 2 ? fits - 2 : 0)) + "..";
        return cut;
    }
    return head_on_right ? ".. " + text : text + " ..";
}

text_piece step_channel_piece(int k, int j, int zoom_level, int char_width)
{
    step_picture p = state_picture(k);
    if (j == 1) {
        std::string upper = channel_arrow_text(channel_message_names(p.channel[1]), true,
                                               (upper_text_right - upper_text_left) / zoom_level, char_width);
        return {upper_text_right / zoom_level - char_width * static_cast<int>(upper.size()), upper_baseline / zoom_level, upper};
    }
    std::string lower = channel_arrow_text(channel_message_names(p.channel[0]), false,
                                           (lower_text_right - lower_text_left) / zoom_level, char_width);
    return {lower_text_left / zoom_level, lower_baseline / zoom_level, lower};
}

}  // namespace prospex
