// The choose-item pop-up: at a prop marker of the reward bar the top bar opens it; it shows the
// three props and grants one of each at once, or two of each after a rewarded video, with a tip
// per prop, then closes; the close lets the reward rules go on. Main thread only.
#pragma once

#include <map>
#include <memory>

#include "engine/renderer.h"
#include "game/board/board_types.h"
#include "game/board_ui/board_ui_common.h"
#include "game/ui/bindings/ui_bindings.h"

namespace pelorim {

class PropModel;

class ChooseItemCtrl final : public InstanceCtrl<ChooseItemCtrl> {};

class ChooseItemModel final : public BaseModel {
  public:
    static constexpr const char* Name = "ChooseItemModel";
    // The picture "Atlas/dice/" + the face's name + "_2x", loaded once per face.
    std::shared_ptr<const engine::Sprite> GetDiceTexture(DiceType face);

  protected:
    void OnInit() override {}
    void OnDispose() override {}

  private:
    std::map<DiceType, std::shared_ptr<const engine::Sprite>> textures_;
};

class ChooseItemUI final : public BaseUI {
  public:
    ChooseItemUI() : BaseUI("ChooseItemUI") {}
    G006_chooseItem::com_chooseItem* View() const { return view_; }
    // n of each prop (Universal, Skip, Bomb, in that order), a tip per prop, one inventory save.
    void Grant(int32_t n);

  protected:
    void OnConfig(UIConfig& config) override;
    void OnInit() override;
    void OnBindView() override;
    void OnOpen(const std::any& arg) override;
    void ReleaseRefs() override;

  private:
    G006_chooseItem::com_chooseItem* view_ = nullptr;
    ChooseItemModel* model_ = nullptr;
    PropModel* propModel_ = nullptr;
};

class ChooseItemUICtrl final : public SingleViewUICtrl<ChooseItemUI> {
  public:
    ChooseItemUICtrl();

  protected:
    void BeforeCreate() override;
};

}  // namespace pelorim
