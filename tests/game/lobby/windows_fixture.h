// The connection windows and periphery views on a real UI manager: the UI packages installed and
// bound, a recording channel, and helpers to start a view controller as the module manager
// would, to tap a bound button and to step the game clock.
#pragma once

#include <any>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ui/ui_object.h"
#include "framework/ui/base_ctrl.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/module_mgr.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/recording_channel.h"

namespace pelorim::test {

class WindowsTest : public FrameworkTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Constructs and initialises the module; it is disposed at the end of the test.
    template <class T>
    std::shared_ptr<T> Start() {
        auto module = std::make_shared<T>();
        module->SetModuleName(T::Name);
        if constexpr (std::is_base_of_v<BaseUICtrl, T>) {
            ModuleMgr::Instance()->AddUICtrl(T::Name, module);
        } else {
            ModuleMgr::Instance()->AddCtrl(T::Name, module);
        }
        module->Construct();
        module->Init();
        modules_.push_back(module);
        return module;
    }
    // Registers the model under its name and initialises it.
    template <class T>
    std::shared_ptr<T> StartModel() {
        auto model = std::make_shared<T>();
        ModuleMgr::Instance()->AddModel(T::Name, model);
        model->Construct();
        model->Init();
        return model;
    }
    // A full tap on a bound object, then one frame.
    void Tap(engine::ui::UiObject* target);
    void StepSeconds(float seconds, float dt = 0.05f);
    // From now on, every dispatch of these ids is recorded (with its argument).
    void WatchUI(std::initializer_list<uint32_t> ids);
    void WatchCtrl(std::initializer_list<uint32_t> ids);
    size_t UICount(uint32_t id) const;
    size_t CtrlCount(uint32_t id) const;

    std::shared_ptr<RecordingChannel> channel_;
    std::vector<std::pair<uint32_t, std::any>> ui_;
    std::vector<std::pair<uint32_t, std::any>> ctrl_;

  private:
    std::vector<std::shared_ptr<BaseCtrl>> modules_;
};

}  // namespace pelorim::test
