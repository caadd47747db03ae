// LanguageCtrl: picks the text language once the local configuration tables are parsed and looks
// texts up by key in the Language table. With the multi-language switch off (as shipped) the
// language is the fixed one and `Get(key, fallback)` answers the fallback without a lookup.
// A lookup never fails: a blank text falls back to the default language's, then to the key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LanguageCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "LanguageCtrl";

    // The registered controller between its Init and its Dispose; null otherwise.
    static LanguageCtrl* Instance();

    std::string Get(const std::string& key) const;
    std::string Get(const std::string& key, const std::string& fallback) const;
    static bool IsMultiLanguage();

    // Built only with the multi-language switch on.
    const std::optional<std::vector<std::string>>& LanguageList() const { return languageList_; }
    void SetLanguageList(std::vector<std::string> list) { languageList_ = std::move(list); }
    const std::string& CurrentLanguage() const { return currentLanguage_; }
    void SetCurrentLanguage(std::string language) { currentLanguage_ = std::move(language); }

    void OnLocalConfigParsed();

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    // The row's text in the column; "" when blank or missing.
    static std::string Lookup(const std::string& key, const std::string& column);
    // The two lookups; nullopt when both are blank.
    std::optional<std::string> Find(const std::string& key) const;

    const std::vector<std::string> excludedColumns_{"id", "key", "keyDesc"};
    std::optional<std::vector<std::string>> languageList_;
    std::string currentLanguage_;
};

}  // namespace pelorim
