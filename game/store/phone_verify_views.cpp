// The three dialogs of phone verification and the country picker's row.
#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

#include "engine/application.h"
#include "engine/keyboard.h"
#include "framework/core/dispatchers.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/session_common_icon_url.h"
#include "game/store/phone_verify.h"

namespace pelorim {

namespace {

constexpr const char* kPackage = "CS612_amazon_sns";

// Moves the two ends of the view inwards and makes one copy at the end. Text made of blanks alone
// comes back empty.
std::string Trimmed(std::string_view text) {
    // The unsigned char matters: isspace has undefined behaviour for negative values, which the
    // bytes of non-ASCII text can be where char is signed.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// chars is a set, not a sequence: " -" removes blanks and dashes wherever they stand, so "+86
// 138-00" becomes "+8613800". The text is taken by value, so the caller's string is unchanged.
std::string Without(std::string text, std::string_view chars) {
    std::erase_if(text, [chars](char c) { return chars.find(c) != std::string_view::npos; });
    return text;
}

// The icon key is the short name in lower case, "CN" becoming "cn". An unknown icon gives an empty
// address instead of an error.
std::string FlagUrl(const CountryPhoneInfo& country) {
    std::string name = country.shortName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return CommonIconUrl::Instance()->GetIconUrl(name).value_or(std::string());
}

// The configured page, opened only when it is a web address: the value comes from downloaded
// configuration and must not start anything else on the device.
void OpenConfiguredPage(const std::string& address) {
    if (!BaseChannel::IsWebAddress(address)) {
        // The refused address itself is left out of the log.
        LogUtil::LogWarning("[PhoneVerify]page refused: not an http or https address");
        return;
    }
    engine::Application::OpenURL(address);
}

// The addresses are read inside the handlers, at the click. A value that changes after the dialog
// was bound is therefore the one that is opened.
void BindPageButtons(engine::ui::UiObject* terms, engine::ui::UiObject* privacy) {
    SetClick(terms, [] { OpenConfiguredPage(AppCommonVOStatic::Instance()->ServiceAgreement); });
    SetClick(privacy, [] { OpenConfiguredPage(AppCommonVOStatic::Instance()->PrivacyPolicyLink); });
}

// Sets what the three dialogs have in common; each OnConfig adds its own flags afterwards.
void ConfigureDialog(UIConfig& config, const char* component, UILayer layer) {
    config.PackageName = kPackage;
    config.AssetName = component;
    config.Layer = layer;
}

// A separator of a dial code: inserted at `at` once the whole input is `length` long.
struct Separator {
    const char* dialCode;
    // Counts the whole text, including "+" and the separators put in earlier, so the rows of one
    // dial code build on each other.
    size_t length;
    size_t at;
    char mark;
};

// For 86, "+861" has length 4 and gets a blank at 3: "+86 1". Later "+86 1380" has length 8 and
// becomes "+86 138 0", and "+86 138 00138" has length 13 and becomes "+86 138 0013 8". Changing
// one row shifts the lengths that the later rows of the same code must use.
constexpr Separator kSeparators[] = {
    {"86", 4, 3, ' '},   {"86", 8, 7, ' '},  {"86", 13, 12, ' '}, {"1", 3, 2, ' '},
    {"1", 7, 6, '-'},    {"1", 11, 10, '-'}, {"62", 4, 3, ' '},   {"62", 8, 7, '-'},
    {"62", 12, 11, '-'}, {"55", 4, 3, ' '},  {"55", 7, 6, ' '},   {"55", 12, 11, '-'},
};

}  // namespace

// ---- GetVerifyCodeUI

void GetVerifyCodeUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_get_verify_code", UILayer::Highest);
    // Set in the two dialogs that override OnRefresh; the picker does neither.
    config.IsUpdate = true;
}

void GetVerifyCodeUI::OnBindView() {
    // A root of another type leaves view_ null. The other methods test for that and do without the
    // view.
    view_ = dynamic_cast<sns_ui::com_get_verify_code*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child2,
             [] { UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenCountryListDialogUI); });
    if (engine::ui::UiTextInput* input = view_->m_child4)
        input->onChanged.Set([this](engine::ui::EventContext&) { FormatPhoneInput(); });
    SetClick(view_->m_child6, [this] { SubmitPhone(); });
    BindPageButtons(view_->m_child8, view_->m_child10);
}

void GetVerifyCodeUI::OnOpenBefore(const std::any&) {
    // Each opening starts again from FirstCountry: the input shows "+86", and the shared selection
    // is overwritten too, whatever was picked before.
    SetCountry(GetVerifyCodeUICtrl::getCountryPhoneInfo(FirstCountry));
    if (!view_ || !view_->m_child4) return;
    view_->m_child4->RequestFocus();
    // Places the caret again after the focus request, so typing goes on behind the dial code.
    view_->m_child4->set_caretPosition(static_cast<int>(view_->m_child4->text.size()));
}

