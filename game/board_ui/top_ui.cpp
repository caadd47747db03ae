/*
 * Drives the in-game top bar from dispatcher messages: the handlers read the rules through GpWorld
 * and the player data, then write into the bound view. A RewardProgressChanged message makes
 * PlayNextStep take one queued reward step, PlayProgressAnim fills the bar to its value, and
 * OnStepDone takes the next step, opens a gift pop-up or dispatches AdvanceRewardProgress.
 * playing_ keeps two steps from overlapping, so code that kills the fill while the view stays in
 * use has to clear the flag too. view_ is set in OnBindView and nulled in ReleaseRefs, and the
 * drawing methods check it first.
 */
#include "game/board_ui/top_ui.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string>

#include "engine/format.h"
#include "engine/resources.h"
#include "framework/components/camera_mgr.h"
#include "framework/core/log_util.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board_world/gp_world.h"
#include "game/data/player_facade.h"
#include "game/data/preferences_mgr.h"
#include "game/data/reward_helper.h"

namespace pelorim {

namespace {

// A null entry is meaningful here: it records that the type was looked up and has no picture.
struct GiftIconCache {
    std::map<GiftType, std::shared_ptr<const engine::Sprite>> icons;
};

// The whole string must be one number that fits: "120" gives 120, while "", "12a" and an
// overflowing value give 0.
int32_t ReadInt(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// The sprite is taken from the SpriteRenderer of a template object. A failed lookup is cached as
// null too, so it is not retried, and callers must cope with a null result.
std::shared_ptr<const engine::Sprite> TopUI::GetGiftIcon(GiftType type) {
    auto& cache = PerEngine<GiftIconCache>().icons;
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    const std::string path = "Atlas/giftType/" + std::to_string(static_cast<int32_t>(type));
    std::shared_ptr<const engine::Sprite> sprite;
    if (auto tpl = engine::Resources::Load<engine::GameObject>(path))
        if (auto* r = tpl->GetComponent<engine::SpriteRenderer>()) sprite = r->sprite;
    return cache[type] = sprite;
}

GpWorld* TopUI::World() {
    return GpWorld::Me();
}

void TopUI::OnConfig(UIConfig& config) {
    config.PackageName = "G003_top";
    config.AssetName = "com_top";
    config.Layer = UILayer::Normal;
    config.OpenMsgId = UICtrlMsg::OpenTopUI;
    config.CloseMsgId = UICtrlMsg::CloseTopUI;
}

void TopUI::OnBindView() {
    view_ = dynamic_cast<G003_top::com_top*>(RootComponent());
    if (view_)
        SetClick(view_->m_child0, [] {
            UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenPauseUI, std::any());
        });
}

// The money layout is switched even without a view, and OnClose sends the matching false. The rest
// needs the view and brings each part up to date, since messages sent while the bar was closed
// were not drawn.
void TopUI::OnOpen(const std::any&) {
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::SetMoneyLayout, std::any(MoneyLayoutData(MoneyLayoutStyle::TopUI, true)));
    if (!view_) return;
    if (auto* bar = view_->m_child5) {
        GpWorld* world = World();
        CameraMgr* camera = CameraMgr::Instance();
        // Gives the board the world position of the bar's local origin. It needs both the board
        // and a main camera, and is skipped without them.
        if (world && world->checkboardEny && camera && camera->MainCamera())
            world->checkboardEny->flyTarget =
                camera->UIToWorldPoint(bar->LocalToRoot(engine::Vector2{0, 0}));
    }
    if (view_->m_child7) view_->m_child7->set_visible(false);
    // An empty value makes PlayScoreAnim ask the rules for the score.
    PlayScoreAnim(std::any());
    RefreshHighScore();
    RefreshBar();
    RefreshPayPal();
}

// Kill(false) stops both animations without finishing them, so no step is reported after the
// close. playing_ must be cleared with them: if it stayed true, PlayNextStep would refuse every
// step after a reopen.
void TopUI::OnClose() {
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::SetMoneyLayout, std::any(MoneyLayoutData(MoneyLayoutStyle::TopUI, false)));
    if (progressAnim_) progressAnim_->Kill(false);
    progressAnim_.reset();
    if (scoreRoll_) scoreRoll_->Kill(false);
    scoreRoll_.reset();
    playing_ = false;
}

