// The immediate-mode GUI: components draw from their OnGUI hook, once a frame for the repaint
// event (and once more for each scripted event queued before the frame). Nothing is drawn on a
// screen; what a pass draws is recorded as a list of elements (labels, buttons, text fields,
// scroll views, horizontal and vertical groups, with their places and styles), and a host or test
// scripts the input: it presses a button by its text (the next time a button with that text is
// drawn, it answers true) and types into a text field by its control name (the next time that
// field is drawn, it answers the typed text).
#pragma once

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
