// Replies that name no request reach the request they answer: the oldest outstanding one of their
// type, never the next one after a give-up, nobody after a dropped link.
#include "framework/net/pending_replies.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/session.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "tests/support/framework_fixture.h"
#include "tests/support/ws_net_fixture.h"

namespace pelorim {
namespace {

// The data is filled in for a refusal too, so CreditOf can read any message made here. A non-empty
// err is what makes it a refusal.
NetMessage Credit(int32_t credit, const std::string& err = {}) {
    auto m = std::make_shared<proto::S2C_update_credit>();
    m->data.emplace().credit = credit;
    m->err = err;
    m->SetJson(R"({"type":"S2C_update_credit"})");
    return m;
}

// The other handlers stay empty, so a request made with this books nothing when it is dropped or
// answered late.
ReplyHandlers Answer(std::function<void(const NetMessage&)> onReply) {
    ReplyHandlers h;
    h.onReply = std::move(onReply);
    return h;
}

// Needs a credit message with its data present: another type makes the cast throw, and an empty
// data must not be dereferenced.
int32_t CreditOf(const NetMessage& m) {
    return dynamic_cast<proto::S2C_update_credit&>(*m).data->credit;
}

// Two features' requests of one reply type, each writing what it booked into one log.
class PendingRepliesTest : public test::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        d = WSNetDispatcher::Instance();
        // Ten is the number of messages handed out per frame, more than these tests queue at once;
        // the test of the bound itself calls Init again with 2.
        d->Init(10, std::make_shared<std::vector<std::string>>());
    }

    // The extra handlers are for accepts and onLate; onReply and onDropped are overwritten here,
    // so a test that needs its own must call Replies().Expect directly. The returned handle has to
    // be kept, because destroying it gives the request up.
    PendingReply Expect(const std::string& who, ReplyHandlers extra = {}) {
        ReplyHandlers h = std::move(extra);
        h.onReply = [this, who](const NetMessage& m) {
            booked.push_back(who + ":" + std::to_string(CreditOf(m)));
        };
        h.onDropped = [this, who] { booked.push_back(who + ":dropped"); };
        return d->Replies().Expect("S2C_update_credit", std::move(h));
    }

    // Dispatch only queues the message; the frame hands it out. Tests that call Dispatch alone
    // want it still waiting when the link ends.
    void Deliver(const NetMessage& m) {
        d->Dispatch(m);
        Frame();
    }

    WSNetDispatcher* d = nullptr;
    std::vector<std::string> booked;
};

