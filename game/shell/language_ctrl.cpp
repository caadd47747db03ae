/*
 * Chooses the text language when the local configuration has been parsed, then answers text
 * lookups from the Language table. A lookup tries the current language's column, then the default
 * language's, and the Get methods turn a miss into the key or the caller's fallback.
 */
#include "game/shell/language_ctrl.h"

#include <algorithm>
#include <any>

#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/language_util.h"
#include "framework/core/msg_ids.gen.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

struct LanguageSlot {
    LanguageCtrl* instance = nullptr;
};

bool IsBlank(const std::string& text) {
    // An empty text counts as blank, because all_of is true for an empty range. The unsigned char
    // parameter matters: isspace is undefined for negative values, which bytes of UTF-8 text can
    // be where char is signed.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

LanguageCtrl* LanguageCtrl::Instance() {
    return PerEngine<LanguageSlot>().instance;
}

bool LanguageCtrl::IsMultiLanguage() {
    return AppConst().IsMultiLanguage;
}

void LanguageCtrl::OnInit() {
    PerEngine<LanguageSlot>().instance = this;
}

void LanguageCtrl::OnDispose() {
    if (PerEngine<LanguageSlot>().instance == this) PerEngine<LanguageSlot>().instance = nullptr;
}

void LanguageCtrl::AddListener() {
    Subscriptions() += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::LocalConfigParsed,
        Listener<std::any>(this, [this](const std::any&) { OnLocalConfigParsed(); }));
}

void LanguageCtrl::OnLocalConfigParsed() {
    if (!IsMultiLanguage()) {
        currentLanguage_ = AppConst().CurLanguage;
        return;
    }
    // The list is reset before the columns are checked, so a table without columns leaves it
    // present but empty and the current language unchanged.
    languageList_.emplace();
    const std::vector<std::string>& columns = LanguageVOModel::Instance()->GetFieldKeys();
    if (columns.empty()) return;
    // Columns "id", "key", "keyDesc", "en", "fr" leave "en" and "fr", in table order.
    for (const std::string& column : columns)
        if (std::find(excludedColumns_.begin(), excludedColumns_.end(), column) ==
            excludedColumns_.end())
            languageList_->push_back(column);
    currentLanguage_ = LanguageUtil::GetLanguage(*languageList_);
}

std::string LanguageCtrl::Lookup(const std::string& key, const std::string& column) {
    std::string text = LanguageVOModel::Instance()->GetStringByFieldKey(key, column);
    return IsBlank(text) ? std::string() : text;
}

std::optional<std::string> LanguageCtrl::Find(const std::string& key) const {
    std::string text = Lookup(key, currentLanguage_);
    if (text.empty()) text = Lookup(key, AppConst().DefaultLanguage);
    if (text.empty()) return std::nullopt;
    return text;
}

std::string LanguageCtrl::Get(const std::string& key) const {
    // Looks the key up even with the multi-language switch off, unlike the overload with a
    // fallback.
    return Find(key).value_or(key);
}

std::string LanguageCtrl::Get(const std::string& key, const std::string& fallback) const {
    if (!IsMultiLanguage()) return fallback;
    return Find(key).value_or(fallback);
}

}  // namespace pelorim
