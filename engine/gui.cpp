/*
 * Records immediate-mode drawing as a list of elements and answers each control from input
 * scripted beforehand. Script calls leave presses, texts, choices and drags pending in the
 * engine's GUI state; a draw call appends its element, then looks for matching input, consumes it
 * and returns the result. The frame loop first takes the frame's events, then begins a pass for
 * each one. Beginning a pass clears the record but leaves pending input, so input waits until a
 * matching control is drawn.
 */
#include "engine/gui.h"

#include <algorithm>
#include <map>

#include "engine/engine.h"

namespace engine {

namespace {
// The elements of the pass under way or of the last finished one. The frame loop starts each pass
// (BeginPass); a draw outside the loop starts a new record when the frame has changed.
struct GuiState {
    int64_t frame = -1;
    int depth = 0;
    EventType eventType = EventType::Repaint;
    std::string nextControlName;
    std::vector<GUIElement> elements;
    // A list rather than a set: pressing the same text twice answers two draws of that button.
    std::vector<std::string> pendingPresses;
    // Keyed by control name, so a second text entered before the field is drawn replaces the
    // first.
    std::map<std::string, std::string> pendingTexts;
    std::vector<EventType> queuedEvents;
    std::vector<std::string> pendingTabs;
    std::vector<std::string> pendingToggles;
    // Passes left for each held button; an entry is erased when its count runs out.
    std::map<std::string, int> heldRepeats;
    std::map<std::string, float> pendingSliders;
    std::map<int, Vector2> pendingDrags;
    // The windows being drawn, innermost last, with their rectangles as moved so far.
    std::vector<std::pair<int, Rect>> windows;
    Vector2 scale{1, 1};
    GUISkin skin;
};

GuiState& Raw() {
    return Engine::Get().Service<GuiState>();
}

// Returns the state ready for drawing. Within one frame number it clears nothing, so draws
// accumulate; when the number differs, the old elements and depth are dropped first.
GuiState& FrameGui() {
    auto& s = Raw();
    int64_t now = Time::frameCount();
    if (s.frame != now) {
        s.frame = now;
        s.elements.clear();
        s.depth = 0;
    }
    return s;
}

// Appends an element at the current depth and hands it the pending control name. The returned
// reference points into a vector, so it must not be used after another element is added.
GUIElement& Add(GUIElementKind kind, const std::string& text, const Rect& position,
                const GUIStyle& style) {
    auto& s = FrameGui();
    GUIElement e;
    e.kind = kind;
    e.text = text;
    e.position = position;
    e.style = style;
    e.depth = s.depth;
    e.controlName = std::move(s.nextControlName);
    // A moved-from string has unspecified content, so it is cleared explicitly; otherwise the name
    // could reach the following element too.
    s.nextControlName.clear();
    s.elements.push_back(std::move(e));
    return s.elements.back();
}

// Removes just the first matching entry, leaving duplicates for later draws.
template <class List>
bool TakeText(List& list, const std::string& text) {
    auto it = std::find(list.begin(), list.end(), text);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool TakePress(const std::string& text) {
    auto& s = Raw();
    auto it = std::find(s.pendingPresses.begin(), s.pendingPresses.end(), text);
    if (it == s.pendingPresses.end()) return false;
    s.pendingPresses.erase(it);
    return true;
}

// Depth rises after the opening element is recorded, and Close lowers it before recording the end.
// A group at depth 0 therefore has both its markers at 0 and its contents at 1.
void Open(GUIElementKind kind, const Rect& position, const GUIStyle& style) {
    Add(kind, std::string(), position, style);
    ++FrameGui().depth;
}

void Close(GUIElementKind kind) {
    auto& s = FrameGui();
    // An unmatched end leaves the depth at 0 instead of making it negative.
    if (s.depth > 0) --s.depth;
    Add(kind, std::string(), Rect{}, GUIStyle{});
}

std::vector<std::string> TextsOf(GUIElementKind kind) {
    std::vector<std::string> out;
    for (auto& e : Raw().elements)
        if (e.kind == kind) out.push_back(e.text);
    return out;
}
}  // namespace

void GUI::Label(const std::string& text) {
    Label(Rect{}, text, skin().label);
}
void GUI::Label(const Rect& position, const std::string& text) {
    Label(position, text, skin().label);
}
void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    Add(GUIElementKind::Label, text, position, style);
}

bool GUI::Button(const std::string& text) {
    return Button(Rect{}, text, skin().button);
}
bool GUI::Button(const Rect& position, const std::string& text) {
    return Button(position, text, skin().button);
}
bool GUI::Button(const Rect& position, const std::string& text, const GUIStyle& style) {
    Add(GUIElementKind::Button, text, position, style);
    // The event type is not consulted: the first pass that draws the button takes the press,
    // whether or not it is the repaint pass.
    return TakePress(text);
}

std::string GUI::TextField(const std::string& text) {
    return TextField(Rect{}, text, skin().textField);
}
std::string GUI::TextField(const Rect& position, const std::string& text) {
    return TextField(position, text, skin().textField);
}
std::string GUI::TextField(const Rect& position, const std::string& text, const GUIStyle& style) {
    GUIElement& e = Add(GUIElementKind::TextField, text, position, style);
    auto& pending = Raw().pendingTexts;
    // An unnamed field never takes scripted text, even if some was entered under an empty name.
    if (auto it = pending.find(e.controlName); !e.controlName.empty() && it != pending.end()) {
        e.text = std::move(it->second);
        pending.erase(it);
    }
    return e.text;
}

void GUI::SetNextControlName(const std::string& name) {
    FrameGui().nextControlName = name;
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect) {
    GUIElement& e =
        Add(GUIElementKind::BeginScrollView, std::string(), position, skin().scrollView);
    e.scrollPosition = scrollPosition;
    e.viewRect = viewRect;
    // Raised only after the element is filled in, so the view itself keeps the outer depth.
    ++FrameGui().depth;
    return scrollPosition;
}
void GUI::EndScrollView() {
    Close(GUIElementKind::EndScrollView);
}
void GUI::Label(const std::string& text, GUISize size) {
    Add(GUIElementKind::Label, text, Rect{}, skin().label).size = size;
}
bool GUI::Button(const std::string& text, GUISize size) {
    Add(GUIElementKind::Button, text, Rect{}, skin().button).size = size;
    return TakePress(text);
}
std::string GUI::TextField(const std::string& text, GUISize size) {
    std::string out = TextField(Rect{}, text, skin().textField);
    // The call above added exactly one element, so the last one is this field.
    FrameGui().elements.back().size = size;
    return out;
}
void GUI::BeginVertical(const std::string& styleName) {
    GUIStyle style;
    style.name = styleName;
    // The name is compared with the skin's box style; any other name gives a default style
    // carrying only that name.
    if (styleName == skin().box.name) style = skin().box;
    Open(GUIElementKind::BeginVertical, Rect{}, style);
}

// Draws the content between a begin and an end element, with the window on a stack so that
// DragWindow knows which one to move. The recorded begin element keeps the rectangle passed in;
// the moved one is only returned, so the caller must pass it back in the next pass for the move to
// last.
Rect GUI::Window(int id, const Rect& rect, const std::function<void(int)>& content,
                 const std::string& title) {
    GUIElement& e = Add(GUIElementKind::BeginWindow, title, rect, skin().window);
    e.id = id;
    auto& s = FrameGui();
    ++s.depth;
    s.windows.emplace_back(id, rect);
    if (content) content(id);
    // Content may open nested windows, but each pops its own entry, so the last entry is this
    // window again. The rectangle is copied before the pop destroys it.
    Rect moved = Raw().windows.back().second;
    Raw().windows.pop_back();
    Close(GUIElementKind::EndWindow);
    return moved;
}

// Applies a pending drag to the innermost open window. A window at (10, 20) dragged by (5, -3)
// ends at (15, 17). A drag for another id stays pending, and outside a window the strip is only
// recorded.
void GUI::DragWindow(const Rect& strip) {
    Add(GUIElementKind::DragWindow, std::string(), strip, GUIStyle{});
    auto& s = Raw();
    if (s.windows.empty()) return;
    auto& [id, rect] = s.windows.back();
    if (auto it = s.pendingDrags.find(id); it != s.pendingDrags.end()) {
        rect.x += it->second.x;
        rect.y += it->second.y;
        s.pendingDrags.erase(it);
    }
}

namespace {
// Shared by toolbars and grids. Cells are tried in order and at most one choice is consumed per
// draw: with cells "A" and "B" and both texts pending, index 0 is answered and "B" waits for a
// later draw.
int Choose(GUIElementKind kind, int selected, const std::vector<std::string>& texts,
           const GUIStyle& style, GUISize size) {
    GUIElement& e = Add(kind, std::string(), Rect{}, style);
    e.texts = texts;
    e.size = size;
    auto& pending = Raw().pendingTabs;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (TakeText(pending, texts[i])) {
            selected = static_cast<int>(i);
            break;
        }
    }
    e.selected = selected;
    return selected;
}
}  // namespace