void TopUI::AddListener() {
    auto call = [this](auto fn) { return Listener<std::any>(this, fn); };
    subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GiftsSwitchChanged, call([this](const std::any&) { RefreshPayPal(); }));
    subs_ += DataChangeDispatcher::Instance()->Subscribe(
        "Preferences_highScore", call([this](const std::any&) { RefreshHighScore(); }));
    GameMsgDispatcher* game = GameMsgDispatcher::Instance();
    subs_ += game->Subscribe(GameMsg::ScoreNotice,
                             call([this](const std::any& v) { PlayScoreAnim(v); }));
    // A new game or the lobby stops the fill, so that its OnComplete cannot report a step of the
    // game just left.
    subs_ += game->SubscribePriority(GameMsg::NewGame,
                                     call([this](const std::any&) { StopProgressAnim(); }));
    subs_ += game->SubscribePriority(GameMsg::EnterLobby,
                                     call([this](const std::any&) { StopProgressAnim(); }));
    subs_ += ModelMsgDispatcher::Instance()->Subscribe(
        ModelMsg::SpecCoinChanged, call([this](const std::any&) { RefreshPayPal(); }));
    UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
    // m_child7 is visible only from GameOverStart until GameOverShow; OnOpen hides it as well, in
    // case the view was closed in between.
    subs_ += ui->Subscribe(UICtrlMsg::GameOverStart, call([this](const std::any&) {
                               if (view_ && view_->m_child7) view_->m_child7->set_visible(true);
                           }));
    subs_ += ui->Subscribe(UICtrlMsg::GameOverShow, call([this](const std::any&) {
                               if (view_ && view_->m_child7) view_->m_child7->set_visible(false);
                           }));
    subs_ += ui->Subscribe(UICtrlMsg::RewardProgressChanged,
                           call([this](const std::any&) { PlayNextStep(); }));
    subs_ += ui->Subscribe(UICtrlMsg::RefreshGiftPackages,
                           call([this](const std::any&) { RefreshBar(); }));
}

void TopUI::RemoveListener() {
    subs_.Clear();
}

void TopUI::ReleaseRefs() {
    // A view destroyed without its close (the UI manager's teardown) leaves no animation behind.
    if (progressAnim_) progressAnim_->Kill(false);
    progressAnim_.reset();
    if (scoreRoll_) scoreRoll_->Kill(false);
    scoreRoll_.reset();
    view_ = nullptr;
    markers_.clear();
    BaseUI::ReleaseRefs();
}

// Counts upwards only: with 120 shown and 150 arriving it rolls, while an equal or lower score,
// such as the 0 of a new game, is written at once. A value that is not an int32_t counts as
// absent, and without a world the target is then 0.
void TopUI::PlayScoreAnim(const std::any& value) {
    if (!view_ || !view_->m_child1 || !view_->m_child1->m_child0) return;
    engine::ui::UiTextField* text = view_->m_child1->m_child0;
    int32_t target = 0;
    if (const auto* v = std::any_cast<int32_t>(&value))
        target = *v;
    else if (GpWorld* world = World())
        target = world->playSys.GetScore();
    // Read before the old roll is completed, because completing it can write its final score into
    // the text. A roll cut off at 130 on its way to 150 thus goes on from 130.
    const int32_t shown = ReadInt(text->text);
    // Moved out first, so scoreRoll_ is already empty while the old roll's callbacks run.
    if (scoreRoll_) {
        std::shared_ptr<engine::Tween> running = std::move(scoreRoll_);
        running->Complete();
    }
    if (shown >= target) {
        text->text = std::to_string(target);
        return;
    }
    // The text belongs to the view; the roll ends with it (OnClose kills it).
    auto current = std::make_shared<float>(static_cast<float>(shown));
    // The running value is kept as a float shared by getter and setter; the text holds only the
    // rounded number and would lose the fractions.
    scoreRoll_ = engine::Tweens::To([current] { return *current; },
                                    [current, text](float v) {
                                        *current = v;
                                        text->text =
                                            std::to_string(static_cast<int32_t>(std::lround(v)));
                                    },
                                    static_cast<float>(target), ScoreRollSeconds);
    // A float holds every integer only up to 16,777,216, so a larger score could end slightly off.
    // This writes the exact one.
    scoreRoll_->OnComplete([text, target] { text->text = std::to_string(target); });
}

