/*
 * Plays the board's animations, from dice rotation, merging and explosions to shaking, banners and
 * flying icons. The work is chained: a tween or delayed call starts the next step from its
 * completion handler, and the caller's callback travels along, often in a shared pointer that
 * several handlers hold. Rotations asked for while one is running wait in a queue. Shake tweens,
 * bomb effects and fly-in dice are kept in member lists so that hiding the world can stop them
 * midway. Init has to run first, because the animations reach the board's entities through the
 * stored world pointer.
 */
#include <cmath>
#include <memory>

#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/layers.h"
#include "engine/resources.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board_world/gp_world.h"
#include "game/shell/delay_call_mgr.h"

namespace pelorim {

using engine::SpriteRenderer;
using engine::Tweens;
using engine::Vector3;

namespace {
// The factor is not clamped: 0 gives a, 1 gives b, and a value above 1 runs past b, so a caller
// whose curve overshoots has to limit it first.
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void GpAnimSys::Init(GpWorld* world) {
    world_ = world;
    auto* d = GameMsgDispatcher::Instance();
    subs_.push_back(d->Subscribe(
        GameMsg::EnterGame, Listener<std::any>(this, [this](const std::any&) { OnShowWorld(); })));
    subs_.push_back(d->Subscribe(
        GameMsg::EnterLobby, Listener<std::any>(this, [this](const std::any&) { OnHideWorld(); })));
}

void GpAnimSys::Dispose() {
    subs_.clear();
}

// Starts a rotation at once when none is running or waiting, and queues it otherwise. While the
// world is hidden the request is dropped and its callback does not run.
void GpAnimSys::RequestRotate(std::vector<SpriteRenderer*> dices, std::vector<Vector3> positions,
                              Done complete) {
    if (!isWorldShown) return;
    DiceRotateCmd cmd{std::move(dices), std::move(positions), std::move(complete)};
    // The flag is still set while a finished rotation runs its callback, so a request made from
    // inside that callback lands here and is started by the queue check that follows it.
    if (!rotateQueue.empty() || isRotating) {
        rotateQueue.push_back(std::move(cmd));
        return;
    }
    engine::Debug::Log("旋转指令，开始旋转:" + std::to_string(engine::Time::time()));
    DoDiceRotate(std::move(cmd));
}

// Moves the dice to their new positions, or finishes the command on the spot when there is nothing
// to swap. Either way it goes on to the next queued command, so a skipped one does not stall the
// queue.
void GpAnimSys::DoDiceRotate(DiceRotateCmd cmd) {
    int active = 0;
    for (auto* r : cmd.dices) active += r->gameObject()->activeSelf() ? 1 : 0;
    // With fewer than two dice showing there is nothing to rotate: a pair with one die switched
    // off counts 1 and completes immediately. The size check guards the loop below, which reads
    // one position per renderer.
    if (active < 2 || cmd.nextDicePos.size() < cmd.dices.size()) {
        if (cmd.complete) cmd.complete();
        if (!rotateQueue.empty()) {
            DiceRotateCmd next = std::move(rotateQueue.front());
            rotateQueue.pop_front();
            DoDiceRotate(std::move(next));
        }
        return;
    }
    isRotating = true;
    // The list is moved out before the kill loop because a completion handler run by Kill may
    // start another rotation and append to rotateTweens, which would invalidate the iteration. A
    // moved-from vector has unspecified contents, hence the explicit clear.
    auto old = std::move(rotateTweens);
    rotateTweens.clear();
    for (auto& t : old)
        if (t->IsActive()) t->Kill(true);
    // One counter is shared by the tweens of this rotation. With three dice the first two handlers
    // raise it to 1 and 2 and return, and the third reaches 3 and ends the rotation.
    auto finished = std::make_shared<size_t>(0);
    // The total covers switched-off renderers as well, since the loop gives those a tween too.
    // Counting just the visible ones would end the rotation early.
    const size_t total = cmd.dices.size();
    auto complete = std::make_shared<Done>(std::move(cmd.complete));
    for (size_t i = 0; i < total; ++i) {
        auto tween = Tweens::Move(cmd.dices[i]->transform(), cmd.nextDicePos[i], 0.2f);
        tween->OnComplete([this, finished, total, complete] {
            if (++*finished < total) return;
            // The callback runs before the flag is lowered, so requests it makes are queued in
            // order and do not start nested inside this handler.
            if (*complete) (*complete)();
            isRotating = false;
            if (!rotateQueue.empty()) {
                DiceRotateCmd next = std::move(rotateQueue.front());
                rotateQueue.pop_front();
                DoDiceRotate(std::move(next));
            }
        });
        rotateTweens.push_back(tween);
    }
}

// Shrinks copies of the merging dice while the game goes on. The copies stand at the pieces'
// cells, so the real dice can change underneath them.
void GpAnimSys::PlayMergeAnim(const DiceMergeData& merge, Done complete, Done afterMerge) {
    for (const PieceData& p : merge.pieces) {
        SpriteRenderer* copy = world_->dicesEny->TakeAnimDieAt(p.x, p.y, p.diceType);
        // A copy used earlier may still carry the small scale that a merge or FlyDices left on it,
        // so the shrink starts from full size explicitly.
        copy->transform()->set_localScale({1, 1, 1});
        Tweens::Scale(copy->transform(), mergeEndScale, 0.2f)->OnComplete([copy] {
            copy->gameObject()->SetActive(false);
        });
    }
    // Both callbacks run as soon as the tweens are set up, afterMerge first. Neither waits for the
    // 0.2 second shrink, so a caller must not take them as a sign that the copies are gone.
    if (afterMerge) afterMerge();
    if (complete) complete();
}

void GpAnimSys::DiceBack(int32_t slot, int32_t count, int32_t state, Done complete) {
    if (count <= 0) return;
    DicesEny* dices = world_->dicesEny.get();
    const auto positions = dices->GetSlotPositions(slot, count, state);
    auto& rs = dices->GetPieceRenderers(slot);
    // The loop is limited to the renderers that exist. The positions must hold at least n entries,
    // as they are indexed without a check.
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(rs.size()));
    if (n <= 0) {
        if (complete) complete();
        return;
    }
    // The flag is raised after the early exit above, because the last die's handler is what lowers
    // it; raised earlier, it would stay on when no die flies.
    dices->SetFlyingBack(slot, true);
    auto shared = std::make_shared<Done>(std::move(complete));
    for (int32_t i = 0; i < n; ++i) {
        SpriteRenderer* r = rs[static_cast<size_t>(i)];
        Tweens::Move(r->transform(), positions[static_cast<size_t>(i)], 0.06f)
            ->OnComplete([r, i, n, shared, dices, slot] {
                r->gameObject()->SetActive(false);
                // The tweens start together and last equally long, so the highest index stands for
                // the whole flight. Earlier handlers just switch off their own die.
                if (i != n - 1) return;
                dices->SetFlyingBack(slot, false);
                if (*shared) (*shared)();
            });
    }
}

// Covers the losing dice with copies, shows the banner, and lets the copies fly off once the
// banner has gone. The caller's callback is handed on to FlyDices.
void GpAnimSys::GameOver(const std::vector<PieceData>& dice, Done complete) {
    std::vector<SpriteRenderer*> copies;
    for (const PieceData& p : dice)
        copies.push_back(world_->dicesEny->TakeAnimDieAt(p.x, p.y, p.diceType));
    world_->PlayOnceEffect("gameover");
    // The lambda is mutable so that the copies and the callback can be moved out of it, which
    // means it is good for a single call.
    ShowNoSpaceTxt([this, copies, complete = std::move(complete)]() mutable {
        FlyDices(std::move(copies), std::move(complete), 0.05f);
    });
}

void GpAnimSys::ShowNoSpaceTxt(Done complete) {
    CheckboardEny* board = world_->checkboardEny.get();
    board->noSpaceBanner->gameObject()->SetActive(true);
    // The text starts 0.12 to the right of its resting place. Resetting it here lets the slide
    // play again the next time the banner appears.
    board->noSpaceText->set_localPosition({0.12f, 0, 0});
    Tweens::LocalMove(board->noSpaceText, {0, 0, 0}, 1.2f)
        ->OnComplete([board, complete = std::move(complete)]() mutable {
            DelayCallMgr::Instance()->DelayCall(1.0f, [board, complete = std::move(complete)] {
                board->noSpaceBanner->gameObject()->SetActive(false);
                if (complete) complete();
            });
        });
}

// Sends the dice to the board's fly target one after another in a drawn order, shrinking them to a
// tenth of their size on the way.
void GpAnimSys::FlyDices(std::vector<SpriteRenderer*> dice, Done complete, float interval) {
    const int defaultLayer = 0;
    for (auto* d : dice) {
        d->gameObject()->set_layer(defaultLayer);
        d->sortingOrder = 70;
    }
    auto shared = std::make_shared<Done>(std::move(complete));
    const Vector3 end = world_->checkboardEny->flyTarget;
    BoardDraws* draws = world_->services.draws;
    int n = 0;
    while (!dice.empty()) {
        // Without a source of draws the first remaining die is taken. An index outside the list
        // also falls back to 0, which keeps the erase below valid.
        int32_t pick = draws ? draws->UniformIndex(static_cast<int32_t>(dice.size())) : 0;
        if (pick < 0 || pick >= static_cast<int32_t>(dice.size())) pick = 0;
        SpriteRenderer* die = dice[static_cast<size_t>(pick)];
        dice.erase(dice.begin() + pick);
        const int index = n++;
        // The start point is read now and not when the delay ends, so a later move of the die does
        // not change its path.
        const Vector3 begin = die->transform()->position();
        GpWorld* world = world_;
        // Launches are spaced by the interval: at 0.05 seconds, four dice leave at 0, 0.05, 0.1
        // and 0.15.
        DelayCallMgr::Instance()->DelayCall(static_cast<float>(index) * interval, [=] {
            // A launched die goes from 70 to 71 and is drawn over those still waiting.
            die->sortingOrder += 1;
            // The tween's getter and setter share this value on the heap, because both outlive the
            // lambda that creates it.
            auto v = std::make_shared<float>(0.0f);
            Tweens::To([v] { return *v; },
                       [v, die, begin, end](float x) {
                           *v = x;
                           die->transform()->set_position(Lerp(begin, end, x));
                           die->transform()->set_localScale(Lerp({1, 1, 1}, {0.1f, 0.1f, 0.1f}, x));
                       },
                       1.0f, 0.4f)
                ->OnComplete([=] {
                    world->PlayOnceEffect("flyDice");
                    die->gameObject()->SetActive(false);
                    // The callback belongs to the die launched first, so it runs when that die
                    // lands, about 0.4 seconds in, while later ones may still be in the air.
                    if (index == 0 && *shared) (*shared)();
                });
        });
    }
}

// Shows a praise word and the congratulations animation side by side. The two run independently,
// and either is left out when its object cannot be made.
void GpAnimSys::NoReward() {
    CheckboardEny* board = world_->checkboardEny.get();
    world_->PlayOnceEffect("newReward");
    if (SpriteRenderer* word = board->CreatePraiseWord("")) {
        auto* t = word->transform();
        t->set_localScale({0.1f, 0.1f, 0.1f});
        // The word pops up in 0.3 seconds, rests for 0.3, then rises for 1 second.
        Tweens::Scale(t, {1, 1, 1}, 0.3f)->OnComplete([t, word] {
            // The resting position is the base of the rise. Reading the transform inside the
            // setter would add the offset again on each update.
            const Vector3 p = t->position();
            DelayCallMgr::Instance()->DelayCall(0.3f, [t, word, p] {
                auto v = std::make_shared<float>(0.0f);
                // The word rises and fades out as it goes.
                Tweens::To([v] { return *v; },
                           [v, t, word, p](float x) {
                               *v = x;
                               // Halfway through, at x = 0.5, the word is 0.7 higher and its alpha
                               // is 0.5.
                               t->set_position(Lerp(p, p + Vector3{0, 1.4f, 0}, x));
                               word->color = {1, 1, 1, 1 - x};
                           },
                           1.0f, 1.0f)
                    ->OnComplete([t] { engine::Object::Destroy(t->gameObject()); });
            });
        });
    }
    if (engine::GameObject* congrats = board->CreateCongratulations()) {
        congrats->transform()->set_position(board->boardBg->position());
        auto* anim = congrats->GetComponentInChildren<engine::SkeletonAnimation>(true);
        // The same handler listens for both completion and end. Whichever comes first destroys the
        // object, and the check stops a second destroy.
        auto done = [congrats](engine::TrackEntry*) {
            if (!congrats->IsDestroyed()) engine::Object::Destroy(congrats);
        };
        // The handlers are in place before the animation starts, so no event of this run can be
        // missed.
        anim->state()->Complete.push_back(done);
        anim->state()->End.push_back(done);
        anim->state()->SetAnimation(0, "congratulations", false);
    }
}

// Plays one explosion at the die's position. The die itself is not touched here; hiding it is the
// caller's job.
void GpAnimSys::DicesCrush(SpriteRenderer* die) {
    engine::SkeletonAnimation* effect = world_->skeletonEny->Take();
    if (!effect) return;
    if (auto* r = effect->gameObject()->GetComponent<engine::Renderer>()) r->sortingOrder = 53;
    effect->state()->set_timeScale(1.5f);
    world_->PlayOnceEffect("bomb_explode");
    effect->transform()->set_position(die->transform()->position());
    // A copy of the name is captured, so the handler compares against the animation this explosion
    // started with even if the member changes.
    const std::string name = skeletonAnimName;
    engine::AnimationState* state = effect->state();
    // The pooled effect carries only this explosion's handlers; they go when it ends.
    auto done = [effect, name, state](engine::TrackEntry* e) {
        // Ignores events of other animations, and the second of the two events once the first has
        // switched the effect off.
        if (e->animationName() != name || !effect->gameObject()->activeSelf()) return;
        effect->gameObject()->SetActive(false);
        state->Complete.clear();
        state->End.clear();
    };
    // Assigning, where push_back would add, drops handlers left from an earlier use of the pooled
    // effect.
    state->Complete = {done};
    state->End = {done};
    state->SetAnimation(0, skeletonAnimName, false);
}

// Stops what is still moving when the player goes to the lobby, so that no delayed step acts on a
// hidden board.
void GpAnimSys::OnHideWorld() {
    // The queue is emptied before any rotation is killed; otherwise a completion handler run by
    // Kill could start the next waiting rotation.
    rotateQueue.clear();
    auto running = std::move(rotateTweens);
    rotateTweens.clear();
    for (auto& t : running)
        if (t->IsActive()) t->Kill(true);
    for (auto& t : effectTweens)
        if (t->IsActive()) t->Kill(false);
    effectTweens.clear();
    DelayCallMgr::Instance()->StopDelayCall(shakeStopCall);
    DelayCallMgr::Instance()->StopDelayCall(boardShakeStopCall);
    for (auto* e : bombSkeletons) e->gameObject()->SetActive(false);
    bombSkeletons.clear();
    // Pending launches are stopped before the tweens are killed, since a launch that still fired
    // would add a new tween.
    for (auto& call : flyInCalls) DelayCallMgr::Instance()->StopDelayCall(call);
    for (auto& t : flyInTweens)
        if (t->IsActive()) t->Kill(false);
    for (auto* d : flyInDice) d->gameObject()->SetActive(false);
    flyInCalls.clear();
    flyInTweens.clear();
    flyInDice.clear();
    // From here on RequestRotate turns requests away.
    isWorldShown = false;
}

void GpAnimSys::DiceShake(SpriteRenderer* die) {
    // Back and forth between -10 and 10 degrees every 0.1 s, until stopped: a clock of an hour
    // read as a triangle wave.
    constexpr float kHour = 3600.0f;
    // The clock runs from 0 to 3600 in 3600 seconds, so its value is the number of seconds
    // elapsed.
    auto clock = std::make_shared<float>(0.0f);
    auto wobble = Tweens::To([clock] { return *clock; },
                             [clock, die](float t) {
                                 *clock = t;
                                 // One swing there and back takes 0.2 seconds. At t = 0.05 the
                                 // phase is 0.5 and the angle 0, at 0.1 it is 10, at 0.15 it is 0
                                 // again, and at 0.2 the phase wraps and the angle is -10.
                                 const float phase = std::fmod(t / 0.1f, 2.0f);
                                 const float a = -10.0f + 20.0f * (phase <= 1 ? phase : 2 - phase);
                                 die->transform()->set_localEulerAngles({0, 0, a});
                             },
                             kHour, kHour);
    // Any other easing would bend the clock, and the wobble would change speed.
    wobble->SetEase(engine::Ease::Linear);
    effectTweens.push_back(wobble);
    // Only with the player's vibration switch on.
    VibrationSetting::Vibrate();
    shakeStopCall = DelayCallMgr::Instance()->DelayCall(0.5f, [die, wobble] {
        // OnHideWorld may have killed the wobble already; the die is then left as it is.
        if (!wobble->IsActive()) return;
        die->gameObject()->SetActive(false);
        wobble->Kill(false);
    });
}

// Replaces the dice with explosions, all started in the same call, and can shake the board once
// for the whole batch.
void GpAnimSys::DicesBomb(std::vector<SpriteRenderer*> dice, bool shakeBoard) {
    for (SpriteRenderer* die : dice) {
        die->gameObject()->SetActive(false);
        engine::SkeletonAnimation* effect = world_->skeletonEny->Take();
        // Without an effect the die simply disappears, and the remaining dice are still handled.
        if (!effect) continue;
        // Running effects are listed so that OnHideWorld can switch them off; the handler takes
        // its effect out again when the animation finishes.
        bombSkeletons.push_back(effect);
        effect->state()->set_timeScale(1.5f);
        effect->transform()->set_position(die->transform()->position());
        const std::string name = skeletonAnimName;
        engine::AnimationState* state = effect->state();
        auto done = [this, effect, name, state](engine::TrackEntry* e) {
            if (e->animationName() != name || !effect->gameObject()->activeSelf()) return;
            std::erase(bombSkeletons, effect);
            effect->gameObject()->SetActive(false);
            state->Complete.clear();
            state->End.clear();
        };
        state->Complete = {done};
        state->End = {done};
        state->SetAnimation(0, skeletonAnimName, false);
    }
    if (shakeBoard) DelayCallMgr::Instance()->DelayCall(0.2f, [this] { CheckerBoardShake(); });
}

// Shakes the board gently for 0.5 seconds and then twice as far for 1.3, about 1.8 seconds in all.
void GpAnimSys::CheckerBoardShake() {
    engine::Transform* bg = world_->checkboardEny->boardBg;
    auto first = Tweens::ShakePosition(bg, 0.5f, {0.1f, 0.1f, 0}, 30);
    effectTweens.push_back(first);
    first->OnComplete([this, bg] {
        // The endless shake is one long shake, ended by the stop call.
        auto endless = Tweens::ShakePosition(bg, 3600.0f, {0.2f, 0.2f, 0}, 30 * 18000);
        effectTweens.push_back(endless);
        // The handle is kept so that OnHideWorld can cancel the stop call along with the shake it
        // would end.
        boardShakeStopCall = DelayCallMgr::Instance()->DelayCall(1.3f, [endless] {
            if (endless->IsActive()) endless->Kill(false);
        });
    });
}

// Flies new dice from the spawn point into a slot, using copies that are switched off together
// when the last one arrives.
void GpAnimSys::FlyDiceToNowDice(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                                 int32_t state, Done complete) {
    DicesEny* dices = world_->dicesEny.get();
    CheckboardEny* board = world_->checkboardEny.get();
    // The same offset is added to each target, so the dice keep their arrangement in flight. With
    // the anchor at x = 0 and the spawn point at 3, targets -0.5 and 0.5 start from 2.5 and 3.5.
    const Vector3 offset = board->spawnPoint->position() - board->GetSlotAnchor(slot);
    dices->ReleaseSlot(slot);
    const auto positions = dices->GetSlotPositions(slot, count, state);
    auto flight = std::make_shared<std::vector<SpriteRenderer*>>();
    auto shared = std::make_shared<Done>(std::move(complete));
    for (size_t i = 0; i < dice.size() && i < positions.size(); ++i) {
        if (!dice[i].has) continue;
        SpriteRenderer* copy = dices->TakeAnimDie(dice[i].diceType);
        copy->transform()->set_position(positions[i] + offset);
        flyInDice.push_back(copy);
        flight->push_back(copy);
        // Filled entries are expected to stand together at the front: for filled, filled, empty,
        // index 1 is the last.
        const bool last = i + 1 >= dice.size() || !dice[i + 1].has;
        const Vector3 target = positions[i];
        // Launches are 0.1 seconds apart and the flights equally long, so the last die launched
        // also lands last. Three dice leave at 0, 0.1 and 0.2, and the flight ends at about 0.7.
        flyInCalls.push_back(DelayCallMgr::Instance()->DelayCall(
            static_cast<float>(i) * 0.1f, [this, copy, target, last, flight, shared] {
                auto tween = Tweens::Move(copy->transform(), target, 0.5f);
                if (last)
                    tween->OnComplete([flight, shared] {
                        for (auto* d : *flight) d->gameObject()->SetActive(false);
                        if (*shared) (*shared)();
                    });
                flyInTweens.push_back(tween);
            }));
    }
}

// ---- fly icons

void GpFlyIconSys::Init(GpWorld* world) {
    world_ = world;
    // TakeIcon accepts just the kinds registered here, so a new kind needs its own entry.
    iconPools_[FlyIconKind::ppCard] = {};
}

// Hands out a switched-on icon, reusing an inactive one before loading another. Switching an icon
// off is what returns it to the pool. Failure throws, so callers need no null check.
engine::GameObject* GpFlyIconSys::TakeIcon(FlyIconKind kind) {
    auto found = iconPools_.find(kind);
    if (found == iconPools_.end()) throw std::invalid_argument("not a fly icon kind");
    auto& pool = found->second;
    for (auto* g : pool)
        if (!g->activeSelf()) {
            g->SetActive(true);
            return g;
        }
    engine::GameObject* g = InstantiateTemplate(
        world_->loader, "Atlas/flyIcon/" + std::to_string(static_cast<int32_t>(kind)));
    if (!g) throw std::runtime_error("no fly icon template");
    const int layer = engine::LayerMask::NameToLayer(GpWorld::AnimLayer);
    // A negative number means the layer name is not registered; the icon then keeps the layer of
    // its template.
    if (layer >= 0) g->set_layer(layer);
    g->transform()->SetParent(world_->checkboardEny->iconRoot, false);
    if (auto* r = g->GetComponent<SpriteRenderer>()) r->sortingOrder = 200;
    g->SetActive(true);
    pool.push_back(g);
    return g;
}

// Cards are not pooled: each call loads a new instance, which the caller has to look after.
engine::GameObject* GpFlyIconSys::CreateCard() {
    return InstantiateTemplate(world_->loader, "Atlas/PPCard/ppCard");
}

// Pools card texts in the same way as icons, but gives null when the template or its mesh renderer
// is absent, so callers must check.
engine::MeshRenderer* GpFlyIconSys::TakeCardText() {
    for (engine::MeshRenderer* text : cardTexts_)
        if (text && !text->gameObject()->activeSelf()) {
            text->gameObject()->SetActive(true);
            return text;
        }
    engine::GameObject* g = InstantiateTemplate(world_->loader, "Prefab/ppCardText");
    auto* text = g ? g->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!text) return nullptr;
    g->transform()->SetParent(world_->checkboardEny->iconRoot, false);
    const int layer = engine::LayerMask::NameToLayer(GpWorld::AnimLayer);
    if (layer >= 0) g->set_layer(layer);
    // One above the icons' 200, so the text is drawn over them.
    text->sortingOrder = 201;
    cardTexts_.push_back(text);
    return text;
}

