// The order history's screen and its rows.
#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/format.h"
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/ui/module_mgr.h"
#include "game/cashout/exchange_record.h"
#include "game/data/preferences_mgr.h"

namespace pelorim {

namespace {

ExchangeRecordModel* RecordModel() {
    return dynamic_cast<ExchangeRecordModel*>(
        ModuleMgr::Instance()->GetModel(ExchangeRecordModel::Name));
}

bool NewestFirst(const ExchangeRecord& a, const ExchangeRecord& b) {
    return a.exchangeTime > b.exchangeTime;
}

// The length of the first `count` characters of UTF-8 text (a character is never cut).
size_t PrefixBytes(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

}  // namespace

// ---- ExchangeRecordItem

void ExchangeRecordItem::Init() {
    model_ = RecordModel();
    loop_.Start(TimerName, [this] { Tick(); });
    BaseUIItem::Init();
}

void ExchangeRecordItem::Dispose() {
    loop_.Stop();
    model_ = nullptr;
    BaseUIItem::Dispose();
}

void ExchangeRecordItem::Tick() {
    // A list disposes the rows it drops; the item may outlive its row until the list's next
    // render, and draws nothing then.
    if (!View() || View()->isDisposed() || !Data() || !model_) return;
    model_->AdvanceStored(*Data());
    ShowStatus();
}

void ExchangeRecordItem::ShowStatus() {
    record_ui::com_cardStatus* view = View();
    if (!view->m_child3) return;
    view->m_child3->text = model_->GetStatusText(*Data());
    view->m_child3->color = model_->GetStatusColor(*Data());
}

void ExchangeRecordItem::Refresh() {
    record_ui::com_cardStatus* view = View();
    const std::shared_ptr<ExchangeRecord>& record = Data();
    if (!view || view->isDisposed() || !record || !model_) return;
    if (view->m_child2) view->m_child2->text = MaskEmail(record->email.value_or(""));
    if (view->m_child4) view->m_child4->text = "$ " + engine::Format("{0}", record->amount);
    model_->AdvanceStored(*record);
    ShowStatus();
    if (view->m_child1) view->m_child1->set_url(ExchangeRecordModel::GetIconUrl(*record));
}

std::string ExchangeRecordItem::MaskEmail(const std::string& email) {
    const size_t at = email.find('@');
    if (at == std::string::npos) return email;
    const std::string local = email.substr(0, at);
    const size_t next = email.find('@', at + 1);
    const std::string domain =
        email.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    return local.substr(0, PrefixBytes(local, 4)) + "***@" + domain;
}

// ---- ExchangeRecordUI

ExchangeRecordUI::ExchangeRecordUI()
    : BaseUI(ViewName), items_([this](engine::ui::UiObject* const& cell) {
          return ExchangeRecordItem::Make<ExchangeRecordItem>(this, cell->shared_from_this());
      }) {}

void ExchangeRecordUI::OnConfig(UIConfig& config) {
    config.PackageName = ExchangeRecordModel::Package;
    config.AssetName = "com_orderRecord";
    config.Layer = UILayer::Top;
    config.IsModal = true;
    config.IsOpenAnim = true;
    config.IsCloseAnim = true;
}

void ExchangeRecordUI::OnInit() {
    model_ = RecordModel();
    loop_.Start(ViewName, [this] { PruneDone(); });
}

void ExchangeRecordUI::OnBindView() {
    view_ = dynamic_cast<record_ui::com_orderRecord*>(RootComponent());
    if (view_) SetClick(view_->m_child2, [this] { RequestClose(); });
}

void ExchangeRecordUI::OnOpen(const std::any&) {
    PruneDone();
    RefreshList();
    if (PreferencesMgr* prefs = model_ ? model_->Prefs() : nullptr)
        prefs->SetNewExchangeRecord(false);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeRecordsChanged);
}

void ExchangeRecordUI::OnClose() {
    loop_.Stop();
    DisposeItems();
}

void ExchangeRecordUI::DisposeItems() {
    for (auto& [cell, item] : items_.Dictionary())
        if (item) item->Dispose();
    items_.Dictionary().clear();
}

void ExchangeRecordUI::ReleaseRefs() {
    loop_.Stop();
    DisposeItems();
    view_ = nullptr;
    model_ = nullptr;
    BaseUI::ReleaseRefs();
}

void ExchangeRecordUI::PruneDone() {
    PreferencesMgr* prefs = model_ ? model_->Prefs() : nullptr;
    if (!view_ || !prefs) return;
    std::vector<ExchangeRecord>& records = prefs->GetExchangeRecords();
    const size_t before = records.size();
    std::erase_if(records, [this](const ExchangeRecord& r) { return model_->IsRecordDone(r); });
    if (records.size() == before) return;
    prefs->SaveExchangeRecords();
    RefreshList();
}

void ExchangeRecordUI::RefreshList() {
    PreferencesMgr* prefs = model_ ? model_->Prefs() : nullptr;
    if (!prefs) return;
    std::vector<ExchangeRecord>& ordinary = prefs->GetExchangeRecords();
    std::vector<ExchangeRecord>& special = prefs->GetSpecialRecords();
    std::stable_sort(ordinary.begin(), ordinary.end(), NewestFirst);
    std::stable_sort(special.begin(), special.end(), NewestFirst);
    shown_.clear();
    // A record without a card type or an amount is not shown, special or not.
    for (const auto* list : {&ordinary, &special})
        for (const ExchangeRecord& record : *list)
            if (record.IsCanShow()) shown_.push_back(std::make_shared<ExchangeRecord>(record));
    engine::ui::UiList* list = view_ ? view_->m_child3 : nullptr;
    if (!list) return;
    list->itemRenderer = [this](int index, engine::ui::UiObject* cell) { RenderItem(index, cell); };
    list->set_numItems(static_cast<int>(shown_.size()));
}

void ExchangeRecordUI::RenderItem(int index, engine::ui::UiObject* cell) {
    if (!cell || index < 0 || index >= static_cast<int>(shown_.size())) return;
    ExchangeRecordItem* item = ItemOf(cell);
    if (!item) return;
    item->SetIndex(index);
    item->SetData(std::any(shown_[static_cast<size_t>(index)]));
}

ExchangeRecordItem* ExchangeRecordUI::ItemOf(engine::ui::UiObject* cell) {
    if (!cell) return nullptr;
    try {
        return items_.Get(cell).get();
    } catch (const std::bad_cast&) {
        // A cell of another kind gets no row.
        return nullptr;
    }
}

// ---- ExchangeRecordUICtrl

ExchangeRecordUICtrl::ExchangeRecordUICtrl()
    : SingleViewUICtrl(UICtrlMsg::OpenExchangeRecordUI, UICtrlMsg::CloseExchangeRecordUI) {}

}  // namespace pelorim
