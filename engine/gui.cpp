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
    std::vector<std::string> pendingPresses;
    std::map<std::string, std::string> pendingTexts;
    std::vector<EventType> queuedEvents;
    GUISkin skin;
};

GuiState& Raw() {
    return Engine::Get().Service<GuiState>();
}

GuiState& State() {
    auto& s = Raw();
    int64_t now = Time::frameCount();
    if (s.frame != now) {
        s.frame = now;
        s.elements.clear();
        s.depth = 0;
    }
    return s;
}

GUIElement& Add(GUIElementKind kind, const std::string& text, const Rect& position,
                const GUIStyle& style) {
    auto& s = State();
    GUIElement e;
    e.kind = kind;
    e.text = text;
    e.position = position;
    e.style = style;
    e.depth = s.depth;
    e.controlName = std::move(s.nextControlName);
    s.nextControlName.clear();
    s.elements.push_back(std::move(e));
    return s.elements.back();
}

bool TakePress(const std::string& text) {
    auto& s = Raw();
    auto it = std::find(s.pendingPresses.begin(), s.pendingPresses.end(), text);
    if (it == s.pendingPresses.end()) return false;
    s.pendingPresses.erase(it);
    return true;
}

void Open(GUIElementKind kind, const Rect& position, const GUIStyle& style) {
    Add(kind, std::string(), position, style);
    ++State().depth;
}

void Close(GUIElementKind kind) {
    auto& s = State();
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
    if (auto it = pending.find(e.controlName); !e.controlName.empty() && it != pending.end()) {
        e.text = std::move(it->second);
        pending.erase(it);
    }
    return e.text;
}

void GUI::SetNextControlName(const std::string& name) {
    State().nextControlName = name;
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect) {
    GUIElement& e =
        Add(GUIElementKind::BeginScrollView, std::string(), position, skin().scrollView);
    e.scrollPosition = scrollPosition;
    e.viewRect = viewRect;
    ++State().depth;
    return scrollPosition;
}
void GUI::EndScrollView() {
    Close(GUIElementKind::EndScrollView);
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

std::vector<EventType> GUI::TakeFrameEvents() {
    auto events = std::move(Raw().queuedEvents);
    Raw().queuedEvents.clear();
    events.push_back(EventType::Repaint);
    return events;
}

void GUI::BeginPass(EventType type) {
    auto& s = Raw();
    s.eventType = type;
    // Every pass starts a new record, so a pass that draws nothing leaves none.
    s.frame = Time::frameCount();
    s.elements.clear();
    s.depth = 0;
    s.nextControlName.clear();
}

}  // namespace engine
