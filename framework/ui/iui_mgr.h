// What the view bases ask of the UI manager. The UI manager implements it and makes itself
// current while it lives; views take the current one when they fetch their references.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "framework/ui/ui_config.h"

namespace pelorim {

class BaseUI;

class IUIMgr {
  public:
    virtual ~IUIMgr() = default;

    virtual void Internal_OpenUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) = 0;
    virtual void Internal_OpenUISequence(const std::shared_ptr<BaseUI>& view,
                                         const std::any& arg) = 0;
    virtual void Internal_CloseUI(const std::shared_ptr<BaseUI>& view, bool immediately) = 0;
    virtual void Internal_HideUI(const std::shared_ptr<BaseUI>& view) = 0;
    virtual void Internal_DisplayUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) = 0;
    virtual std::shared_ptr<SubUIRecord> OpenSubUI(const std::shared_ptr<BaseUI>& view,
                                                   const std::string& subUIName,
                                                   const std::string& packageName,
                                                   const std::string& assetName) = 0;
    virtual void CloseSubUI(const std::shared_ptr<BaseUI>& view,
                            const std::shared_ptr<SubUIRecord>& record) = 0;
    virtual void CloseAllSubUI(const std::shared_ptr<BaseUI>& view) = 0;

    // The UI manager in use (null: none yet).
    static IUIMgr* Current();
    static void SetCurrent(IUIMgr* mgr);
};

}  // namespace pelorim
