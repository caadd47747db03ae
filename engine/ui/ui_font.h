// Fonts and translated strings of the UI toolkit stand-in. A font is known by name in the font
// registry (one font may be registered under several names); text fields name their font. The
// string source replaces the texts of package components by key, as a translation would.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/asset_types.h"

namespace engine::ui {

class UiBaseFont {
  public:
    explicit UiBaseFont(std::string name) : name(std::move(name)) {}
    virtual ~UiBaseFont() = default;
    std::string name;
};

// A font made from a font asset of the engine.
class UiDynamicFont : public UiBaseFont {
  public:
    UiDynamicFont(std::string name, std::shared_ptr<engine::Font> nativeFont)
        : UiBaseFont(std::move(name)), nativeFont(std::move(nativeFont)) {}
    std::shared_ptr<engine::Font> nativeFont;
};

class UiFontRegistry {
  public:
    // Registers the font under `alias`, or under its own name when the alias is empty; a later
    // font under a taken name replaces the earlier one.
    static void RegisterFont(std::shared_ptr<UiBaseFont> font, const std::string& alias = {});
    static std::shared_ptr<UiBaseFont> GetFont(const std::string& name);
    static int fontCount();
};

// The string source: "<string name=\"key\">text</string>" lines of the toolkit's XML.
class UiStringSource {
  public:
    // Replaces the strings; returns how many were read.
    static int SetXml(const std::string& xml);
    static bool HasStrings();
    // The translated text of the key, or `fallback` when there is none.
    static std::string Get(const std::string& key, const std::string& fallback = {});
    static void Clear();
};

}  // namespace engine::ui
