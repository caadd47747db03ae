#include "engine/gui.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {
// The texts of the pass under way and of the last finished one. A pass starts with the first
// draw of a frame.
struct GuiState {
    int64_t frame = -1;
    std::vector<std::string> labels, buttons;
    std::vector<std::string> pendingPresses;
};

GuiState& State() {
    auto& s = Engine::Get().Service<GuiState>();
    int64_t now = Time::frameCount();
    if (s.frame != now) {
        s.frame = now;
        s.labels.clear();
        s.buttons.clear();
    }
    return s;
}
}  // namespace

void GUI::Label(const std::string& text) {
    State().labels.push_back(text);
}

bool GUI::Button(const std::string& text) {
    auto& s = State();
    s.buttons.push_back(text);
    auto it = std::find(s.pendingPresses.begin(), s.pendingPresses.end(), text);
    if (it == s.pendingPresses.end()) return false;
    s.pendingPresses.erase(it);
    return true;
}

void GUI::PressButton(const std::string& text) {
    Engine::Get().Service<GuiState>().pendingPresses.push_back(text);
}

std::vector<std::string> GUI::drawnLabels() {
    return Engine::Get().Service<GuiState>().labels;
}
std::vector<std::string> GUI::drawnButtons() {
    return Engine::Get().Service<GuiState>().buttons;
}

}  // namespace engine
