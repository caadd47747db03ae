// Rate-us and feedback: three small modal views of the "CS602_rateUs" package. The rate-us view
// offers five stars; the fifth leads to the full-rate view (the game's store page), any other to
// the feedback view (the native feedback form). Each has its view controller, opened and closed on
// two UICtrlMsg ids under its feature switch. The rate-us open id is not acted on: the reward
// receipt dialog sends it, and the game does not show the rating at that point; the view, its
// rating logic and both follow-up views are complete and reached through RateUsUICtrl::ShowView.
// Main thread only.
#pragma once

#include <any>
#include <map>
#include <memory>

#include "engine/ui/ui_object.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/base_ui_ctrl.h"

namespace pelorim {

namespace CS602_rateUs {
class btn_star;
class com_rateUs;
class com_fullRate;
class com_feedBack;
}  // namespace CS602_rateUs

// One star of the rate-us list: its index (0 to 4, -1 when cleared) and its lit look (page 1 of
// the star's controller; page 0 dim).
class RateStarItem {
  public:
    explicit RateStarItem(CS602_rateUs::btn_star* star) : star_(star) {}
    int index = -1;
    void SetLit(bool on);
    CS602_rateUs::btn_star* Star() const { return star_; }

  private:
    CS602_rateUs::btn_star* star_;
};

class RateUsUI final : public BaseUI {
  public:
    static constexpr const char* Name = "RateUsUI";
    static constexpr int kStarCount = 5;

    RateUsUI() : BaseUI(Name) {}

    // The list's item renderer.
    void CardItemRenderList(int index, engine::ui::UiObject* component);
    CS602_rateUs::com_rateUs* View() const { return view_; }
    // The star item of a list component, or null before the list rendered it.
    RateStarItem* ItemOf(engine::ui::UiObject* component) const;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;

  private:
    void OnStarClicked(RateStarItem* item);

    CS602_rateUs::com_rateUs* view_ = nullptr;
    std::map<engine::ui::UiObject*, std::unique_ptr<RateStarItem>> items_;
};

class FullRateUI final : public BaseUI {
  public:
    static constexpr const char* Name = "FullRateUI";
    FullRateUI() : BaseUI(Name) {}
    CS602_rateUs::com_fullRate* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;

  private:
    CS602_rateUs::com_fullRate* view_ = nullptr;
};

class FeedBackUI final : public BaseUI {
  public:
    static constexpr const char* Name = "FeedBackUI";
    FeedBackUI() : BaseUI(Name) {}
    CS602_rateUs::com_feedBack* View() const { return view_; }

  protected:
    void OnConfig(UIConfig& config) override;
    void OnBindView() override;
    void OnOpenBefore(const std::any& arg) override;

  private:
    CS602_rateUs::com_feedBack* view_ = nullptr;
};

// The shared shape of the three controllers: its view made at the open id when none exists, and
// closed and forgotten at the close id; Init and Dispose only under the controller's switch.
template <class View>
class RateViewCtrl : public BaseUICtrl {
  public:
    const std::shared_ptr<View>& ViewRef() const { return view_; }

    void Init() override {
        if (SwitchOn()) BaseUICtrl::Init();
    }
    void Dispose() override {
        if (SwitchOn()) BaseUICtrl::Dispose();
    }

  protected:
    virtual bool SwitchOn() const = 0;
    void OnInit() override {}
    void OnDispose() override { OnCloseUI({}); }
    void AddListener() override;
    void OnOpenUI(const std::any& arg) override { MakeAndOpen(arg); }
    void OnCloseUI(const std::any& arg) override;
    void MakeAndOpen(const std::any& arg);

    std::shared_ptr<View> view_;
};

class RateUsUICtrl final : public RateViewCtrl<RateUsUI> {
  public:
    static constexpr const char* Name = "RateUsUICtrl";
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    // The player chose the star of that index: the fifth leads to the store page, any other to
    // the feedback form; then the rate-us view closes.
    void OnRateChosen(int index);
    // Makes and opens the rate-us view (when none exists); the open id does not lead here.
    void ShowView(const std::any& arg = {}) { MakeAndOpen(arg); }

  protected:
    bool SwitchOn() const override;
    void OnOpenUI(const std::any&) override {}
};

class FullRateUICtrl final : public RateViewCtrl<FullRateUI> {
  public:
    static constexpr const char* Name = "FullRateUICtrl";
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    // Opens the store page of the game's own package.
    void RateApp();

  protected:
    bool SwitchOn() const override;
};

class FeedBackUICtrl final : public RateViewCtrl<FeedBackUI> {
  public:
    static constexpr const char* Name = "FeedBackUICtrl";
    uint32_t OpenMsgId() const override;
    uint32_t CloseMsgId() const override;

    // Opens the native feedback form, with no address given.
    void SendFeedback();

  protected:
    bool SwitchOn() const override;
};

}  // namespace pelorim
