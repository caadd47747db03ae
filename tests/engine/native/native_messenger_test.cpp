/*
 * Messages posted to an object by name wait in a queue until the next frame, then go to each
 * receiver component on that object. Each message ends with one outcome in the handled list, in
 * the order of posting, whether it was delivered, failed or found nobody. The tests use two
 * receivers on one object, to show that a failure, a new post or a destroy in one does not keep
 * the other from its turn.
 */
#include "engine/native/native_messenger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace engine::native;
using pelorim::test::EngineTest;

namespace {

// The method name picks the behaviour. Returning false means the method is unknown here, and a
// message that gets only such replies ends as NoReceiver.
struct Receiver : Component, NativeMessageReceiver {
    std::vector<std::string> got;
    int64_t frame = -1;
    bool ReceiveNativeMessage(std::string_view method, std::string_view argument) override {
        // Thrown before anything is recorded, so a failed message leaves no trace in got.
        if (method == "throwing") throw std::runtime_error("bad argument");
        if (method == "resend") NativeMessenger::Post("Target", "echo", "again");
        if (method != "echo" && method != "resend" && method != "destroy") return false;
        // Destroy takes effect later, so the members below can still be written.
        if (method == "destroy") Object::Destroy(gameObject());
        got.push_back(std::string(method) + ":" + std::string(argument));
        frame = Time::frameCount();
        return true;
    }
};

class Messenger : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        target_ = GameObject::Create("Target");
        first_ = target_->AddComponent<Receiver>();
        second_ = target_->AddComponent<Receiver>();
    }
    std::vector<NativeMessage::Outcome> Outcomes() {
        std::vector<NativeMessage::Outcome> out;
        for (const auto& m : NativeMessenger::Get().handled()) out.push_back(m.outcome);
        return out;
    }
    GameObject* target_ = nullptr;
    Receiver* first_ = nullptr;
    Receiver* second_ = nullptr;
};

TEST_F(Messenger, DeliversToEveryReceiverOfTheNamedObjectOnTheNextFrameOnly) {
    // An empty first frame makes the frame counter 1, so a delivery in the following frame is
    // stamped 2.
    Frame();
    NativeMessenger::Post("Target", "echo", "{\"a\":1}");
    EXPECT_TRUE(first_->got.empty()) << "never inside the sending call";
    EXPECT_EQ(NativeMessenger::Get().pendingCount(), 1u);
    Frame();
    EXPECT_EQ(first_->got, (std::vector<std::string>{"echo:{\"a\":1}"}));
    EXPECT_EQ(second_->got, first_->got);
    EXPECT_EQ(first_->frame, 2);
    EXPECT_EQ(Outcomes(), (std::vector{NativeMessage::Outcome::Delivered}));
}

TEST_F(Messenger, AMessageSentWhileDeliveringWaitsForTheFollowingFrame) {
    // Each of the two receivers posts an echo while this is being delivered. Were the queue
    // drained until empty, both would already arrive in this frame.
    NativeMessenger::Post("Target", "resend", "");
    Frame();
    EXPECT_EQ(first_->got, (std::vector<std::string>{"resend:"}));
    Frame();
    // Both receivers sent one message again; each reaches both.
    EXPECT_EQ(first_->got, (std::vector<std::string>{"resend:", "echo:again", "echo:again"}));
}

TEST_F(Messenger, MissingObjectsUnknownMethodsAndFailuresAreLoggedAndDropped) {
    // An inactive object counts as not found, so its message ends as NoObject just like one for a
    // name that does not exist.
    GameObject::Create("Hidden")->AddComponent<Receiver>()->gameObject()->SetActive(false);
    NativeMessenger::Post("Nobody", "echo", "x");
    NativeMessenger::Post("Hidden", "echo", "x");
    NativeMessenger::Post("Target", "unknown", "x");
    NativeMessenger::Post("Target", "throwing", "x");
    NativeMessenger::Post("Target", "echo", "after");
    Frame();
    using O = NativeMessage::Outcome;
    EXPECT_EQ(Outcomes(),
              (std::vector{O::NoObject, O::NoObject, O::NoReceiver, O::Failed, O::Delivered}));
    // Both receivers ran although the first threw, yet the message has a single outcome, Failed.
    EXPECT_EQ(log_.CountOfType(LogType::Exception), 2u) << "one per throwing receiver";
    EXPECT_TRUE(log_.ContainsSubstring("Target.throwing: bad argument"));
    EXPECT_EQ(first_->got, (std::vector<std::string>{"echo:after"}));
}

TEST_F(Messenger, AReceiverDestroyingItsObjectEndsNothingElse) {
    // Both receivers ask to destroy the same object within one delivery, so the second request has
    // to be harmless.
    NativeMessenger::Post("Target", "destroy", "");
    Frame();
    NativeMessenger::Post("Target", "echo", "late");
    Frame();
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
    // The last handled message is the late echo, which no longer finds its object by name.
    EXPECT_EQ(NativeMessenger::Get().handled().back().outcome, NativeMessage::Outcome::NoObject);
}

}  // namespace
