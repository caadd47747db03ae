// The small asset kinds of the built-in resources that no other engine part defines: text assets,
// fonts, video clips and data assets. Each is a plain record; nothing is decoded or drawn.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// The text (or raw bytes) of a ".txt", ".json", ".bytes", ".xml" or ".csv" resource.
struct TextAsset {
    std::string name;
    std::string text;
    const std::string& bytes() const { return text; }
};

struct Font {
    std::string name;
    int size = 0;
};

struct VideoClip {
    std::string name;
    float length = 0;  // seconds
    int width = 0;
    int height = 0;
};

// A data asset: a named JSON object that the game reads as it likes.
struct DataAsset {
    std::string name;
    nlohmann::json data = nlohmann::json::object();
};

}  // namespace engine