// The request is taken by value because the coroutine reads it again after each wait, when a
// caller's object could be gone.
engine::Routine GpFlyIconSys::FlyIcon(FlyIconData request, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Icon i starts its flight about 0.1 * (i + 1) + 0.2 seconds in and flies for 1.1. With a
        // count of 3 the last one lands, and the callback runs, at about 1.6 seconds.
        co_await engine::WaitForSeconds(0.1f);
        // The request's value is the icon's scale on all three axes.
        engine::GameObject* icon = TakeIcon(static_cast<FlyIconKind>(request.kind));
        icon->transform()->set_position(request.startPos);
        icon->transform()->set_localScale({request.value, request.value, request.value});
        const bool last = i == count - 1;
        const Vector3 a = request.startPos, b = request.endPos;
        auto callback = request.onComplete;
        DelayCallMgr::Instance()->DelayCall(0.2f, [icon, a, b, last, callback] {
            auto v = std::make_shared<float>(0.0f);
            // Circular ease-in of 0..1.2, applied here on a linear clock.
            auto tween =
                Tweens::To([v] { return *v; },
                           [v, icon, a, b](float t) {
                               *v = t;
                               // The curve starts slowly and overshoots: t = 0.6 gives 1.2 * (1 -
                               // 0.8) = 0.24, and t = 1 gives 1.2. The limit to 1 holds the icon
                               // on its target from about t = 0.986.
                               const float x = 1.2f * (1.0f - std::sqrt(1.0f - t * t));
                               icon->transform()->set_position(Lerp(a, b, std::min(x, 1.0f)));
                           },
                           1.0f, 1.1f);
            tween->SetEase(engine::Ease::Linear);
            tween->OnComplete([icon, last, callback] {
                icon->SetActive(false);
                if (last && callback) callback();
            });
        });
    }
}

}  // namespace pelorim
