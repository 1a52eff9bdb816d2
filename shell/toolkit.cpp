// Motif over Xt behind the window layer of toolkit.h. Invariants: every widget is created once
// and lives until exit; command frames are popped up and down, never destroyed; the canvas
// passes each input event to the one reader it was given. Called by the shell's start-up and
// commands only.
#include "shell/toolkit.h"

#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "render/canvas.h"
#include "shell/x_replies.h"

namespace prospex {

namespace {

XtAppContext app_context;
Display* app_display;
Widget top_shell;

void (*canvas_reader_target)(canvas_event*) = nullptr;
void (*canvas_expose_target)(int, int, int, int) = nullptr;

// The built-in resources: a small fixed font everywhere so that items fit the panel's pixel
// positions, and (added by tk_initialize) the frame colours. They are merged under whatever the
// app-defaults file, the user's resources and -xrm set, whether an app-defaults file is found
// or not (the toolkit's own fallback resources would apply only when none is found).
const char* builtin_resources[] = {
    "*fontList: fixed",
    "*XmLabel.marginHeight: 0",
    "*XmLabel.marginWidth: 0",
    "*XmTextField.marginHeight: 1",
    "*XmTextField.shadowThickness: 1",
    "*XmTextField.highlightThickness: 0",
    "*XmPushButton.marginHeight: 1",
    "*XmPushButton.highlightThickness: 0",
    "*XmToggleButton.marginHeight: 0",
    "*XmToggleButton.highlightThickness: 0",
    "*XmCascadeButton.marginHeight: 1",
    "*keyboardFocusPolicy: pointer",
    // The keys the panel's fields and menus use. The toolkit looks up each binding with a wait
    // for the server: its own list of three dozen (keypad twins, help, paging, undo, ...) costs
    // more waits than the rest of start-up.
    "*defaultVirtualBindings: osfCancel:<Key>Escape\\n osfLeft:<Key>Left\\n osfRight:<Key>Right\\n"
    " osfUp:<Key>Up\\n osfDown:<Key>Down\\n osfBeginLine:<Key>Home\\n osfEndLine:<Key>End\\n"
    " osfBackSpace:<Key>BackSpace\\n osfDelete:<Key>Delete\\n osfInsert:<Key>Insert\\n"
    " osfActivate:<Key>KP_Enter\\n osfMenuBar:<Key>F10",
};

XmString make_string(const char* text) { return XmStringCreateLocalized(const_cast<char*>(text ? text : "")); }

std::string colour_name(rgb c)
{
    char name[16];
    std::snprintf(name, sizeof name, "#%02x%02x%02x", c.r & 255, c.g & 255, c.b & 255);
    return name;
}

void push_callback(Widget, XtPointer client, XtPointer)
{
    auto proc = reinterpret_cast<void (*)()>(client);
    if (proc) proc();
}

struct choice_data {
    void (*proc)(int);
    int index;
};

void toggle_callback(Widget, XtPointer client, XtPointer call)
{
    auto* data = static_cast<choice_data*>(client);
    auto* state = static_cast<XmToggleButtonCallbackStruct*>(call);
    if (state->set && data->proc) data->proc(data->index);
}

void canvas_input(Widget, XtPointer, XEvent* xe, Boolean*)
{
    canvas_event e{};
    switch (xe->type) {
    case KeyPress: {
        char text[8];
        KeySym keysym;
        int n = XLookupString(&xe->xkey, text, sizeof text, &keysym, nullptr);
        if (n == 1) {
            e.code = static_cast<unsigned char>(text[0]);
            if (e.code == 26 && (xe->xkey.state & ShiftMask)) e.code = 25;  // Shift-Ctrl-Z redoes, as Ctrl-Y
        } else if (keysym == XK_Left || keysym == XK_KP_Left) {
            e.code = key_left;
        } else if (keysym == XK_Right || keysym == XK_KP_Right) {
            e.code = key_right;
        } else if (keysym == XK_Home || keysym == XK_KP_Home) {
            e.code = key_home;
        } else if (keysym == XK_End || keysym == XK_KP_End) {
            e.code = key_end;
        } else {
            return;
        }
        e.x = xe->xkey.x;
        e.y = xe->xkey.y;
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        if (xe->xbutton.button == Button1) {
            e.code = ms_left;
            e.action = action_select;
        } else if (xe->xbutton.button == Button2) {
            e.code = ms_middle;
            e.action = action_adjust;
        } else if (xe->xbutton.button == Button3) {
            e.code = ms_right;
            e.action = action_menu;
        } else {
            return;  // wheel and other buttons
        }
        e.release = xe->type == ButtonRelease;
        e.x = xe->xbutton.x;
        e.y = xe->xbutton.y;
        break;
    case MotionNotify:
        e.code = (xe->xmotion.state & (Button1Mask | Button2Mask | Button3Mask)) ? loc_drag : loc_move;
        e.x = xe->xmotion.x;
        e.y = xe->xmotion.y;
        break;
    case EnterNotify:
    case LeaveNotify:
        e.code = xe->type == EnterNotify ? loc_windowenter : loc_windowexit;
        e.x = xe->xcrossing.x;
        e.y = xe->xcrossing.y;
        break;
    case Expose:
        if (canvas_expose_target)
            canvas_expose_target(xe->xexpose.x, xe->xexpose.y, xe->xexpose.width, xe->xexpose.height);
        return;
    default:
        return;
    }
    if (canvas_reader_target) canvas_reader_target(&e);
}

void notice_answer(Widget, XtPointer client, XtPointer call)
{
    auto* answer = static_cast<int*>(client);
    auto* cb = static_cast<XmAnyCallbackStruct*>(call);
    *answer = cb->reason == XmCR_OK ? 1 : 0;
}

struct screen_point {
    int x, y;
};

// a point of the base frame in screen coordinates
screen_point base_frame_origin(int dx, int dy)
{
    screen_point p{dx, dy};
    Window child;
    if (top_shell && XtIsRealized(top_shell))
        XTranslateCoordinates(app_display, XtWindow(top_shell), DefaultRootWindow(app_display), dx, dy, &p.x, &p.y,
                              &child);
    return p;
}

// the upper left corner that puts a window of that size wholly on the screen, as near to p as
// may be (at the screen's upper left when it is larger than the screen)
screen_point on_screen(screen_point p, int width, int height)
{
    int screen_w = DisplayWidth(app_display, DefaultScreen(app_display));
    int screen_h = DisplayHeight(app_display, DefaultScreen(app_display));
    p.x = std::max(0, std::min(p.x, screen_w - width));
    p.y = std::max(0, std::min(p.y, screen_h - height));
    return p;
}

// the panel of a command frame: the shell holds a board, the board the panel
Widget frame_panel(Widget frame)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(frame, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    if (count == 0) return nullptr;
    Widget board = children[0];
    XtVaGetValues(board, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    return count ? children[0] : nullptr;
}

// the shown text field of the frame's top row
Widget first_field(Widget frame)
{
    Widget panel = frame_panel(frame);
    if (!panel) return nullptr;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(panel, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    Widget first = nullptr;
    Position first_y = 0;
    for (Cardinal i = 0; i < count; ++i) {
        if (!XtIsManaged(children[i]) || !XmIsTextField(children[i])) continue;
        Position y = 0;
        XtVaGetValues(children[i], XmNy, &y, nullptr);
        if (!first || y < first_y) {
            first = children[i];
            first_y = y;
        }
    }
    return first;
}

// the whole text of a field selected, so that typing replaces it (the field's pending delete)
void select_whole_field(Widget w)
{
    if (!w || !XmIsTextField(w)) return;
    XmTextPosition end = XmTextFieldGetLastPosition(w);
    XmTextFieldSetSelection(w, 0, end, XtLastTimestampProcessed(app_display));
    XmTextFieldSetInsertionPosition(w, end);
}

// a field that took the keyboard from a click: the click first places the insertion point, so
// its whole text is selected once the click is over
Widget field_just_focused = nullptr;

void select_field_on_focus(Widget w, XtPointer, XtPointer)
{
    select_whole_field(w);
    field_just_focused = w;
}

void select_focused_field(XtPointer, XtIntervalId*)
{
    select_whole_field(field_just_focused);
    field_just_focused = nullptr;
}

void select_after_focusing_click(Widget w, XtPointer, XEvent* event, Boolean*)
{
    if (event->type == ButtonPress && w != field_just_focused) field_just_focused = nullptr;
    if (event->type == ButtonRelease && w == field_just_focused)
        XtAppAddTimeOut(app_context, 0, select_focused_field, nullptr);
}

// once the frame is on the screen it takes the keyboard (given back to the window under the
// pointer when it goes), and its first field has it
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

void focus_first_field_when_mapped(Widget frame, XtPointer, XEvent* event, Boolean*)
{
    if (event->type != MapNotify) return;
    // the frame may be gone again already, or not yet viewable under a window manager's
    // frame: the focus request then fails, and is let fail
    XSync(app_display, False);
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(app_display, XtWindow(frame), &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(app_display, XtWindow(frame), RevertToPointerRoot, CurrentTime);
    XSync(app_display, False);
    XSetErrorHandler(previous);
    if (Widget first = first_field(frame)) {
        XmProcessTraversal(first, XmTRAVERSE_CURRENT);
        select_whole_field(first);  // the text offered is selected: typing replaces it
    }
}

// the panel fitted to its shown items, the frame to the panel with its margin of 10
void fit_command_frame(Widget frame)
{
    Widget panel = frame_panel(frame);
    if (!panel) return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(panel, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    int right = 1, bottom = 1;
    for (Cardinal i = 0; i < count; ++i) {
        if (!XtIsManaged(children[i])) continue;
        Position x = 0, y = 0;
        Dimension width = 0, height = 0, border = 0;
        XtVaGetValues(children[i], XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, XmNborderWidth,
                      &border, nullptr);
        right = std::max(right, x + width + 2 * border);
        bottom = std::max(bottom, y + height + 2 * border);
    }
    Position px = 0, py = 0;
    XtVaGetValues(panel, XmNx, &px, XmNy, &py, nullptr);
    auto w = [](int v) { return static_cast<Dimension>(v); };
    XtVaSetValues(panel, XmNwidth, w(right), XmNheight, w(bottom), nullptr);
    XtVaSetValues(XtParent(panel), XmNwidth, w(px + right + 10), XmNheight, w(py + bottom + 10), nullptr);
    XtVaSetValues(frame, XmNwidth, w(px + right + 10), XmNheight, w(py + bottom + 10), nullptr);
}

// Ctrl-U in a field empties it
void clear_field_action(Widget w, XEvent*, String*, Cardinal*)
{
    if (XmIsTextField(w)) XmTextFieldSetString(w, const_cast<char*>(""));
}

// the canvas and the largest size it takes when the base frame grows
Widget canvas_widget;
int canvas_full_width, canvas_full_height;

// the canvas takes the room the base frame gives it, up to its full size
void follow_frame_size(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (event->type != ConfigureNotify || !canvas_widget) return;
    Position x = 0, y = 0;
    XtVaGetValues(canvas_widget, XmNx, &x, XmNy, &y, nullptr);
    int width = std::max(1, std::min(canvas_full_width, event->xconfigure.width - x));
    int height = std::max(1, std::min(canvas_full_height, event->xconfigure.height - y));
    // The board has its size from the frame now: were it to grow back to hold the panel when
    // the canvas changes, the frame would take its old width again, without a ConfigureNotify
    // that reaches this handler, and keep a band beside the cut canvas.
    XtVaSetValues(XtParent(canvas_widget), XmNresizePolicy, XmRESIZE_NONE, nullptr);
    XtVaSetValues(canvas_widget, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                  nullptr);
}

}  // namespace

bool tk_initialize(int* argc, char** argv, rgb foreground, rgb background)
{
    XtSetLanguageProc(nullptr, nullptr, nullptr);
    // the program's own options, declared so that the toolkit neither takes -d for an
    // abbreviation of -display nor a value of -b or -w for one of its options: it skips them
    // and leaves them in argv for the program's parser
    static XrmOptionDescRec own_options[] = {
        {const_cast<char*>("-d"), nullptr, XrmoptionSkipNArgs, nullptr},
        {const_cast<char*>("-b"), nullptr, XrmoptionSkipArg, nullptr},
        {const_cast<char*>("-w"), nullptr, XrmoptionSkipArg, nullptr},
    };
    x_narrow_toolkit_atoms();
    XtToolkitInitialize();
    app_context = XtCreateApplicationContext();
    app_display = XtOpenDisplay(app_context, nullptr, nullptr, "Prospex", own_options, XtNumber(own_options), argc, argv);
    if (!app_display) {
        // the toolkit's own message and exit status
        String name = XDisplayName(nullptr);
        Cardinal count = 1;
        XtAppErrorMsg(app_context, "invalidDisplay", "xtInitialize", "XtToolkitError", "Can't open display: %s",
                      &name, &count);
        return false;
    }
    x_answer_locally(app_display);
    std::string text;
    for (const char* r : builtin_resources) text += std::string(r) + "\n";
    XrmDatabase built_in = XrmGetStringDatabase(text.c_str());
    // the frame colours as pixels where the visual gives them without the server; named, they
    // would cost a wait each and the colour-management set-up three more
    for (auto [name, colour] : {std::pair{"*foreground", foreground}, std::pair{"*background", background}}) {
        XColor c;
        c.red = static_cast<unsigned short>((colour.r & 255) * 257);
        c.green = static_cast<unsigned short>((colour.g & 255) * 257);
        c.blue = static_cast<unsigned short>((colour.b & 255) * 257);
        if (computed_pixel(app_display, &c)) {
            Pixel pixel = c.pixel;
            XrmValue value = {sizeof pixel, reinterpret_cast<XPointer>(&pixel)};
            XrmPutResource(&built_in, name, XtRPixel, &value);
        } else {
            XrmPutStringResource(&built_in, name, colour_name(colour).c_str());
        }
    }
    XrmDatabase database = XtDatabase(app_display);
    XrmCombineDatabase(built_in, &database, False);  // False: what is set stays
    top_shell = XtVaAppCreateShell(nullptr, "Prospex", applicationShellWidgetClass, app_display, XmNallowShellResize,
                                   True, nullptr);
    return top_shell != nullptr;
}

const char* tk_resource(const char* name, const char* class_name)
{
    String value = nullptr;
    XtResource resource = {const_cast<String>(name), const_cast<String>(class_name), const_cast<String>(XtRString),
                           sizeof(String), 0, const_cast<String>(XtRString), nullptr};
    if (top_shell) XtGetApplicationResources(top_shell, &value, &resource, 1, nullptr, 0);
    return value && *value ? value : nullptr;
}

Widget tk_create_frame(const char* title)
{
    if (!top_shell) return nullptr;
    XtVaSetValues(top_shell, XmNtitle, title, nullptr);
    // the board grows to hold panel and canvas, and never asks to shrink: the user may make the
    // frame smaller than both, and the canvas then shows the part of the picture that fits
    XtAddEventHandler(top_shell, StructureNotifyMask, False, follow_frame_size, nullptr);
    return XtVaCreateManagedWidget("frame", xmBulletinBoardWidgetClass, top_shell, XmNmarginWidth, 0,
                                   XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_GROW, nullptr);
}

void tk_set_icon_label(Widget, const char* label) { XtVaSetValues(top_shell, XmNiconName, label, nullptr); }
Display* tk_display() { return app_display; }
XtAppContext tk_app() { return app_context; }

Widget tk_create_command_frame(Widget parent, const char* title, int width, int height, Widget* panel)
{
    // placed over the base frame each time it is shown (tk_show_frame); its fields take the
    // keyboard from a click and the first one has it when the frame is shown
    Widget shell = XtVaCreatePopupShell(title, transientShellWidgetClass, XtParent(parent), XmNtitle, title,
                                        XmNwidth, width, XmNheight, height, XmNallowShellResize, True,
                                        XmNkeyboardFocusPolicy, XmEXPLICIT, XmNdeleteResponse, XmUNMAP, nullptr);
    Widget board = XtVaCreateManagedWidget("popupFrame", xmBulletinBoardWidgetClass, shell, XmNmarginWidth, 0,
                                           XmNmarginHeight, 0, XmNwidth, width, XmNheight, height,
                                           XmNresizePolicy, XmRESIZE_ANY, nullptr);
    *panel = XtVaCreateManagedWidget("popupPanel", xmBulletinBoardWidgetClass, board, XmNx, 10, XmNy, 10,
                                     XmNmarginWidth, 0, XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_ANY, nullptr);
    XtAddEventHandler(shell, StructureNotifyMask, False, focus_first_field_when_mapped, nullptr);
    return shell;
}

void tk_show_frame(Widget frame, bool shown)
{
    if (!frame) return;
    if (shown) {
        fit_command_frame(frame);
        Dimension width = 0, height = 0;
        XtVaGetValues(frame, XmNwidth, &width, XmNheight, &height, nullptr);
        // beside the base frame where the screen has room, otherwise over the lower right
        // corner of its canvas, where a drawing that starts at the upper left rarely reaches
        Dimension base_w = 0, base_h = 0;
        XtVaGetValues(top_shell, XmNwidth, &base_w, XmNheight, &base_h, nullptr);
        screen_point origin = base_frame_origin(0, 0);
        screen_point at{origin.x + base_w + 4, origin.y + 90};
        if (at.x + width > DisplayWidth(app_display, DefaultScreen(app_display)))
            at = {origin.x + base_w - width - 10, origin.y + base_h - height - 10};
        at = on_screen(at, width, height);
        XtVaSetValues(frame, XmNx, at.x, XmNy, at.y, nullptr);
        XtPopup(frame, XtGrabNone);
        XRaiseWindow(app_display, XtWindow(frame));
        Widget first = first_field(frame);
        if (first) XmProcessTraversal(first, XmTRAVERSE_CURRENT);
    } else {
        XtPopdown(frame);
    }
}

bool tk_frame_shown(Widget frame)
{
    if (!frame || !XtIsRealized(frame)) return false;
    XWindowAttributes attributes;
    XGetWindowAttributes(app_display, XtWindow(frame), &attributes);
    return attributes.map_state != IsUnmapped;
}

Widget tk_create_panel(Widget parent, int x, int y, int width, int height)
{
    return XtVaCreateManagedWidget("panel", xmBulletinBoardWidgetClass, parent, XmNx, x, XmNy, y, XmNwidth, width,
                                   XmNheight, height, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNresizePolicy,
                                   XmRESIZE_GROW, nullptr);
}

void tk_fit(Widget w)
{
    // fits the height to the lowest child; the bulletin board's own preferred size is not
    // known before the frame is realized, so the children's geometry decides
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    int bottom = 0;
    for (Cardinal i = 0; i < count; ++i) {
        Position y = 0;
        Dimension height = 0, border = 0;
        XtVaGetValues(children[i], XmNy, &y, XmNheight, &height, XmNborderWidth, &border, nullptr);
        bottom = std::max(bottom, y + height + 2 * border);
    }
    Dimension current = 0;
    XtVaGetValues(w, XmNheight, &current, nullptr);
    if (bottom > current) XtVaSetValues(w, XmNheight, static_cast<Dimension>(bottom), nullptr);
}

Widget tk_message_item(Widget panel, int x, int y, const char* text)
{
    XmString s = make_string(text);
    Widget w = XtVaCreateManagedWidget("message", xmLabelWidgetClass, panel, XmNx, x, XmNy, y, XmNlabelString, s,
                                       XmNalignment, XmALIGNMENT_BEGINNING, XmNrecomputeSize, True, nullptr);
    XmStringFree(s);
    return w;
}

void tk_set_message(Widget item, const char* text)
{
    if (!item) return;
    XmString s = make_string(text);
    XtVaSetValues(item, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

const char* tk_message_text(Widget item)
{
    static std::string text;
    XmString s = nullptr;
    XtVaGetValues(item, XmNlabelString, &s, nullptr);
    char* c = nullptr;
    if (s) c = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    text = c ? c : "";
    if (c) XtFree(c);
    if (s) XmStringFree(s);
    return text.c_str();
}

text_field tk_text_field(Widget panel, int x, int y, const char* label, const char* value, int columns)
{
    text_field f;
    // the field's top at y, the label centred on it: nothing reaches above y
    f.label = tk_message_item(panel, x, y, label);
    Dimension width = 0, label_height = 0, field_height = 0;
    XtVaGetValues(f.label, XmNwidth, &width, XmNheight, &label_height, nullptr);
    f.field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, panel, XmNx, x + width + 4, XmNy, y,
                                      XmNcolumns, columns, XmNvalue, value ? value : "", XmNmarginHeight, 2,
                                      XmNhighlightThickness, 1, nullptr);
    static bool actions_added = false;
    if (!actions_added) {
        static XtActionsRec actions[] = {{const_cast<String>("prospex-clear-field"), clear_field_action}};
        XtAppAddActions(app_context, actions, XtNumber(actions));
        actions_added = true;
    }
    static XtTranslations keys = XtParseTranslationTable(
        "Ctrl<Key>u: prospex-clear-field()\n<Key>Return: activate()\n<Key>KP_Enter: activate()");
    XtOverrideTranslations(f.field, keys);
    XtAddCallback(f.field, XmNfocusCallback, select_field_on_focus, nullptr);
    XtAddEventHandler(f.field, ButtonPressMask | ButtonReleaseMask, False, select_after_focusing_click, nullptr);
    XtVaGetValues(f.field, XmNheight, &field_height, nullptr);
    if (field_height > label_height) XtVaSetValues(f.label, XmNy, y + (field_height - label_height) / 2, nullptr);
    return f;
}

int tk_bottom(Widget w)
{
    Position y = 0;
    Dimension height = 0;
    XtVaGetValues(w, XmNy, &y, XmNheight, &height, nullptr);
    return y + height;
}

void tk_set_x(Widget w, int x) { XtVaSetValues(w, XmNx, x, nullptr); }

int tk_right(Widget w)
{
    // the preferred width: before the frame is realized a row of choices has not its size yet
    Position x = 0;
    Dimension width = 0;
    XtVaGetValues(w, XmNx, &x, XmNwidth, &width, nullptr);
    XtWidgetGeometry preferred;
    if (XtQueryGeometry(w, nullptr, &preferred) != XtGeometryNo && (preferred.request_mode & CWWidth))
        width = std::max(width, preferred.width);
    return x + width;
}

void tk_set_field_label(const text_field& f, const char* label)
{
    tk_set_message(f.label, label);
    Dimension width = 0;
    Position x = 0;
    XtVaGetValues(f.label, XmNwidth, &width, XmNx, &x, nullptr);
    XtVaSetValues(f.field, XmNx, x + width + 4, nullptr);
}

void tk_set_field_value(const text_field& f, const char* value) { XmTextFieldSetString(f.field, const_cast<char*>(value ? value : "")); }

void tk_field_value(const text_field& f, char* buffer, int size)
{
    char* text = XmTextFieldGetString(f.field);
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text ? text : "");
    if (text) XtFree(text);
}

void tk_show_field(const text_field& f, bool shown)
{
    if (shown) {
        XtManageChild(f.label);
        XtManageChild(f.field);
    } else {
        XtUnmanageChild(f.label);
        XtUnmanageChild(f.field);
    }
}

bool tk_field_shown(const text_field& f) { return XtIsManaged(f.field); }

void tk_take_keyboard(Widget w)
{
    if (!w || !XtIsRealized(w)) return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(app_display, XtWindow(w), &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(app_display, XtWindow(w), RevertToPointerRoot, CurrentTime);
}

void tk_on_change(const text_field& f, void (*proc)())
{
    XtAddCallback(f.field, XmNvalueChangedCallback, push_callback, reinterpret_cast<XtPointer>(proc));
}

void tk_on_return(const text_field& f, void (*proc)())
{
    XtAddCallback(f.field, XmNactivateCallback, push_callback, reinterpret_cast<XtPointer>(proc));
}

void tk_set_y(Widget w, int y) { XtVaSetValues(w, XmNy, y, nullptr); }

int tk_height(Widget w)
{
    Dimension height = 0;
    XtVaGetValues(w, XmNheight, &height, nullptr);
    return height;
}

void tk_widget_size(Widget w, int* width, int* height)
{
    Dimension wd = 0, ht = 0;
    XtVaGetValues(w, XmNwidth, &wd, XmNheight, &ht, nullptr);
    *width = wd;
    *height = ht;
}

int tk_line_height()
{
    XFontStruct* f = tk_frame_font();
    return f ? f->ascent + f->descent : 13;
}

Widget tk_button(Widget panel, int x, int y, const char* label, void (*proc)())
{
    XmString s = make_string(label);
    Widget w = XtVaCreateManagedWidget(label, xmPushButtonWidgetClass, panel, XmNx, x, XmNy, y, XmNlabelString, s,
                                       nullptr);
    XmStringFree(s);
    XtAddCallback(w, XmNactivateCallback, push_callback, reinterpret_cast<XtPointer>(proc));
    return w;
}

Widget tk_menu_button(Widget panel, int x, int y, const char* label, const char* title, const menu_entry* entries,
                      int count, void (*own_proc)(), void (*before_each)())
{
    Widget bar = XmCreateMenuBar(panel, const_cast<char*>("menuBar"), nullptr, 0);
    XtVaSetValues(bar, XmNx, x, XmNy, y, XmNmarginHeight, 0, XmNmarginWidth, 0, XmNshadowThickness, 0,
                  XmNspacing, 0, nullptr);
    Widget menu = XmCreatePulldownMenu(bar, const_cast<char*>(title), nullptr, 0);
    XmString t = make_string(title);
    XtVaCreateManagedWidget("title", xmLabelWidgetClass, menu, XmNlabelString, t, nullptr);
    XmStringFree(t);
    XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, menu, nullptr);
    for (int i = 0; i < count; i++) {
        XmString s = make_string(entries[i].label);
        Widget item = XtVaCreateManagedWidget(entries[i].label, xmPushButtonWidgetClass, menu, XmNlabelString, s,
                                              nullptr);
        XmStringFree(s);
        // the callbacks run in the order added
        if (before_each) XtAddCallback(item, XmNactivateCallback, push_callback, reinterpret_cast<XtPointer>(before_each));
        XtAddCallback(item, XmNactivateCallback, push_callback, reinterpret_cast<XtPointer>(entries[i].proc));
    }
    XmString s = make_string(label);
    Widget cascade = XtVaCreateManagedWidget(label, xmCascadeButtonWidgetClass, bar, XmNlabelString, s,
                                             XmNsubMenuId, menu, XmNshadowThickness, 2, nullptr);
    XmStringFree(s);
    if (own_proc) XtAddCallback(cascade, XmNcascadingCallback, push_callback, reinterpret_cast<XtPointer>(own_proc));
    XtManageChild(bar);
    return cascade;
}

Widget tk_choice(Widget panel, int x, int y, const char* label, const char* const* choices, int count, int initial,
                 void (*proc)(int value))
{
    Widget title = tk_message_item(panel, x, y + 3, label);
    Dimension width = 0;
    XtVaGetValues(title, XmNwidth, &width, nullptr);
    Widget box = XmCreateRadioBox(panel, const_cast<char*>("choice"), nullptr, 0);
    // packed tight: a radio box would give every choice the width of the widest
    XtVaSetValues(box, XmNx, x + width + 4, XmNy, y, XmNorientation, XmHORIZONTAL, XmNmarginHeight, 0,
                  XmNmarginWidth, 0, XmNspacing, 2, XmNpacking, XmPACK_TIGHT, nullptr);
    for (int i = 0; i < count; i++) {
        XmString s = make_string(choices[i]);
        Widget t = XtVaCreateManagedWidget(choices[i], xmToggleButtonWidgetClass, box, XmNlabelString, s, XmNset,
                                           i == initial ? True : False, XmNhighlightThickness, 0, XmNmarginWidth, 1,
                                           nullptr);
        XmStringFree(s);
        // the chosen one at a glance: a round indicator filled with the text's colour
        Pixel ink = 0;
        XtVaGetValues(t, XmNforeground, &ink, nullptr);
        XtVaSetValues(t, XmNindicatorType, XmONE_OF_MANY_ROUND, XmNselectColor, ink, XmNfillOnSelect, True,
                      XmNindicatorOn, XmINDICATOR_FILL, nullptr);
        XtAddCallback(t, XmNvalueChangedCallback, toggle_callback, new choice_data{proc, i});
    }
    XtManageChild(box);
    return box;
}

int tk_notice(Widget over, const char* line1, const char* line2, const char* yes, const char* no)
{
    std::string text = std::string(line1 ? line1 : "") + "\n" + (line2 ? line2 : "");
    XmString message = make_string(text.c_str());
    XmString ok = make_string(yes);
    XmString cancel = make_string(no);
    Arg args[6];
    int n = 0;
    XtSetArg(args[n], XmNmessageString, message); n++;
    XtSetArg(args[n], XmNokLabelString, ok); n++;
    XtSetArg(args[n], XmNcancelLabelString, cancel); n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); n++;
    XtSetArg(args[n], XmNdefaultPosition, False); n++;
    Widget dialog = XmCreateQuestionDialog(over, const_cast<char*>("notice"), args, n);
    XmStringFree(message);
    XmStringFree(ok);
    XmStringFree(cancel);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    int answer = -1;
    XtAddCallback(dialog, XmNokCallback, notice_answer, &answer);
    XtAddCallback(dialog, XmNcancelCallback, notice_answer, &answer);
    // at the pointer
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned int mask;
    XQueryPointer(app_display, DefaultRootWindow(app_display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    XtManageChild(dialog);
    // wholly on the screen: placed once its size is known
    Dimension width = 0, height = 0;
    XtVaGetValues(XtParent(dialog), XmNwidth, &width, XmNheight, &height, nullptr);
    screen_point at = on_screen({rx - 40, ry - 20}, width, height);
    XtVaSetValues(XtParent(dialog), XmNx, at.x, XmNy, at.y, nullptr);
    while (answer < 0) XtAppProcessEvent(app_context, XtIMAll);
    XtUnmanageChild(dialog);
    XtDestroyWidget(XtParent(dialog));
    XFlush(app_display);  // the notice goes at once; nothing here needs to wait for the server
    return answer;
}

Widget tk_canvas(Widget parent, int x, int y, int width, int height, void (*reader)(canvas_event*),
                 void (*expose)(int x, int y, int w, int h))
{
    canvas_reader_target = reader;
    canvas_expose_target = expose;
    canvas_full_width = width;
    canvas_full_height = height;
    // no taller than the screen leaves room for: the base frame opens wholly on it
    int screen_h = DisplayHeight(app_display, DefaultScreen(app_display));
    height = std::max(100, std::min(height, screen_h - y - 40));
    Widget w = XtVaCreateManagedWidget("canvas", xmDrawingAreaWidgetClass, parent, XmNx, x, XmNy, y, XmNwidth,
                                       width, XmNheight, height, XmNresizePolicy, XmRESIZE_NONE, XmNmarginWidth, 0,
                                       XmNmarginHeight, 0, XmNtraversalOn, False, nullptr);
    canvas_widget = w;
    XtAddEventHandler(w,
                      KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask |
                          EnterWindowMask | LeaveWindowMask | ExposureMask,
                      False, canvas_input, nullptr);
    return w;
}

Window tk_window(Widget w) { return XtWindow(w); }

int tk_depth(Widget w)
{
    Cardinal depth = 0;
    if (w) XtVaGetValues(w, XmNdepth, &depth, nullptr);
    return static_cast<int>(depth);
}

Cursor tk_cursor(const unsigned char* bits, const unsigned char* mask, int hot_x, int hot_y)
{
    Window root = DefaultRootWindow(app_display);
    Pixmap source = XCreateBitmapFromData(app_display, root, reinterpret_cast<const char*>(bits), 16, 16);
    Pixmap mask_map = XCreateBitmapFromData(app_display, root, reinterpret_cast<const char*>(mask), 16, 16);
    XColor black, white;
    black.red = black.green = black.blue = 0;
    white.red = white.green = white.blue = 65535;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    Cursor c = XCreatePixmapCursor(app_display, source, mask_map, &black, &white, static_cast<unsigned>(hot_x),
                                   static_cast<unsigned>(hot_y));
    XFreePixmap(app_display, source);
    XFreePixmap(app_display, mask_map);
    return c;
}

void tk_set_cursor(Widget w, Cursor cursor)
{
    if (w && XtWindow(w)) XDefineCursor(app_display, XtWindow(w), cursor);
}

XFontStruct* tk_font(const char* name) { return XLoadQueryFont(app_display, name); }

XFontStruct* tk_frame_font()
{
    static XFontStruct* fixed = XLoadQueryFont(app_display, "fixed");
    return fixed;
}

void tk_main_loop() { XtAppMainLoop(app_context); }

void tk_after(int milliseconds, void (*proc)())
{
    XtAppAddTimeOut(
        app_context, static_cast<unsigned long>(milliseconds),
        [](XtPointer client, XtIntervalId*) { reinterpret_cast<void (*)()>(client)(); },
        reinterpret_cast<XtPointer>(proc));
}

void tk_process_pending()
{
    // a wait for the server, so that the events of everything sent so far are there to run
    XSync(app_display, False);
    while (XtAppPending(app_context)) XtAppProcessEvent(app_context, XtIMAll);
}

}  // namespace prospex
