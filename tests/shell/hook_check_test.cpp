// The window binds every drawing and editor hook, and the start-up check names the ones that are
// left unbound.
#include "shell/hook_check.h"

#include <gtest/gtest.h>

#include "editor/editor_hooks.h"
#include "model/draw_hooks.h"
#include "shell/window.h"

using namespace prospex;

TEST(hook_check, the_window_binds_every_drawing_and_editor_hook)
{
    draw_hooks = {};
    editor_hooks = {};
    EXPECT_FALSE(unbound_hooks().empty());
    install_drawing();
    EXPECT_EQ(unbound_hooks(), std::vector<std::string>{});
}

TEST(hook_check, an_unbound_hook_is_named)
{
    install_drawing();
    draw_hooks.display_protocol = nullptr;
    editor_hooks.popup_show = nullptr;
    EXPECT_EQ(unbound_hooks(), (std::vector<std::string>{"draw_hooks.display_protocol", "editor_hooks.popup_show"}));
    install_drawing();
}
