// A UI manager stand-in for the view bases' tests: it runs the view steps in the UI manager's
// order, records every request, and plays open and close animations only when the test says
// they have finished (FinishAnimations).
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/base_ui.h"
#include "framework/ui/iui_mgr.h"

namespace pelorim::test {

class RecordingUIMgr : public IUIMgr {
  public:
    RecordingUIMgr() { IUIMgr::SetCurrent(this); }
    ~RecordingUIMgr() override {
        if (IUIMgr::Current() == this) IUIMgr::SetCurrent(nullptr);
    }
    RecordingUIMgr(const RecordingUIMgr&) = delete;
    RecordingUIMgr& operator=(const RecordingUIMgr&) = delete;

    void Internal_OpenUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    void Internal_OpenUISequence(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    void Internal_CloseUI(const std::shared_ptr<BaseUI>& view, bool immediately) override;
    void Internal_HideUI(const std::shared_ptr<BaseUI>& view) override;
    void Internal_DisplayUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    std::shared_ptr<SubUIRecord> OpenSubUI(const std::shared_ptr<BaseUI>& view,
                                           const std::string& subUIName,
                                           const std::string& packageName,
                                           const std::string& assetName) override;
    void CloseSubUI(const std::shared_ptr<BaseUI>& view,
                    const std::shared_ptr<SubUIRecord>& record) override;
    void CloseAllSubUI(const std::shared_ptr<BaseUI>& view) override;

    // Ends every open and close animation that is playing.
    void FinishAnimations();
    bool IsOpen(const BaseUI* view) const;

    bool started = true;
    bool animationsEnabled = true;
    std::vector<std::string> requests;  // "Open LoadingUI", "Close LoadingUI", ...

  private:
    void FinishClose(const std::shared_ptr<BaseUI>& view);

    std::vector<std::shared_ptr<BaseUI>> open_;
    std::vector<std::shared_ptr<BaseUI>> opening_, closing_;
    uint32_t serial_ = 0;
};

}  // namespace pelorim::test
