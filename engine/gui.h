// The immediate-mode GUI: components draw from their OnGUI hook, once a frame for the repaint
// event (and once more for each scripted event queued before the frame). Nothing is drawn on a
// screen; what a pass draws is recorded as a list of elements (labels, buttons, text fields,
// scroll views, horizontal and vertical groups, with their places and styles), and a host or test
// scripts the input: it presses a button by its text (the next time a button with that text is
// drawn, it answers true) and types into a text field by its control name (the next time that
// field is drawn, it answers the typed text). Windows, toolbars, toggles, repeat buttons, sliders
// and selection grids are scripted the same way: a tab or grid cell is chosen by its text, a
// toggle clicked by its text, a repeat button held for some passes, a slider dragged by its control
// name and a window dragged by its id.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class EventType {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseDrag,
    KeyDown,
    KeyUp,
    ScrollWheel,
    Repaint,
    Layout,
    Used,
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How a text is drawn. A copy is a new style; the skin's styles are the defaults of each kind.
struct GUIStyle {
    std::string name;
    int fontSize = 0;  // 0: the font's own size
    bool wordWrap = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor = Color::black();
    bool hasBackground = true;
};

// The styles each kind of element takes when drawn without one.
struct GUISkin {
    GUIStyle label{"label", 0, true, TextAnchor::UpperLeft, Color::white(), false};
    GUIStyle button{"button", 0, false, TextAnchor::MiddleCenter, Color::white(), true};
    GUIStyle textField{"textfield", 0, false, TextAnchor::UpperLeft, Color::white(), true};
    GUIStyle box{"box", 0, false, TextAnchor::UpperCenter, Color::white(), true};
    GUIStyle scrollView{"scrollview", 0, false, TextAnchor::UpperLeft, Color::white(), false};
    GUIStyle toggle{"toggle", 0, false, TextAnchor::MiddleLeft, Color::white(), true};
    GUIStyle window{"window", 0, false, TextAnchor::UpperCenter, Color::white(), true};
};

// Sizes asked of a layout element (0: its natural size).
struct GUISize {
    float width = 0;
    float height = 0;
};

enum class GUIElementKind {
    Label,
    Button,
    TextField,
    BeginScrollView,
    EndScrollView,
    BeginHorizontal,
    EndHorizontal,
    BeginVertical,
    EndVertical,
    BeginWindow,
    EndWindow,
    DragWindow,
    Toolbar,
    Toggle,
    RepeatButton,
    HorizontalSlider,
    SelectionGrid,
    Space,
    FlexibleSpace,
};

// One drawn element as recorded.
struct GUIElement {
    GUIElementKind kind = GUIElementKind::Label;
    std::string text;         // a label's or button's text; a text field's text after the pass
    std::string controlName;  // the name set by SetNextControlName, or empty
    Rect position;            // zero for elements placed by the layout groups
    GUIStyle style;
    int depth = 0;  // how many groups and scroll views enclose it
    // Scroll views: the scroll position answered and the content's rectangle.
    Vector2 scrollPosition;
    Rect viewRect;
    GUISize size;
    // Windows: the id. Toolbars and grids: the cells' texts and the index answered. Toggles: the
    // value answered. Sliders: the value answered and the range.
    int id = 0;
    std::vector<std::string> texts;
    int selected = -1;
    bool on = false;
    float value = 0, minValue = 0, maxValue = 0;
};

struct GUI {
    static void Label(const std::string& text);
    static void Label(const Rect& position, const std::string& text);
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style);
    // True once for each scripted press of a button with this text.
    static bool Button(const std::string& text);
    static bool Button(const Rect& position, const std::string& text);
    static bool Button(const Rect& position, const std::string& text, const GUIStyle& style);
    // The field's text: the one given, or the text typed into it by the script.
    static std::string TextField(const std::string& text);
    static std::string TextField(const Rect& position, const std::string& text);
    static std::string TextField(const Rect& position, const std::string& text,
                                 const GUIStyle& style);
    // Names the next element drawn (text fields are typed into by this name).
    static void SetNextControlName(const std::string& name);

    // A scrolled area: elements drawn until EndScrollView are inside it. Answers the scroll
    // position (the given one: scrolling comes from the caller's own input).
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition,
                                   const Rect& viewRect);
    static void EndScrollView();
    // Layout forms with asked sizes.
    static void Label(const std::string& text, GUISize size);
    static bool Button(const std::string& text, GUISize size);
    static std::string TextField(const std::string& text, GUISize size);
    // A vertical group drawn in the skin's style of that name ("box").
    static void BeginVertical(const std::string& styleName);

    // A window: draws `content` (given the id) inside it and answers its rectangle, moved by a
    // scripted drag when the content made it draggable.
    static Rect Window(int id, const Rect& rect, const std::function<void(int)>& content,
                       const std::string& title);
    // Inside a window's content: the strip by which the window can be dragged.
    static void DragWindow(const Rect& strip);
    // A row of tabs; answers the index chosen (the given one unless the script chose a tab).
    static int Toolbar(int selected, const std::vector<std::string>& texts, GUISize size = {});
    // Answers the value, flipped once for each scripted click on a toggle of this text.
    static bool Toggle(bool value, const std::string& text, GUISize size = {});
    // True in every pass while the script holds it.
    static bool RepeatButton(const std::string& text, GUISize size = {});
    // Answers the value, or the one the script dragged the slider of the next control name to.
    static float HorizontalSlider(float value, float leftValue, float rightValue);
    // A grid of cells, `xCount` a row; answers the index chosen.
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             const GUIStyle& style);
    static void Space(float pixels);
    static void FlexibleSpace();

    // The scale applied to everything drawn (1, 1 at start).
    static Vector2 scale();
    static void set_scale(Vector2 s);

    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical();
    static void EndVertical();

    static GUISkin& skin();
    // The event of the pass under way (Repaint outside a pass).
    static EventType currentEventType();

    // Script: presses the button with this text the next time it is drawn.
    static void PressButton(const std::string& text);
    // Script: the next time the field of this control name is drawn it answers `text`.
    static void EnterText(const std::string& controlName, const std::string& text);
    // Script: the next toolbar or grid drawn with a cell of this text answers that cell.
    static void ChooseTab(const std::string& text);
    // Script: the next toggle drawn with this text answers the flipped value.
    static void ClickToggle(const std::string& text);
    // Script: the repeat button of this control name (or, without one, this text) answers true in
    // the next `passes` passes drawing it.
    static void HoldRepeatButton(const std::string& text, int passes);
    // Script: the next time the slider of this control name is drawn it answers `value`.
    static void DragSlider(const std::string& controlName, float value);
    // Script: the next time window `id` is drawn with a drag strip it moves by (dx, dy).
    static void DragWindowBy(int id, float dx, float dy);

    // Script: the next frame runs one extra pass for this event before its repaint pass.
    static void QueueEvent(EventType type);

    // Labels and buttons drawn in the last GUI pass, in order (none after a pass that drew
    // nothing).
    static std::vector<std::string> drawnLabels();
    static std::vector<std::string> drawnButtons();
    // Every element of the last GUI pass, in order.
    static std::vector<GUIElement> drawnElements();

    // The frame loop's steps: the events to run this frame (the queued ones, then Repaint), and
    // the start of a pass for one of them.
    static std::vector<EventType> TakeFrameEvents();
    static void BeginPass(EventType type);
};

}  // namespace engine
