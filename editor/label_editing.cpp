// The label editor and the comment commands. Invariant: while a label is typed its text is the
// feedback at the anchor, and a label being changed is held out of every redraw; a label is only
// stored (store_label) when its text passes the checks, so the graph never holds a bad label.
#include "editor/label_editing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/command_modes.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"

namespace prospex {

namespace {

enum class purpose { new_edge, change_edge, new_comment, change_comment };

// the label being typed: its text, the edge it is for, the label changed (null for a new one),
// the anchor and what it is for
struct {
    char text[label_text_size];
    int length;
    g_link* edge;
    g_label* label;
    int x, y;
    purpose kind;
    bool selected;  // the text offered (a changed label's) is still selected: a key replaces it
} entry;

// the text at its anchor; an offered text still selected is shown inverted
void write_label()
{
    int x = (entry.x + DX) / zoom, y = (entry.y + DY + 5) / zoom;
    pwtext(x, y, entry.text);
    if (entry.selected && entry.length > 0 && (zoom == 1 || zoom == 2)) {
        int w = 0, h = 0;
        label_text_extent(entry.text, &w, &h);
        if (zoom == 2) w = 6 * entry.length;
        canvas_fill(gcINV, x - 1, y - (zoom == 1 ? 12 : 8), w + 2, zoom == 1 ? 16 : 11);
    }
}

void set_cursor(int which)
{
    if (editor_hooks.set_cursor) editor_hooks.set_cursor(which);
}

bool is_comment_entry() { return entry.kind == purpose::new_comment || entry.kind == purpose::change_comment; }

const char* entry_fault() { return is_comment_entry() ? comment_fault(entry.text) : edge_label_fault(entry.text); }

void clear_requestmsg()
{
    put_text_higher("");
    put_text_high("");
    put_text("");
}

void close_entry()
{
    feedback_off();
    held = {};
    end_editor_action();
    reset_canvas_reader();
}

const char* prompt_after()
{
    switch (entry.kind) {
    case purpose::new_edge: return "Please point out the source node of the edge.";
    case purpose::change_edge: return "Please point to the edge label to be changed.";
    case purpose::new_comment: return "Please point to the position of the new comment.";
    default: return "Please point to the comment to be changed.";
    }
}

// the step of the entry's command ends: an edge placed (with or without its label), a label or a
// comment entered or changed
void finish_entry_step()
{
    switch (entry.kind) {
    case purpose::new_edge: editing_step_finished(g, "place edge %d", entry.edge ? entry.edge->no : 0); break;
    case purpose::change_edge: editing_step_finished(g, "change the label of edge %d", entry.edge ? entry.edge->no : 0); break;
    case purpose::new_comment: editing_step_finished(g, "enter comment \"%s\"", entry.text); break;
    case purpose::change_comment: editing_step_finished(g, "change comment \"%s\"", entry.text); break;
    }
}

// stores the typed text; false (entry still open, message shown) when the text is refused
bool confirm_label()
{
    if (const char* fault = entry_fault()) {
        put_text(fault);
        return false;
    }
    clear_requestmsg();
    close_entry();
    int w = 0, h = 0;
    label_text_extent(entry.text, &w, &h);
    g_label* stored = store_label(g, is_comment_entry() ? nullptr : entry.edge, entry.label, entry.text, entry.x,
                                  entry.y, w, h);
    label = stored;
    finish_entry_step();
    redisplay_area(label_area(stored));
    put_text(prompt_after());
    set_cursor(cursor_link);
    return true;
}

// another command while a label is typed: a good text is stored; otherwise nothing is stored and
// a changed label keeps its old text
void cancel_label_entry()
{
    if (!entry_fault()) {
        confirm_label();
        return;
    }
    close_entry();
    finish_entry_step();
    if (entry.label) redisplay_area(label_area(entry.label));
    if (entry.kind == purpose::new_edge && entry.edge)
        warning("Edge %d has no label yet: give it one with change edge label.", entry.edge->no);
}

// Ctrl-C: nothing typed is stored; a changed label keeps its old text, a new edge stays without
// a label, a new comment is not made
void abandon_label_entry()
{
    close_entry();
    if (entry.label) redisplay_area(label_area(entry.label));
    clear_requestmsg();
    if (entry.kind == purpose::new_edge && entry.edge)
        warning("Edge %d has no label yet: give it one with change edge label.", entry.edge->no);
    else
        put_text("Cancelled: nothing typed was kept.");
    set_cursor(cursor_link);
}

void open_entry(purpose kind, g_link* edge, g_label* changed, int x, int y)
{
    entry.kind = kind;
    entry.edge = edge;
    entry.label = changed;
    entry.x = x;
    entry.y = y;
    begin_editing_step(g);  // a new edge's step began when the edge was started
    std::snprintf(entry.text, sizeof entry.text, "%s", changed && changed->name ? changed->name : "");
    entry.length = static_cast<int>(std::strlen(entry.text));
    entry.selected = entry.length > 0;
    if (changed) {
        held = {};
        held.labels.push_back(changed);
        redisplay_area(label_area(changed));
    }
    set_cursor(cursor_label);
    feedback_on(write_label);
    begin_editor_action(cancel_label_entry);
    canvas_reader = edge_label_reader;
    if (editor_hooks.take_keyboard) editor_hooks.take_keyboard();
}

void draw_comment_marks()
{
    for (const g_label* l = g ? g->first_label : nullptr; l; l = l->next)
        if (!l->link) pwtext((l->x + DX - 7) / zoom, (l->y + DY + 6) / zoom, "*");
}

void end_comment_marks()
{
    feedback_off();
    end_editor_action();
}

}  // namespace

void label_text_extent(const char* text, int* w, int* h)
{
    int length = static_cast<int>(std::strlen(text));
    if (font) {
        *w = XTextWidth(font, text, length);
        *h = font->ascent + font->descent;
    } else {
        *w = 9 * length;
        *h = 15;
    }
}

void init_edge_label_reader(g_link* edge)
{
    cur_link = edge;
    put_text_higher("Please enter the edge label;");
    put_text_high("   drag the label with the left button down;");
    put_text("   hit the middle button or return to exit. ");
    cd at = new_label_anchor(edge);
    open_entry(purpose::new_edge, edge, nullptr, at.x, at.y);
}

void init_change_edge_label(int x, int y)
{
    g_label* l = label_search(g, x, y);
    if (l && !l->link) {
        put_text_high("It is not a edge label. It is a comment!");
        return;
    }
    g_link* edge = l ? l->link : link_search(g, x, y);
    if (!edge) {
        reset_canvas_reader();
        return;
    }
    cur_link = edge;
    put_text_higher("Please correct the edge label;");
    put_text_high("   drag it with left button down;");
    put_text("   hit middle button or return to exit.");
    if (edge->label)
        open_entry(purpose::change_edge, edge, edge->label, edge->label->x, edge->label->y);
    else
        open_entry(purpose::change_edge, edge, nullptr, x, y);  // an edge without a label gets one here
}

void init_comment_reader(int x, int y)
{
    put_text_higher("Please enter the comment.");
    put_text_high("   Drag the label with the left button down.");
    put_text("   Hit the middle button or return to exit. ");
    open_entry(purpose::new_comment, nullptr, nullptr, x, y);
}

void init_change_comment(int x, int y)
{
    g_label* l = label_search(g, x, y);
    if (!l) {
        reset_canvas_reader();
        return;
    }
    if (l->link) {
        put_text_high("It is not a comment!");
        reset_canvas_reader();
        return;
    }
    cur_link = nullptr;
    put_text_higher("Please correct the comment;");
    put_text_high("   drag it with left button down;");
    put_text("   hit middle button or return to exit.");
    open_entry(purpose::change_comment, nullptr, l, l->x, l->y);
}

void show_comment() { draw_comment_marks(); }

void show_comment_marks()
{
    feedback_on(draw_comment_marks);
    begin_editor_action(end_comment_marks);
}

void remove_comment(int x, int y)
{
    if (feedback_shown()) end_comment_marks();
    g_label* l = g ? label_search(g, x, y) : nullptr;
    if (l && !l->link) {
        area a = label_area(l);
        if (label == l) label = nullptr;
        std::string text = l->name ? l->name : "";
        begin_editing_step(g);
        remove_label(g, l);
        editing_step_finished(g, "remove comment \"%s\"", text.c_str());
        redisplay_area(a);
    }
    reset_canvas_reader();
    mode = command_mode::abandoned;
    put_text("Please select the command in the middle button menu.");
}

void edge_label_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    int code = e.code;
    bool keep = code == key_left || code == key_right || code == key_home || code == key_end;
    bool clear = (code >= 32 && code <= 126) || code == key_backspace || code == key_delete || code == key_ctrl_u;
    if (entry.selected && e.action == no_action && (keep || clear)) {
        // the offered text goes with the first key typed over it; the arrows keep it
        feedback_off();
        entry.selected = false;
        if (!keep) {
            entry.length = 0;
            entry.text[0] = 0;
        }
        feedback_on(write_label);
        if (keep || code < 32 || code > 126) return;
    }
    if (code == key_backspace || code == key_delete) {
        if (entry.length == 0) return;
        feedback_off();
        entry.text[--entry.length] = 0;
        feedback_on(write_label);
        return;
    }
    if (code == key_ctrl_c) {
        abandon_label_entry();
        return;
    }
    if (code == key_ctrl_u) {
        feedback_off();
        entry.length = 0;
        entry.text[0] = 0;
        feedback_on(write_label);
        return;
    }
    if (code == key_return || is_middle(e)) {
        confirm_label();
        return;
    }
    if (code >= 32 && code <= 126) {
        if (entry.length >= label_text_size - 1) return;
        feedback_off();
        entry.text[entry.length++] = static_cast<char>(code);
        entry.text[entry.length] = 0;
        feedback_on(write_label);
        return;
    }
    if (is_left(e) || is_drag(e)) {
        feedback_off();
        entry.x = graph_x(e);
        entry.y = graph_y(e);
        feedback_on(write_label);
    }
}

}  // namespace prospex
