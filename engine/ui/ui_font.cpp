/*
 * Keeps fonts and translated strings in maps owned by the UiRuntime instance, so the static
 * functions here hold no registry state of their own.
 */
#include "engine/ui/ui_font.h"

#include <regex>

#include "engine/ui/ui_runtime.h"

namespace engine::ui {

void UiFontRegistry::RegisterFont(std::shared_ptr<UiBaseFont> font, const std::string& alias) {
    if (!font) return;
    // The key is built before `font` is moved into the map.
    std::string key = alias.empty() ? font->name : alias;
    UiRuntime::Get().fonts[key] = std::move(font);
}

std::shared_ptr<UiBaseFont> UiFontRegistry::GetFont(const std::string& name) {
    auto& fonts = UiRuntime::Get().fonts;
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second;
}

int UiFontRegistry::fontCount() {
    return static_cast<int>(UiRuntime::Get().fonts.size());
}

int UiStringSource::SetXml(const std::string& xml) {
    auto& strings = UiRuntime::Get().strings;
    strings.clear();
    // The lazy body stops at the first closing tag and may span lines. Text is stored as written,
    // without decoding entities.
    static const std::regex entry(R"re(<string\s+name\s*=\s*"([^"]*)"\s*>([\s\S]*?)</string>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), entry);
         it != std::sregex_iterator(); ++it)
        strings[(*it)[1].str()] = (*it)[2].str();
    // A repeated key keeps its last text and counts once.
    return static_cast<int>(strings.size());
}

bool UiStringSource::HasStrings() {
    return !UiRuntime::Get().strings.empty();
}

std::string UiStringSource::Get(const std::string& key, const std::string& fallback) {
    auto& strings = UiRuntime::Get().strings;
    auto it = strings.find(key);
    return it == strings.end() ? fallback : it->second;
}

void UiStringSource::Clear() {
    UiRuntime::Get().strings.clear();
}

}  // namespace engine::ui
