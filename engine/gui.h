// The immediate-mode GUI: components draw labels and buttons from their OnGUI hook, once a frame.
// Nothing is drawn on a screen; the texts of the current frame are recorded, and a host or test
// presses a button by its text: the next time a button with that text is drawn, it answers true.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct GUI {
    static void Label(const std::string& text);
    // True once for each scripted press of a button with this text.
    static bool Button(const std::string& text);

    // Presses the button with this text the next time it is drawn.
    static void PressButton(const std::string& text);
    // Labels and buttons drawn in the last GUI pass, in order.
    static std::vector<std::string> drawnLabels();
    static std::vector<std::string> drawnButtons();
};

}  // namespace engine