void GetVerifyCodeUI::OnRefresh() {
    // The key counts as held for as long as it is down, so the IsClose test keeps a long press
    // from asking again once the dialog is closed.
    if (engine::Keyboard::IsHeld(engine::HeldKey::Escape) && !IsClose()) RequestClose();
}

void GetVerifyCodeUI::ShowFlag(const CountryPhoneInfo& country) {
    if (view_ && view_->m_child2) view_->m_child2->set_url(FlagUrl(country));
}

void GetVerifyCodeUI::SetCountry(const CountryPhonePtr& country) {
    if (!country) return;
    // The selection is stored before the view is tested, so it changes even when there is no input
    // to fill.
    GetVerifyCodeUICtrl::selectedCountry() = country;
    prefixMatched_ = true;
    ShowFlag(*country);
    if (!view_ || !view_->m_child4) return;
    engine::ui::UiTextInput* input = view_->m_child4;
    input->text = "+" + country->dialCode;
    input->set_caretPosition(static_cast<int>(input->text.size()));
    // Typing on from the new prefix counts from its length, not from the number shown before.
    lastLength_ = input->text.size();
}

// Works in three steps: find the country from the digits, add at most one separator, then write
// the text back and remember its length for the next change.
void GetVerifyCodeUI::FormatPhoneInput() {
    if (!view_ || !view_->m_child4) return;
    engine::ui::UiTextInput* input = view_->m_child4;
    // "+86 1" becomes "86 1": the dial code must stand at the very start for the comparison below.
    const std::string digits = Trimmed(Without(input->text, "+"));
    prefixMatched_ = false;
    if (!digits.empty()) {
        // The first match in table order wins. Countries sharing a code resolve to the earliest
        // row, so 44 selects GB ahead of GG, IM and JE. With no match the former selection stays,
        // but prefixMatched_ remains false and no separator is added.
        for (const CountryPhonePtr& country : GetVerifyCodeUICtrl::GetCountryPhoneList()) {
            bool match = false;
            // The dial codes in the table have one to three digits. A match needs the first n
            // characters to equal the whole code: for "8613", n = 1 compares "8" and n = 2 finds
            // "86".
            for (size_t n = 1; n <= 3 && n <= digits.size() && !match; ++n)
                match = digits.compare(0, n, country->dialCode) == 0;
            if (!match) continue;
            GetVerifyCodeUICtrl::selectedCountry() = country;
            ShowFlag(*country);
            prefixMatched_ = true;
            break;
        }
    }
    std::string text = input->text;
    const bool deleting = engine::Keyboard::IsHeld(engine::HeldKey::Delete);
    // The text must have grown. Deleting from "+86 1" leaves "+86 ", whose length 4 is in the
    // separator table; without this test a second blank would be put in and the user could not
    // delete past it.
    if (text.size() > lastLength_ && prefixMatched_ && !deleting &&
        GetVerifyCodeUICtrl::selectedCountry())
        InsertSeparator(text);
    input->text = std::move(text);
    input->set_caretPosition(static_cast<int>(input->text.size()));
    // Taken after the insertion, so the added mark is part of the length the next change is
    // measured against.
    lastLength_ = input->text.size();
}

// The caller must have checked that a country is selected, as the pointer is followed without a
// test. Text whose length is not listed for the code, such as a long pasted number, stays as it
// is.
void GetVerifyCodeUI::InsertSeparator(std::string& text) const {
    const std::string& dialCode = GetVerifyCodeUICtrl::selectedCountry()->dialCode;
    for (const Separator& separator : kSeparators) {
        if (dialCode != separator.dialCode || text.size() != separator.length) continue;
        text.insert(separator.at, 1, separator.mark);
        return;
    }
}

void GetVerifyCodeUI::SubmitPhone() {
    if (!view_ || !view_->m_child4) return;
    // The "+" is kept and is sent with the number.
    const std::string number = Trimmed(Without(view_->m_child4->text, " -"));
    static const std::regex pattern(NumberPattern);
    // regex_match tests the whole text. At least one digit is required, so an empty input or a
    // lone "+" ends here with no message, as does text with letters.
    if (!std::regex_match(number, pattern)) return;
    if (auto* ctrl = dynamic_cast<GetVerifyCodeUICtrl*>(Ctrl())) ctrl->RequestVerifyCode(number);
}

void GetVerifyCodeUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- CountryListItem

void CountryListItem::Init() {
    // The handler asks for Data() at the click and not now, because RenderItem gives the same item
    // other countries as the list reuses its rows.
    SetClick(Component(), [this] {
        const auto& country = Data();
        if (!country) return;
        UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
        // The choice goes out before the close message, since closing the picker disposes and
        // frees the items, this one included. Nothing after the close may touch the item.
        ui->Dispatch(UICtrlMsg::CountrySelected, std::any(CountryPhonePtr(country)));
        ui->Dispatch(UICtrlMsg::CloseCountryListDialogUI);
    });
    BaseUIItem::Init();
}

void CountryListItem::Dispose() {
    // The list's row may outlive the item.
    if (auto* com = Component()) com->onClick.Clear();
    BaseUIItem::Dispose();
}