// Requests are answered in the order they were made: 90 goes to shop, 100 to reward, and 110 finds
// no request left. The listeners hear all three.
TEST_F(PendingRepliesTest, EachReplyGoesToTheOldestRequestAfterTheTypesListeners) {
    std::vector<std::string> order;
    d->AddListener("S2C_update_credit", WSNetDispatcher::Handler(this, [&](const NetMessage& m) {
                       order.push_back("listener:" + std::to_string(CreditOf(m)));
                   }));
    PendingReply shop = Expect("shop");
    PendingReply reward = Expect("reward");
    EXPECT_EQ(d->Replies().Outstanding("S2C_update_credit"), 2u);
    Deliver(Credit(90));
    Deliver(Credit(100));
    Deliver(Credit(110));  // answers nobody: only the listeners see it
    EXPECT_EQ(booked, (std::vector<std::string>{"shop:90", "reward:100"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener:90", "listener:100", "listener:110"}));
    EXPECT_FALSE(shop.IsOutstanding());
    EXPECT_EQ(d->Replies().Outstanding(), 0u);
}

// Replies carry no request id, so a request given up must stay in line to absorb its own answer.
// Here 1 belongs to first, 2 to closed and 3 to retry; if the first two left the line, retry would
// book credit 1 as its own.
TEST_F(PendingRepliesTest, ARequestGivenUpKeepsItsPlaceSoItsLateReplyIsNotTheNextRequests) {
    std::vector<int32_t> late;
    ReplyHandlers lateBook;
    lateBook.onLate = [&late](const NetMessage& m) { late.push_back(CreditOf(m)); };
    PendingReply first = Expect("first", lateBook);
    first.GiveUp();
    EXPECT_FALSE(first.IsAwaited());
    EXPECT_TRUE(first.IsOutstanding()) << "its answer is still to come";
    {
        PendingReply closedScreen = Expect("closed");  // its handle ends with its screen
    }
    PendingReply retry = Expect("retry");
    EXPECT_TRUE(retry.IsAwaited());
    // Giving up and destroying the handle both keep the place, so three answers are still due.
    EXPECT_EQ(d->Replies().Outstanding("S2C_update_credit"), 3u);
    Deliver(Credit(1));
    Deliver(Credit(2));
    // Reply 2 is used up without a trace, as the closed request has no onLate; reply 1 goes to
    // first's onLate instead of its onReply.
    EXPECT_TRUE(booked.empty());
    EXPECT_EQ(late, std::vector<int32_t>{1});
    EXPECT_FALSE(first.IsOutstanding());
    Deliver(Credit(3));
    EXPECT_EQ(booked, std::vector<std::string>{"retry:3"});
}

// A request may refuse a message through accepts; it then keeps its place and the message goes to
// the next in line. Credit 5 passes over seven to any, and 7 still finds seven waiting.
TEST_F(PendingRepliesTest, AnEchoedFieldSkipsAMessageThatCannotBeTheRequestsReply) {
    ReplyHandlers only7;
    only7.accepts = [](const proto::BaseS2CJsonProto& m) {
        return dynamic_cast<const proto::S2C_update_credit&>(m).data->credit == 7;
    };
    PendingReply seven = Expect("seven", only7);
    PendingReply any = Expect("any");
    Deliver(Credit(5));
    Deliver(Credit(7));
    EXPECT_EQ(booked, (std::vector<std::string>{"any:5", "seven:7"}));
}

// Ending the link first hands out what is queued, without a frame, and then drops what is left.
// The three messages meet four requests in order: 50 to waiting, 51 to the given-up one, which
// books nothing, 52 to answered-last. Unanswered gets no message and is told of the drop.
TEST_F(PendingRepliesTest, ADroppedLinkHandsOutWhatItReceivedThenEndsTheRestForItsOwnRequestsOnly) {
    PendingReply waiting = Expect("waiting");
    PendingReply givenUp = Expect("given-up");
    givenUp.GiveUp();
    PendingReply answeredLast = Expect("answered-last");
    PendingReply unanswered = Expect("unanswered");
    // Received on the old link, not yet handed out.
    d->Dispatch(Credit(50));
    d->Dispatch(Credit(51));
    d->Dispatch(Credit(52));
    d->EndOutstandingReplies();
    EXPECT_EQ(booked,
              (std::vector<std::string>{"waiting:50", "answered-last:52", "unanswered:dropped"}))
        << "the given-up request keeps its place (51); only the one left without a reply drops";
    EXPECT_EQ(d->QueuedCount(), 0u);
    EXPECT_FALSE(answeredLast.IsOutstanding());
    EXPECT_FALSE(unanswered.IsOutstanding());
    EXPECT_EQ(d->Replies().Outstanding(), 0u);
    booked.clear();
    // Nothing of the old link may remain in line, or this request would not get the first reply of
    // the new one.
    PendingReply next = Expect("next");
    Deliver(Credit(60));
    EXPECT_EQ(booked, std::vector<std::string>{"next:60"});
}

// IsUnanswered is true while a request is outstanding and after it ended without a reply;
// EndedUnanswered needs the end as well. A refusal and a late reply both count as answers, and a
// withdrawn request counts as never sent.
TEST_F(PendingRepliesTest, AHandleTellsWhetherItsRequestEndedWithoutAnAnswer) {
    PendingReply answered = Expect("answered");
    PendingReply refused = Expect("refused");
    PendingReply lateAnswered = Expect("late");
    lateAnswered.GiveUp();
    Deliver(Credit(1));
    Deliver(Credit(0, "refused"));
    Deliver(Credit(2));
    PendingReply droppedAwaited = Expect("dropped-awaited");
    PendingReply droppedGivenUp = Expect("dropped-given-up");
    droppedGivenUp.GiveUp();
    PendingReply withdrawn = Expect("withdrawn");
    d->Replies().Withdraw(withdrawn);
    EXPECT_TRUE(droppedAwaited.IsUnanswered()) << "outstanding";
    EXPECT_FALSE(droppedAwaited.EndedUnanswered()) << "not ended yet";
    d->EndOutstandingReplies();
    // Made after the link's end, so that Clear is what ends this one.
    PendingReply cleared = Expect("cleared");
    d->Replies().Clear();

    struct Case {
        const char* name;
        // The table refers to the handles instead of holding them, so they must outlive it;
        // copying a handle into it would be a second owner of the same request.
        const PendingReply& reply;
        bool endedUnanswered;
    };
    // An empty handle has no request behind it, so it reports neither an outstanding one nor an
    // unanswered end.
    const PendingReply never;
    const std::vector<Case> cases = {
        {"answered", answered, false},
        {"refused", refused, false},
        {"answered after its give-up", lateAnswered, false},
        {"link dropped while awaited", droppedAwaited, true},
        {"given up, then its link dropped", droppedGivenUp, true},
        {"its book cleared", cleared, true},
        {"withdrawn (never sent)", withdrawn, false},
        {"never registered", never, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.reply.IsOutstanding());
        EXPECT_EQ(c.reply.EndedUnanswered(), c.endedUnanswered);
        EXPECT_EQ(c.reply.IsUnanswered(), c.endedUnanswered);
    }
    // What it tells is the handle's own: it moves with it, and a moved-from handle is empty.
    PendingReply moved = std::move(droppedAwaited);
    EXPECT_TRUE(moved.EndedUnanswered());
    EXPECT_FALSE(droppedAwaited.EndedUnanswered());  // NOLINT(bugprone-use-after-move)
}

// Handing out credit 1 makes first's handler register next while credit 2 is still queued. By
// order alone next would take it, but 2 came over the old link, so it answers nobody. The drop
// that follows must spare next too, which then gets 3.
TEST_F(PendingRepliesTest,
       ARequestMadeWhileTheDroppedLinksMessagesAreHandedOutIsNotAnsweredByThem) {
    // Declared outside the handler, so the handle made inside it lives on; as a local there it
    // would give the request up on return.
    PendingReply next;
    PendingReply first =
        d->Replies().Expect("S2C_update_credit", Answer([&](const NetMessage& m) {
                                booked.push_back("first:" + std::to_string(CreditOf(m)));
                                next = Expect("next");
                            }));
    d->Dispatch(Credit(1));
    d->Dispatch(Credit(2));  // the old link's, though "next" is the oldest request now
    d->EndOutstandingReplies();
    EXPECT_EQ(booked, std::vector<std::string>{"first:1"});
    EXPECT_TRUE(next.IsAwaited()) << "a request of the new link outlives the old link's end";
    Deliver(Credit(3));
    EXPECT_EQ(booked, (std::vector<std::string>{"first:1", "next:3"}));
}

// The link ends in the middle of handing out credit 1. The message in hand is answered first, then
// the rest of the batch and the queue, and last the drop: a:1, b:2, c:3, late:dropped.
TEST_F(PendingRepliesTest, ALinkDroppedByAListenerAnswersItsMessageFirstThenHandsOutTheRest) {
    d->Init(2, std::make_shared<std::vector<std::string>>());
    PendingReply a = Expect("a");
    d->AddListener("S2C_update_credit", WSNetDispatcher::Handler(this, [&](const NetMessage& m) {
                       // Credits 2 and 3 pass through this listener as well; it acts on the first
                       // alone so that the link is ended once.
                       if (CreditOf(m) != 1) return;
                       d->EndOutstandingReplies();
                       // By now a has been answered with credit 1, so giving up changes nothing:
                       // its reply is booked as normal, not as late.
                       a.GiveUp();  // as a screen that gives up when it hears of the drop
                   }));
    PendingReply b = Expect("b");
    PendingReply c = Expect("c");
    PendingReply late = Expect("late");
    d->Dispatch(Credit(1));
    d->Dispatch(Credit(2));  // the rest of the first frame's batch of two
    d->Dispatch(Credit(3));  // behind the per-frame bound
    Frame();
    EXPECT_EQ(booked, (std::vector<std::string>{"a:1", "b:2", "c:3", "late:dropped"}));
    EXPECT_EQ(d->QueuedCount(), 0u);
    // The batch that was under way when the link ended must not go on with messages already handed
    // out.
    Frame();
    EXPECT_EQ(booked.size(), 4u) << "nothing is handed out twice";
}

// Drops run from the oldest request on, and each is checked when its turn comes. The first handler
// destroys second and gives third up, so neither is told; fourth, still awaited, is.
TEST_F(PendingRepliesTest, AGiveUpMadeByOneDroppedHandlerIsSeenByTheNext) {
    // Held by pointer so that the handler can destroy the handle itself, as closing a screen
    // would.
    auto second = std::make_unique<PendingReply>();
    PendingReply third;
    ReplyHandlers first;
    first.onDropped = [&] {
        booked.push_back("first:dropped");
        second.reset();  // its screen closes with the first one's
        third.GiveUp();
    };
    // Registered directly, since the helper would replace onDropped.
    PendingReply one = d->Replies().Expect("S2C_update_credit", first);
    *second = Expect("second");
    third = Expect("third");
    PendingReply fourth = Expect("fourth");
    d->EndOutstandingReplies();
    EXPECT_EQ(booked, (std::vector<std::string>{"first:dropped", "fourth:dropped"}));
    EXPECT_FALSE(third.IsOutstanding());
}

// Listeners run before the reply is matched to its request, so giving up in one counts for that
// same message. The reply still uses up the request's place but goes to onLate, whether the handle
// was given up or destroyed.
TEST_F(PendingRepliesTest, GivingUpInsideAListenerTurnsTheReplyLate) {
    std::vector<std::string> late;
    auto lateBook = [&late](const std::string& who) {
        ReplyHandlers h;
        h.onLate = [&late, who](const NetMessage& m) {
            late.push_back(who + ":" + std::to_string(CreditOf(m)));
        };
        return h;
    };
    PendingReply gaveUp = Expect("gave-up", lateBook("gave-up"));
    auto ended = std::make_unique<PendingReply>(Expect("ended", lateBook("ended")));
    d->AddListener("S2C_update_credit", WSNetDispatcher::Handler(this, [&](const NetMessage& m) {
                       if (CreditOf(m) == 1) gaveUp.GiveUp();
                       if (CreditOf(m) == 2) ended.reset();  // the screen closed
                   }));
    Deliver(Credit(1));
    Deliver(Credit(2));
    EXPECT_TRUE(booked.empty());
    EXPECT_EQ(late, (std::vector<std::string>{"gave-up:1", "ended:2"}));
}

// A refusal does not carry the value asked for, so accepts is not consulted when err is set.
// Credit 0 would fail seven's check for 7 and be passed on to eight, leaving both requests with
// the wrong outcome.
TEST_F(PendingRepliesTest, ARefusalAnswersTheOldestRequestWhateverItEchoes) {
    ReplyHandlers only7;
    only7.accepts = [](const proto::BaseS2CJsonProto& m) {
        return dynamic_cast<const proto::S2C_update_credit&>(m).data->credit == 7;
    };
    PendingReply seven = Expect("seven", only7);
    PendingReply eight = Expect("eight");
    Deliver(Credit(0, "too low"));  // a refused change reads 0
    EXPECT_EQ(booked, std::vector<std::string>{"seven:0"});
    EXPECT_FALSE(seven.IsOutstanding());
    EXPECT_TRUE(eight.IsAwaited());
}

// Each dropped handler is guarded by itself, so the two that throw do not keep the third from
// running.
TEST_F(PendingRepliesTest, AnyFailureOfADroppedHandlerLeavesTheOthersToRun) {
    ReplyHandlers throwsInt;
    // An int is not a std::exception, so it takes a catch-all to stop it, and the log can name it
    // only as unknown.
    throwsInt.onDropped = [] { throw 7; };
    PendingReply first = d->Replies().Expect("S2C_update_credit", throwsInt);
    ReplyHandlers throwsError;
    throwsError.onDropped = [] { throw std::runtime_error("dropped broke"); };
    PendingReply second = d->Replies().Expect("S2C_update_credit", throwsError);
    PendingReply third = Expect("third");
    d->EndOutstandingReplies();
    EXPECT_EQ(booked, std::vector<std::string>{"third:dropped"});
    EXPECT_TRUE(log_.ContainsSubstring("[PendingReplies]LinkDropped Exception: unknown exception"));
    EXPECT_TRUE(log_.ContainsSubstring("[PendingReplies]LinkDropped Exception: dropped broke"));
}

// A message made on the device answers nothing that was sent, so it must not use up a request's
// place: waiting is still awaited afterwards and takes the server's credit 2.
TEST_F(PendingRepliesTest, AMessageMadeOnTheDeviceReachesTheListenersButAnswersNoRequest) {
    int heard = 0;
    d->AddListener("S2C_update_credit",
                   WSNetDispatcher::Handler(this, [&heard](const NetMessage&) { ++heard; }));
    PendingReply waiting = Expect("waiting");
    d->DispatchLocal(Credit(1));
    Frame();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(booked.empty());
    EXPECT_TRUE(waiting.IsAwaited());
    Deliver(Credit(2));
    EXPECT_EQ(booked, std::vector<std::string>{"waiting:2"});
}

// The listener throws on all three messages, yet the replies are still matched. The second handler
// throws too, but its request has used up credit 2, so third gets 3 and not the reply that failed.
TEST_F(PendingRepliesTest, AThrowingListenerOrHandlerLeavesNoReplyToTheNextRequest) {
    d->AddListener("S2C_update_credit", WSNetDispatcher::Handler(this, [](const NetMessage&) {
                       throw std::runtime_error("listener broke");
                   }));
    PendingReply first = Expect("first");
    PendingReply second = d->Replies().Expect("S2C_update_credit", Answer([](const NetMessage&) {
                                                  throw std::runtime_error("handler broke");
                                              }));
    PendingReply third = Expect("third");
    Deliver(Credit(1));
    Deliver(Credit(2));
    Deliver(Credit(3));
    EXPECT_EQ(booked, (std::vector<std::string>{"first:1", "third:3"}));
    EXPECT_TRUE(log_.ContainsSubstring("[WSNetDispatcher]Reply Exception: handler broke"));
}

// A reply handler may destroy the handle of the request being answered and register a new one at
// once. The new request waits for the next message and is not answered by the one in hand.
TEST_F(PendingRepliesTest, AHandlerMayEndItsOwnerAndSendAgain) {
    auto owner = std::make_unique<PendingReply>();
    PendingReply again;
    *owner = d->Replies().Expect("S2C_update_credit", Answer([&](const NetMessage&) {
                                     // The next line still uses what this handler captured, so
                                     // ending the handle must not destroy the handler while it
                                     // runs.
                                     owner.reset();
                                     again = Expect("again");
                                 }));
    Deliver(Credit(1));
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(again.IsAwaited());
    Deliver(Credit(2));
    EXPECT_EQ(booked, std::vector<std::string>{"again:2"});
}

// Sending: only a request that went out is registered; closing the link ends it.
class SendExpectingTest : public test::MemoryWSNetTest {};

// Registering a request that did not go out would put it in line for an answer that cannot come,
// and the next request's reply would go to it.
TEST_F(SendExpectingTest, OnlyASentRequestWaitsAndClosingTheLinkEndsIt) {
    proto::C2S_update_credit change;
    change.data.emplace().change = -5;
    bool dropped = false;
    ReplyHandlers h;
    h.onDropped = [&dropped] { dropped = true; };
    // There is no connection yet, so the send fails and the handle comes back with nothing
    // outstanding.
    EXPECT_FALSE(Net().SendExpecting(change, "S2C_update_credit", h).IsOutstanding());
    EXPECT_EQ(WSNetDispatcher::Instance()->Replies().Outstanding(), 0u);

    // A value no reply gives here, so that credit >= 0 shows that the reply has come.
    int credit = -1;
    server_->On("C2S_update_credit", server::Script::Reply({{"credit", 95}}));
    UseBases({server_->WsUrl("")});
    bool opened = false;
    ASSERT_TRUE(Net().Connect([&opened] { opened = true; }));
    ASSERT_TRUE(Pump([&] { return opened; }));
    // Set by hand, as this test opens a connection but makes no login.
    OnlineState().IsLoggedIn = true;
    // The same handlers serve both later requests, with onDropped still in place from above.
    h.onReply = [&credit](const NetMessage& m) { credit = CreditOf(m); };
    PendingReply answered = Net().SendExpecting(change, "S2C_update_credit", h);
    EXPECT_TRUE(answered.IsAwaited());
    ASSERT_TRUE(Pump([&] { return credit >= 0; }));
    EXPECT_EQ(credit, 95);

    // Unanswered when the link closes (an answer already received would still be handed out).
    server_->On("C2S_update_credit", server::Script::Stall());
    PendingReply cut = Net().SendExpecting(change, "S2C_update_credit", h);
    ASSERT_TRUE(cut.IsAwaited());
    // Closing ends the request before it returns: the checks below follow without a frame or a
    // pump.
    Net().Close();
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(cut.IsOutstanding());
}

}  // namespace
}  // namespace pelorim