void TopUI::RefreshHighScore() {
    if (view_ && view_->m_child2 && view_->m_child2->m_child1)
        view_->m_child2->m_child1->text =
            std::to_string(PreferencesMgr::Instance()->GetHighScore());
}

// The balance is written even while the panel is hidden, so it is current once the switch shows
// it. A balance of 3.5 reads "$3.50".
void TopUI::RefreshPayPal() {
    if (!view_ || !view_->m_child4) return;
    PlayerFacade* facade = PlayerFacade::Instance();
    view_->m_child4->set_visible(facade->IsGiftsSwitchOn());
    if (view_->m_child4->m_child2)
        view_->m_child4->m_child2->text =
            "$" + engine::Format("{0:f2}", facade->GetPayPalBalance());
}

// Drops a running fill without completing its step, then sets the bar to the rules' progress at
// once: 0.4 becomes 40. Without a world the bar shows 0 and the markers stay as they are.
void TopUI::RefreshBar() {
    if (progressAnim_ && !progressAnim_->IsComplete()) {
        progressAnim_->Kill(false);
        playing_ = false;
    }
    progressAnim_.reset();
    if (!view_ || !view_->m_child5) return;
    GpWorld* world = World();
    view_->m_child5->set_value(world ? world->playSys.GetRewardProgress() * 100.0 : 0.0);
    if (world && world->playSys.Data()) LayoutMarkers(*world->playSys.Data());
}

// Marker k of n sits at k/n of the width, counted from the left edge at x - w/2. With x 300, w 400
// and four gifts the markers stand at 200, 300, 400 and 500, the last one on the right end.
void TopUI::LayoutMarkers(const ChessData& record) {
    if (!view_ || !view_->m_child5) return;
    const size_t n = record.rewardIds ? record.rewardIds->size() : 0;
    EnsureMarkers(n);
    const engine::ui::UiProgressBar* bar = view_->m_child5;
    const float w = bar->width();
    for (size_t k = 1; k <= n; ++k) {
        const auto& marker = markers_[k - 1];
        if (!marker || !marker->obj) continue;
        marker->obj->SetXY(bar->x() - w / 2 + w * static_cast<float>(k) / static_cast<float>(n),
                           bar->y());
        auto* item = dynamic_cast<G003_top::com_itemReward*>(marker->obj.get());
        if (!item || !item->m_child0) continue;
        std::shared_ptr<const engine::Sprite> icon;
        // rewardType may be absent or shorter than rewardIds. Such a marker gets a null texture,
        // which also removes the picture of an earlier cycle.
        if (record.rewardType && k <= record.rewardType->size())
            icon = GetGiftIcon(static_cast<GiftType>((*record.rewardType)[k - 1]));
        item->m_child0->texture = icon;
    }
}

// The list only grows. With five markers and n = 3 the last two are hidden and kept for a later,
// longer cycle.
void TopUI::EnsureMarkers(size_t n) {
    for (size_t i = 0; i < markers_.size(); ++i)
        if (markers_[i] && markers_[i]->obj) markers_[i]->obj->set_visible(i < n);
    while (markers_.size() < n) {
        std::shared_ptr<SubUIRecord> marker = OpenSubUI("subUI", "G003_top", "com_itemReward");
        // The null placeholder keeps index k - 1 in line with gift k, and it lets the loop end:
        // without it a failing OpenSubUI would be called forever.
        if (!marker || !marker->obj) {
            markers_.push_back(nullptr);
            continue;
        }
        marker->obj->set_visible(true);
        markers_.push_back(std::move(marker));
    }
}

