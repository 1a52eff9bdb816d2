// The panel's menus as the black-box tests drive them: the x of the buttons that open them and
// how many entries (title, separator and items) each holds, from which a test finds the place of
// an item in the menu's pane. One place, so that a menu that grows changes one line.
#pragma once

#include <cstddef>

constexpr int protocol_button = 10, machine_button = 110, zoom_button = 200;
constexpr size_t protocol_entries = 21, machine_entries = 26, zoom_entries = 7;
