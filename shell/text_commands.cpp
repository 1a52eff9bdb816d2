// The text commands of the "Edit Machine" menu. Both change the edited machine `g` between
// begin_editing_step and editing_step_finished, so undo takes the whole change back, and draw it
// again from the model as "redisplay" does. The text frame is built on first use.
#include "shell/text_commands.h"

#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "files/lines_file.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "render/draw.h"
#include "render/machine_layout.h"
#include "render/protocol_view.h"
#include "shell/command_start.h"
#include "shell/toolkit.h"
#include "shell/widgets.h"

namespace prospex {

namespace {

Widget text_frame = nullptr, text_panel = nullptr, text_area = nullptr;
GRAPH* text_machine_graph = nullptr;  // the machine the frame was opened on

// the machine being edited, shown; null (after saying so) when the canvas shows none
GRAPH* edited_machine_shown(const char* command)
{
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    if (!g || g->type != 1) {
        warning("Please edit a machine to use \"%s\".", command);
        return nullptr;
    }
    return g;
}

void redraw()
{
    paint_canvas();
    draw_graph();
}

void text_do_it()
{
    char* text = XmTextGetString(text_area);
    edit_as_text_done(text ? text : "");
    XtFree(text);
}

void text_cancel() { tk_show_frame(text_frame, false); }

Widget edit_text_frame()
{
    if (text_frame) return text_frame;
    Widget shell = tk_create_command_frame(frame, "Edit As Text Frame", 520, 440, &text_panel);
    if (!text_panel) return nullptr;
    tk_message_item(text_panel, 0, 0, "One line a transition: SRC LABEL DST");
    Arg args[6];
    int n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
    XtSetArg(args[n], XmNrows, 20), ++n;
    XtSetArg(args[n], XmNcolumns, 56), ++n;
    XtSetArg(args[n], XmNx, 0), ++n;
    XtSetArg(args[n], XmNy, tk_line_height() + 6), ++n;
    text_area = XmCreateScrolledText(text_panel, const_cast<char*>("machineText"), args, n);
    XtManageChild(text_area);
    // the scrolled window's own size: the frame is fitted to its children before it is shown
    constexpr int area_width = 500, area_height = 330;
    XtVaSetValues(XtParent(text_area), XmNwidth, area_width, XmNheight, area_height, nullptr);
    int y = tk_line_height() + 6 + area_height + 6;
    tk_button(text_panel, 0, y, "DO IT!", text_do_it);
    tk_button(text_panel, 90, y, "CANCEL!", text_cancel);
    tk_fit(text_panel);
    text_frame = shell;
    return text_frame;
}

}  // namespace

void TIDY_LAYOUT_proc()
{
    GRAPH* machine = edited_machine_shown("tidy layout");
    if (!machine) return;
    if (!machine->first_node) {
        put_text("The machine has no node to lay out.");
        return;
    }
    begin_editing_step(machine);
    if (lay_out_machine(machine)) {
        cancel_editing_step(machine);
        return;
    }
    editing_step_finished(machine, "tidy layout");
    redraw();
    put_text("tidy layout: the machine is laid out by Graphviz (undo takes it back).");
}

void EDIT_AS_TEXT_proc()
{
    GRAPH* machine = edited_machine_shown("edit as text");
    if (!machine || !edit_text_frame()) return;
    text_machine_graph = machine;
    std::string lines = machine_lines(machine);
    XmTextSetString(text_area, const_cast<char*>(lines.c_str()));
    tk_show_frame(text_frame, true);
    XmProcessTraversal(text_area, XmTRAVERSE_CURRENT);
    put_text("Edit the lines SRC LABEL DST (the first line's source is the initial node), then \"DO IT!\".");
}

int edit_as_text_done(const char* text)
{
    GRAPH* machine = text_machine_graph;
    if (!machine || machine != g || machine->type != 1) {
        put_text("The machine the text was made from is no longer edited; nothing changed.");
        return 1;
    }
    std::vector<text_machine> machines;
    if (read_lines_text(text, machine->name, machines)) return 1;  // the message names the line
    if (machines.size() != 1) {
        warning("The text holds %d machines; \"edit as text\" takes one (no line ---). Nothing changed.",
                static_cast<int>(machines.size()));
        return 1;
    }
    end_operation_in_progress();
    begin_editing_step(machine);
    std::vector<const g_node*> kept;
    replace_keeping_nodes(machine, machines[0], kept);
    int failed = kept.empty() ? lay_out_machine(machine) : lay_out_machine_around(machine, kept);
    if (failed) {
        cancel_editing_step(machine);
        redraw();
        return 1;
    }
    editing_step_finished(machine, "edit as text");
    tk_show_frame(text_frame, false);
    redraw();
    put_text("edit as text: the machine is the text now (undo takes it back).");
    return 0;
}

}  // namespace prospex
