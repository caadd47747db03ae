// Phone verification: the player proves a mobile number with a code the game server sends to it.
// Three dialogs of the package "CS612_amazon_sns", each with its view controller: the number
// dialog (`GetVerifyCodeUI`), the country picker (`CountryListDialogUI`, one `CountryListItem` per
// row) and the code dialog (`VerifyCodeUI`). A verified number goes to the account controller on
// the phone-verified channel id, the same one the native side reports its own verification on.
//
// A reply counts as success when its "err" is empty (absent or ""), whatever the sender put
// there; a non-empty "err" is shown as a toast. The number is personal: logs show only its last
// three characters. The terms and privacy buttons open their configured addresses only when they
// are http or https. Main thread only.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/subscription.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_item.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

namespace sns_ui = CS612_amazon_sns;

struct CountryPhoneInfo {
    std::string dialCode;     // the calling code without "+"
    std::string shortName;    // ISO 3166-1 two-letter code, upper case
    std::string countryName;  // English name
};
using CountryPhonePtr = std::shared_ptr<const CountryPhoneInfo>;

// The number with everything but its last three characters starred, for log lines.
std::string MaskedPhoneNumber(std::string_view number);

// ---- the number dialog

class GetVerifyCodeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "GetVerifyCodeUI";
    static constexpr const char* FirstCountry = "CN";
    // The send pattern, checked after blanks and dashes are removed.
    static constexpr const char* NumberPattern = R"(^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s\./0-9]*$)";
    GetVerifyCodeUI() : BaseUI(ViewName) {}
    sns_ui::com_get_verify_code* View() const { return view_; }

    // Empties the input, shows the country's flag and "+" + its dial code, and selects it.
    void SetCountry(const CountryPhonePtr& country);
    // On every change of the input: recognises the country of the typed prefix and, while typing
    // forward, puts the country's separators in.
    void FormatPhoneInput();
    // Sends the input, without blanks and dashes, when it looks like a phone number.
    void SubmitPhone();
    void OnRefresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    void ShowFlag(const CountryPhoneInfo& country);
    void InsertSeparator(std::string& text) const;
    sns_ui::com_get_verify_code* view_ = nullptr;
    bool prefixMatched_ = false;
    size_t lastLength_ = 0;
};

class GetVerifyCodeUICtrl final : public SingleViewUICtrl<GetVerifyCodeUI> {
  public:
    static constexpr const char* Name = "GetVerifyCodeUICtrl";
    // Dial code, short name and name joined by ":", entries ended by "|", by short name.
    static const std::string_view CountryPhoneTable;

    GetVerifyCodeUICtrl();
    // A new list of the table's entries on every call.
    static std::vector<CountryPhonePtr> GetCountryPhoneList();
    // The first entry of that short name, or none.
    static CountryPhonePtr getCountryPhoneInfo(std::string_view shortName);
    // The country last picked or recognised; shared by the dialogs for the run.
    static CountryPhonePtr& selectedCountry();

    // Sends C2S_get_verify_code and waits behind the loading overlay.
    void RequestVerifyCode(const std::string& number);
    const std::string& PhoneNumber() const { return phoneNumber_; }

  protected:
    void AddListener() override;
    void AddNetListener() override;
    void RemoveNetListener() override { netSubs_.Clear(); }
    void OnOpenUI(const std::any& arg) override;

  private:
    void OnGetVerifyCode(const NetMessage& message);
    std::string phoneNumber_;
    SubscriptionList netSubs_;
};

// ---- the country picker

class CountryListItem final : public BaseUIItem<sns_ui::com_country_item, const CountryPhoneInfo> {
  public:
    void Init() override;
    void Dispose() override;
    void Refresh() override;
};

class CountryListDialogUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "CountryListDialogUI";
    static constexpr float RowHeight = 50;
    CountryListDialogUI() : BaseUI(ViewName) {}
    sns_ui::com_list_dialog* View() const { return view_; }
    const std::vector<CountryPhonePtr>& Countries() const { return countries_; }
    CountryListItem* ItemOf(engine::ui::UiObject* entry) const;
    void RenderItem(int index, engine::ui::UiObject* entry);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void OnClose() override;
    void ReleaseRefs() override;

  private:
    void DisposeItems();
    sns_ui::com_list_dialog* view_ = nullptr;
    std::vector<CountryPhonePtr> countries_;
    std::map<engine::ui::UiObject*, std::unique_ptr<CountryListItem>> items_;
};

class CountryListDialogUICtrl final : public SingleViewUICtrl<CountryListDialogUI> {
  public:
    static constexpr const char* Name = "CountryListDialogUICtrl";
    CountryListDialogUICtrl();
};

// ---- the code dialog

class VerifyCodeUI final : public BaseUI {
  public:
    static constexpr const char* ViewName = "VerifyCodeUI";
    VerifyCodeUI() : BaseUI(ViewName) {}
    sns_ui::com_verify_code_2* View() const { return view_; }
    const std::string& PhoneNumber() const { return phoneNumber_; }
    void Submit();
    void OnRefresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    sns_ui::com_verify_code_2* view_ = nullptr;
    std::string phoneNumber_;
};

class VerifyCodeUICtrl final : public SingleViewUICtrl<VerifyCodeUI> {
  public:
    static constexpr const char* Name = "VerifyCodeUICtrl";
    VerifyCodeUICtrl();
    // Sends C2S_verify_code and waits behind the loading overlay.
    void SendCode(const std::string& number, const std::string& code);
    const std::string& PhoneNumber() const { return phoneNumber_; }

  protected:
    void AddNetListener() override;
    void RemoveNetListener() override { netSubs_.Clear(); }

  private:
    void OnS2CVerifyCode(const NetMessage& message);
    std::string phoneNumber_;
    SubscriptionList netSubs_;
};

}  // namespace pelorim