int GUI::Toolbar(int selected, const std::vector<std::string>& texts, GUISize size) {
    return Choose(GUIElementKind::Toolbar, selected, texts, skin().button, size);
}

int GUI::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                       const GUIStyle& style) {
    int chosen = Choose(GUIElementKind::SelectionGrid, selected, texts, style, {});
    // The number of cells per row is kept in the element's id field.
    FrameGui().elements.back().id = xCount;
    return chosen;
}

bool GUI::Toggle(bool value, const std::string& text, GUISize size) {
    GUIElement& e = Add(GUIElementKind::Toggle, text, Rect{}, skin().toggle);
    e.size = size;
    // One click is consumed per draw, so two pending clicks flip the value in two successive
    // draws, not twice in one.
    if (TakeText(Raw().pendingToggles, text)) value = !value;
    e.on = value;
    return value;
}

bool GUI::RepeatButton(const std::string& text, GUISize size) {
    GUIElement& e = Add(GUIElementKind::RepeatButton, text, Rect{}, skin().button);
    e.size = size;
    auto& held = Raw().heldRepeats;
    // A named button is looked up by its name alone; its text counts only when it has no name.
    auto it = held.find(e.controlName.empty() ? text : e.controlName);
    if (it == held.end()) return false;
    // With 2 passes held, the first draw leaves 1 and the second reaches 0 and erases the entry;
    // both answer true, and a third answers false.
    if (--it->second <= 0) held.erase(it);
    return true;
}