void CountryListItem::Refresh() {
    const auto& country = Data();
    if (!country || !View()) return;
    // The row reads, for example, "China(+86)".
    if (View()->m_child1)
        View()->m_child1->text = country->countryName + "(+" + country->dialCode + ")";
    if (View()->m_child0) View()->m_child0->set_url(FlagUrl(*country));
}

// ---- CountryListDialogUI

void CountryListDialogUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_list_dialog", UILayer::Top);
    config.IsModal = true;
    config.IsClickMaskClose = true;
}

void CountryListDialogUI::OnBindView() {
    view_ = dynamic_cast<sns_ui::com_list_dialog*>(RootComponent());
}

void CountryListDialogUI::OnOpen(const std::any&) {
    // Must be filled before the row count is set, because RenderItem ignores an index outside
    // countries_.
    countries_ = GetVerifyCodeUICtrl::GetCountryPhoneList();
    engine::ui::UiList* list = view_ ? view_->m_child1 : nullptr;
    if (!list) return;
    list->SetVirtual();
    list->itemRenderer = [this](int index, engine::ui::UiObject* entry) {
        RenderItem(index, entry);
    };
    list->set_numItems(static_cast<int>(countries_.size()));
    const CountryPhonePtr& selected = GetVerifyCodeUICtrl::selectedCountry();
    if (!selected) return;
    // Compares dial codes and not short names, so the list scrolls to the first row with the code.
    // For code 1 that is row 3, Antigua, at 3 * 50 = 150.
    auto first = std::find_if(countries_.begin(), countries_.end(), [&](const CountryPhonePtr& c) {
        return c->dialCode == selected->dialCode;
    });
    if (first != countries_.end())
        list->SetScrollPosY(RowHeight * static_cast<float>(first - countries_.begin()));
}

// Keeps one item for each row object and gives it new data when the list shows that object for
// another index.
void CountryListDialogUI::RenderItem(int index, engine::ui::UiObject* entry) {
    if (!entry || index < 0 || index >= static_cast<int>(countries_.size())) return;
    auto& item = items_[entry];
    if (!item) {
        try {
            item = CountryListItem::Make<CountryListItem>(this, entry->shared_from_this());
        } catch (const std::bad_cast&) {
            LogUtil::LogError("[CountryListDialogUI]list entry is not a country row");
            // The lookup above has already stored a null item under this key. It must go, because
            // DisposeItems calls Dispose through each stored pointer.
            items_.erase(entry);
            return;
        }
    }
    item->SetIndex(index);
    item->SetData(std::any(countries_[static_cast<size_t>(index)]));
}

CountryListItem* CountryListDialogUI::ItemOf(engine::ui::UiObject* entry) const {
    // Uses find, since operator[] would add a null item for an unknown row.
    auto it = items_.find(entry);
    return it == items_.end() ? nullptr : it->second.get();
}

// Runs from both OnClose and ReleaseRefs; the second call finds the map empty. Dispose comes
// before clear because the rows' click handlers hold a pointer to the item.
void CountryListDialogUI::DisposeItems() {
    for (auto& [entry, item] : items_) item->Dispose();
    items_.clear();
}

void CountryListDialogUI::OnClose() {
    DisposeItems();
}

void CountryListDialogUI::ReleaseRefs() {
    DisposeItems();
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

// ---- VerifyCodeUI

void VerifyCodeUI::OnConfig(UIConfig& config) {
    ConfigureDialog(config, "com_verify_code_2", UILayer::Highest);
    config.IsUpdate = true;
}

void VerifyCodeUI::OnBindView() {
    view_ = dynamic_cast<sns_ui::com_verify_code_2*>(RootComponent());
    if (!view_) return;
    SetClick(view_->m_child4, [this] { Submit(); });
    BindPageButtons(view_->m_child6, view_->m_child8);
}

void VerifyCodeUI::OnOpenBefore(const std::any& arg) {
    const auto* number = std::any_cast<std::string>(&arg);
    // A payload that is not a std::string leaves the number empty rather than keeping the one from
    // the former opening.
    phoneNumber_ = number ? *number : std::string();
    if (!view_) return;
    if (view_->m_child1)
        view_->m_child1->text =
            "Enter the code that was sent to [color=#33ffff]\n" + phoneNumber_ + "[/color]";
    if (view_->m_child3) view_->m_child3->RequestFocus();
}

void VerifyCodeUI::OnRefresh() {
    if (engine::Keyboard::IsHeld(engine::HeldKey::Escape) && !IsClose()) RequestClose();
}

void VerifyCodeUI::Submit() {
    // The code is trimmed but not tested, so an empty one is sent as well.
    const std::string code = view_ && view_->m_child3 ? Trimmed(view_->m_child3->text) : "";
    if (auto* ctrl = dynamic_cast<VerifyCodeUICtrl*>(Ctrl())) ctrl->SendCode(phoneNumber_, code);
}

void VerifyCodeUI::ReleaseRefs() {
    view_ = nullptr;
    BaseUI::ReleaseRefs();
}

}  // namespace pelorim
