// The broadcast strip at the top of the screen: package "CS607_broadcast", component
// "com_broadcast", layer Highest, redrawn every frame. Its "com_broad" child holds the two text
// fields that scroll and the intro and outro transitions that slide the strip in and out.
// `BroadcastUIImpl` binds them. The scrolling itself is the controller's (BroadcastUICtrl): the
// view's per-frame hook only runs the controller's tickers.
#pragma once

#include <string>

#include "engine/ui/ui_widgets.h"
#include "framework/ui/base_ui.h"

namespace pelorim {

class BroadcastUICtrl;

class BroadcastUI : public BaseUI {
  public:
    static constexpr const char* Name = "BroadcastUI";
    // The strip's width and the texts' line.
    static constexpr float StripWidth = 640.0f;
    static constexpr float TextY = 61.0f;

    explicit BroadcastUI(BroadcastUICtrl* owner) : BaseUI(Name), owner_(owner) {}

    engine::ui::UiTextField* first = nullptr;
    engine::ui::UiTextField* second = nullptr;
    engine::ui::UiTransition* intro = nullptr;
    engine::ui::UiTransition* outro = nullptr;

    void PlayIntro();
    void PlayOutro();
    bool IsClosing() const;
    // Puts the text into the field and sizes the field to it. The toolkit stand-in measures no
    // glyphs: a character is half the font size wide.
    static void SetText(engine::ui::UiTextField& field, const std::string& text);

    void OnRefresh() override;

  protected:
    void OnConfig(UIConfig& config) override;
    void OnOpen(const std::any& arg) override;

  private:
    BroadcastUICtrl* owner_;
};

class BroadcastUIImpl final : public BroadcastUI {
  public:
    using BroadcastUI::BroadcastUI;

  protected:
    void OnBindView() override;
};

}  // namespace pelorim