float GUI::HorizontalSlider(float value, float leftValue, float rightValue) {
    GUIElement& e = Add(GUIElementKind::HorizontalSlider, std::string(), Rect{}, GUIStyle{});
    auto& pending = Raw().pendingSliders;
    if (auto it = pending.find(e.controlName); !e.controlName.empty() && it != pending.end()) {
        value = it->second;
        pending.erase(it);
    }
    // The element records the value after any drag. The two end values are recorded as given and
    // do not limit the answer.
    e.value = value;
    e.minValue = leftValue;
    e.maxValue = rightValue;
    return value;
}

void GUI::Space(float pixels) {
    // The gap is set on both axes, so it is the same in a horizontal or a vertical group.
    Add(GUIElementKind::Space, std::string(), Rect{}, GUIStyle{}).size = {pixels, pixels};
}
void GUI::FlexibleSpace() {
    Add(GUIElementKind::FlexibleSpace, std::string(), Rect{}, GUIStyle{});
}

Vector2 GUI::scale() {
    return Raw().scale;
}
void GUI::set_scale(Vector2 s) {
    Raw().scale = s;
}

void GUI::ChooseTab(const std::string& text) {
    Raw().pendingTabs.push_back(text);
}
void GUI::ClickToggle(const std::string& text) {
    Raw().pendingToggles.push_back(text);
}
void GUI::HoldRepeatButton(const std::string& text, int passes) {
    // A count of zero or less is ignored and does not release a button already held; a positive
    // count replaces the old one.
    if (passes > 0) Raw().heldRepeats[text] = passes;
}
void GUI::DragSlider(const std::string& controlName, float value) {
    Raw().pendingSliders[controlName] = value;
}
void GUI::DragWindowBy(int id, float dx, float dy) {
    // Drags for the same window do not add up: the latest replaces one still pending.
    Raw().pendingDrags[id] = Vector2{dx, dy};
}

void GUI::BeginHorizontal() {
    Open(GUIElementKind::BeginHorizontal, Rect{}, GUIStyle{});
}
void GUI::EndHorizontal() {
    Close(GUIElementKind::EndHorizontal);
}
void GUI::BeginVertical() {
    Open(GUIElementKind::BeginVertical, Rect{}, GUIStyle{});
}
void GUI::EndVertical() {
    Close(GUIElementKind::EndVertical);
}

// Returns the engine's own skin by reference, so a change affects later draws that take its
// styles, across passes.
GUISkin& GUI::skin() {
    return Raw().skin;
}

EventType GUI::currentEventType() {
    return Raw().eventType;
}

void GUI::PressButton(const std::string& text) {
    Raw().pendingPresses.push_back(text);
}

void GUI::EnterText(const std::string& controlName, const std::string& text) {
    Raw().pendingTexts[controlName] = text;
}

void GUI::QueueEvent(EventType type) {
    Raw().queuedEvents.push_back(type);
}

std::vector<std::string> GUI::drawnLabels() {
    return TextsOf(GUIElementKind::Label);
}
std::vector<std::string> GUI::drawnButtons() {
    return TextsOf(GUIElementKind::Button);
}
std::vector<GUIElement> GUI::drawnElements() {
    return Raw().elements;
}

// Empties the queue as it reads it, so call it once per frame. A queued KeyDown gives KeyDown,
// then Repaint; a second call would give only Repaint.
std::vector<EventType> GUI::TakeFrameEvents() {
    auto events = std::move(Raw().queuedEvents);
    Raw().queuedEvents.clear();
    events.push_back(EventType::Repaint);
    return events;
}

// Must run before the pass's draws. It clears even when the frame number is unchanged, because
// several passes can share a frame. Storing that number keeps the first draw from clearing again.
void GUI::BeginPass(EventType type) {
    auto& s = Raw();
    s.eventType = type;
    // Every pass starts a new record, so a pass that draws nothing leaves none.
    s.frame = Time::frameCount();
    s.elements.clear();
    // Depth, control name and open windows are reset so that a group left open in one pass cannot
    // affect the next.
    s.depth = 0;
    s.nextControlName.clear();
    s.windows.clear();
}

}  // namespace engine
