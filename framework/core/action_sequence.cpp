#include "framework/core/action_sequence.h"

#include <map>

#include "engine/engine.h"

namespace pelorim {

namespace {

// Waits on scaled game time, checked once a frame after the updates. A wait with a key replaces
// the key's pending wait; a wait whose `life` has expired by its time does nothing.
class ScaledWait {
  public:
    static void Schedule(const void* key, float delay, std::weak_ptr<void> life,
                         std::function<void()> action) {
        auto wait = std::make_shared<Entry>();
        wait->due = engine::Time::time() + delay;
        wait->life = std::move(life);
        wait->action = std::move(action);
        if (key) {
            auto& slot = Keyed()[key];
            if (auto old = slot.lock()) old->cancelled = true;
            slot = wait;
        }
        auto id = std::make_shared<int>(0);
        *id = engine::Engine::Get().AddFrameHook(engine::FramePhase::Update, [wait, id, key] {
            if (!wait->cancelled && engine::Time::time() < wait->due) return;
            engine::Engine::Get().RemoveFrameHook(*id);
            if (key) {
                auto it = Keyed().find(key);
                if (it != Keyed().end() && it->second.lock() == wait) Keyed().erase(it);
            }
            if (wait->cancelled) return;
            if (auto keep = wait->life.lock()) wait->action();
        });
    }

  private:
    struct Entry {
        float due = 0;
        std::weak_ptr<void> life;
        std::function<void()> action;
        bool cancelled = false;
    };
    static std::map<const void*, std::weak_ptr<Entry>>& Keyed() {
        static std::map<const void*, std::weak_ptr<Entry>> keyed;
        return keyed;
    }
};

}  // namespace

void SequenceStep::Finish() {
    // A copy: the continuation may clear the sequence, and with it this step's fields.
    if (auto next = continuation_) next();
}

void SequenceStep::FinishAfter(float delay) {
    ScaledWait::Schedule(this, delay, weak_from_this(), [this] { Finish(); });
}

void SequenceStep::Dispose() {
    action_ = nullptr;
    continuation_ = nullptr;
}

ActionSequence& ActionSequence::Add(Action action) {
    steps_.push_back(std::make_shared<SequenceStep>(std::move(action)));
    return *this;
}

ActionSequence& ActionSequence::AddDelayed(float delay, Action action) {
    return Add(
        [delay, action = std::move(action), life = std::weak_ptr<int>(alive_)](SequenceStep& step) {
            // The action runs even if the sequence was cleared meanwhile (its Finish then does
            // nothing), but not once the sequence is gone.
            ScaledWait::Schedule(nullptr, delay, life, [action, keep = step.shared_from_this()] {
                if (action) action(*keep);
            });
        });
}

ActionSequence& ActionSequence::AddDelay(float delay) {
    return Add([delay](SequenceStep& step) { step.FinishAfter(delay); });
}

ActionSequence* ActionSequence::Run() {
    if (cancelled_) return nullptr;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (i + 1 < steps_.size()) {
            steps_[i]->continuation_ = [next = std::weak_ptr<SequenceStep>(steps_[i + 1])] {
                auto step = next.lock();
                if (!step || !step->action_) return;
                auto action = step->action_;
                action(*step);
            };
        } else {
            steps_[i]->continuation_ = finishAction_;
        }
    }
    if (!steps_.empty() && steps_.front()->action_) {
        auto first = steps_.front();
        auto action = first->action_;
        action(*first);
    }
    return this;
}

ActionSequence& ActionSequence::Run(float delay) {
    ScaledWait::Schedule(this, delay, alive_, [this] { Run(); });
    return *this;
}

ActionSequence& ActionSequence::Clear() {
    finishAction_ = nullptr;
    for (auto& step : steps_) step->Dispose();
    steps_.clear();
    return *this;
}

void ActionSequence::Cancel() {
    cancelled_ = true;
    Clear();
}

}  // namespace pelorim