// Does nothing while a step is playing; the steps left in the queue wait for a later call.
void TopUI::PlayNextStep() {
    GpWorld* world = World();
    if (!world || playing_ || world->playSys.GiftQueue().empty()) return;
    LogUtil::Log("开始播放礼包动画!");
    std::optional<GiftPkgData> step = world->TakeGiftStep();
    if (!step) return;
    // Must come before PlayProgressAnim, which takes its starting point from the bar's current
    // value.
    if (step->isZero) RefreshBar();
    PlayProgressAnim(*step);
}

void TopUI::PlayProgressAnim(const GiftPkgData& step) {
    if (!view_ || !view_->m_child5) return;
    engine::ui::UiProgressBar* bar = view_->m_child5;
    const double begin = bar->value();
    const double end = step.progress * 100.0;
    playing_ = true;
    // At 50 percent per second, going from 20 to 60 takes 0.8 seconds. A target below the current
    // value gives a negative duration, which ends the step at once like a tiny one.
    const double duration = (end - begin) / ProgressSpeed;
    if (duration < 0.001 || begin == end) {
        OnStepDone(step);
        return;
    }
    LogUtil::Log("播放动画:" + engine::Format("{0}", end));
    // The view kills the animation when it closes, so the bar outlives every update; a stopped
    // animation (a new game, the lobby) never completes its step.
    progressAnim_ = engine::Tweens::To([bar] { return static_cast<float>(bar->value()); },
                                       [bar](float v) { bar->set_value(v); },
                                       static_cast<float>(end), static_cast<float>(duration));
    // The step is captured by value, because the caller's object is gone by the time the animation
    // completes.
    progressAnim_->OnComplete([this, bar, end, step] {
        bar->set_value(end);
        OnStepDone(step);
    });
}

// playing_ is cleared first, or PlayNextStep would refuse to go on. The three gift cases return
// without dispatching AdvanceRewardProgress, since closing the pop-up moves the rules on. A step
// without a gift dispatches it here, and so does any step that ends after the game is over, whose
// gift is then not shown.
void TopUI::OnStepDone(const GiftPkgData& step) {
    playing_ = false;
    GpWorld* world = World();
    if (world && !world->playSys.IsGameOver()) {
        switch (step.giftType) {
            case GiftType::None:
                PlayNextStep();
                break;
            case GiftType::Prop:
                UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenChooseItemUI, std::any());
                return;
            case GiftType::Diamond:
                RewardHelper::ReceiveDiamond(false, DiamondRewardSituation::Universal);
                return;
            case GiftType::PpCard:
                RewardHelper::ReceivePpCard(false, PpRewardSituation::Normal);
                return;
        }
    }
    LogUtil::Log("播放礼包动画结束!");
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::AdvanceRewardProgress, std::any());
}

// Unlike RefreshBar, this leaves the bar at the value it had reached.
void TopUI::StopProgressAnim() {
    if (progressAnim_ && !progressAnim_->IsComplete()) {
        progressAnim_->Kill(false);
        playing_ = false;
    }
    progressAnim_.reset();
}

TopUICtrl::TopUICtrl() : SingleViewUICtrl(UICtrlMsg::OpenTopUI, UICtrlMsg::CloseTopUI) {}

// The base call keeps the subscriptions of SingleViewUICtrl; the two added here make the bar
// follow entering the game and the lobby.
void TopUICtrl::AddListener() {
    SingleViewUICtrl::AddListener();
    GameMsgDispatcher* game = GameMsgDispatcher::Instance();
    Subscriptions() += game->SubscribeLate(
        GameMsg::EnterGame, Listener<std::any>(this, [this](const std::any& v) { OnOpenUI(v); }));
    Subscriptions() += game->SubscribeLate(
        GameMsg::EnterLobby, Listener<std::any>(this, [this](const std::any& v) { OnCloseUI(v); }));
}

}  // namespace pelorim
