// Lists the members of the four hook tables and the single hooks that are null. Each table is
// counted against its size, so a member added to a table without being named here fails to
// compile. Called by the window at start-up and by the tests.
#include "shell/hook_check.h"

#include <cstdio>
#include <cstdlib>

#include "analysis/rg_draw_hooks.h"
#include "analysis/rg_file.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/canvas_event.h"
#include "model/draw_hooks.h"
#include "render/rg_view_hooks.h"

namespace prospex {

namespace {

// a table of hooks holds function pointers only; `named` of them are named below
template <class Table>
constexpr bool names_every_member(size_t named)
{
    // Holds only when every member is a function pointer of one size and nothing pads the table:
    // six pointers of 8 bytes make 48, and a seventh member makes 56, failing the caller's
    // static_assert.
    return sizeof(Table) == named * sizeof(void (*)());
}

// Templated so a hook of any function-pointer type can be checked; a bound hook adds nothing, a
// null one adds "table.member", or the bare member name when table is null.
template <class Hook>
void note(std::vector<std::string>& unbound, const char* table, const char* member, Hook* hook)
{
    if (hook) return;
    unbound.push_back(table ? std::string(table) + "." + member : std::string(member));
}

}  // namespace

// Checks the four tables in turn and then the single hooks, giving the null ones' names in that
// order; an empty result means every listed hook is bound.
std::vector<std::string> unbound_hooks()
{
    std::vector<std::string> unbound;
    // The count must equal the note lines that follow for this table, or the build stops here.
    static_assert(names_every_member<draw_hook_table>(6));
    const char* table = "draw_hooks";
    // Each hook is read at the moment of the call, so a hook bound later is still reported; the
    // check means something only after all binding has run.
    note(unbound, table, "clear_canvas", draw_hooks.clear_canvas);
    note(unbound, table, "draw_channels", draw_hooks.draw_channels);
    note(unbound, table, "draw_graph", draw_hooks.draw_graph);
    note(unbound, table, "erase_graph", draw_hooks.erase_graph);
    note(unbound, table, "paint_canvas", draw_hooks.paint_canvas);
    note(unbound, table, "display_protocol", draw_hooks.display_protocol);

    static_assert(names_every_member<rg_draw_hook_table>(4));
    table = "rg_draw_hooks";
    note(unbound, table, "draw_state_list", rg_draw_hooks.draw_state_list);
    note(unbound, table, "draw_arc_list", rg_draw_hooks.draw_arc_list);
    note(unbound, table, "highlight_node", rg_draw_hooks.highlight_node);
    note(unbound, table, "print_msg_entry", rg_draw_hooks.print_msg_entry);

    static_assert(names_every_member<rg_view_hook_table>(10));
    table = "rg_view_hooks";
    note(unbound, table, "draw_node", rg_view_hooks.draw_node);
    note(unbound, table, "draw_vector", rg_view_hooks.draw_vector);
    note(unbound, table, "draw_link", rg_view_hooks.draw_link);
    note(unbound, table, "write_edge_label", rg_view_hooks.write_edge_label);
    note(unbound, table, "pwtext", rg_view_hooks.pwtext);
    note(unbound, table, "text_size", rg_view_hooks.text_size);
    note(unbound, table, "highlight_node", rg_view_hooks.highlight_node);
    note(unbound, table, "highlight_state_and_node", rg_view_hooks.highlight_state_and_node);
    note(unbound, table, "highlight_arc_and_link", rg_view_hooks.highlight_arc_and_link);
    note(unbound, table, "dim_highlight_arc_and_link", rg_view_hooks.dim_highlight_arc_and_link);

    static_assert(names_every_member<editor_hook_table>(14));
    table = "editor_hooks";
    note(unbound, table, "notice", editor_hooks.notice);
    note(unbound, table, "pause_one_second", editor_hooks.pause_one_second);
    note(unbound, table, "clear_message_later", editor_hooks.clear_message_later);
    note(unbound, table, "draw_machine_name", editor_hooks.draw_machine_name);
    note(unbound, table, "write_node_label", editor_hooks.write_node_label);
    note(unbound, table, "set_cursor", editor_hooks.set_cursor);
    note(unbound, table, "popup_show", editor_hooks.popup_show);
    note(unbound, table, "popup_set_title", editor_hooks.popup_set_title);
    note(unbound, table, "popup_set_field", editor_hooks.popup_set_field);
    note(unbound, table, "popup_set_field2", editor_hooks.popup_set_field2);
    note(unbound, table, "popup_field2_value", editor_hooks.popup_field2_value);
    note(unbound, table, "create_protocol_frame_show", editor_hooks.create_protocol_frame_show);
    note(unbound, table, "switch_machine_under", editor_hooks.switch_machine_under);
    note(unbound, table, "take_keyboard", editor_hooks.take_keyboard);

    // The single hooks have no size check: a new one is listed only by adding its line here.
    note(unbound, nullptr, "select_tracker", select_tracker);
    note(unbound, nullptr, "key_tracker", key_tracker);
    note(unbound, nullptr, "file_name_ok_hook", file_name_ok_hook);
    note(unbound, nullptr, "rg_load_confirm_hook", rg_load_confirm_hook);
    note(unbound, nullptr, "load_rg_from_file_hook", load_rg_from_file_hook);
    note(unbound, nullptr, "store_rg_to_file_hook", store_rg_to_file_hook);
    note(unbound, nullptr, "protocol_replaced_hook", protocol_replaced_hook);
    return unbound;
}

// Does nothing unless PROSPEX_CHECK_HOOKS is defined at build time.
void check_hooks_bound()
{
#ifdef PROSPEX_CHECK_HOOKS
    std::vector<std::string> unbound = unbound_hooks();
    if (unbound.empty()) return;
    // Every unbound hook is printed before the abort, so one run names all of them.
    for (const std::string& hook : unbound) std::fprintf(stderr, "prospex: the hook %s is not bound\n", hook.c_str());
    std::abort();
#endif
}

}  // namespace prospex
