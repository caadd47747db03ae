#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/dispatchers.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using pelorim::test::FrameworkTest;

namespace {

class TestDispatcher final : public BaseDispatcher<TestDispatcher, uint32_t, std::any> {};
using L = TestDispatcher::ListenerType;

constexpr uint32_t kKey = 7;
constexpr uint32_t kOtherKey = 8;

// Listeners that write their label into one call log; each label is its own listener identity.
struct Scene {
    TestDispatcher& d = *TestDispatcher::Instance();
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<int>> owners;  // distinct identities for lambda listeners
    std::vector<L> handles;                    // listeners that must find themselves

    L Make(const std::string& label, std::function<void()> extra = {}) {
        owners.push_back(std::make_unique<int>(0));
        return L(owners.back().get(), [this, label, extra](const std::any&) {
            calls.push_back(label);
            if (extra) extra();
        });
    }
};

struct DispatchCase {
    const char* name;
    std::function<void(Scene&)> arrange;
    std::vector<std::string> firstDispatch;
    std::vector<std::string> secondDispatch;
};

class DispatchOrder : public FrameworkTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchOrder, CallsListenersAsDocumented) {
    Scene s;
    GetParam().arrange(s);
    s.d.Dispatch(kKey);
    EXPECT_EQ(s.calls, GetParam().firstDispatch) << "first dispatch";
    s.calls.clear();
    s.d.Dispatch(kKey);
    EXPECT_EQ(s.calls, GetParam().secondDispatch) << "second dispatch";
}

const DispatchCase kCases[] = {
    {"NoListenerDoesNothing", [](Scene&) {}, {}, {}},
    {"TablesRunPriorityNormalLateOnce",
     [](Scene& s) {
         s.d.AddOnceListener(kKey, s.Make("once"));
         s.d.AddLateListener(kKey, s.Make("late"));
         s.d.AddListener(kKey, s.Make("normal"));
         s.d.AddPriorityListener(kKey, s.Make("priority"));
     },
     {"priority", "normal", "late", "once"},
     {"priority", "normal", "late"}},
    {"AddedTwiceRunsTwice",
     [](Scene& s) {
         L a = s.Make("a");
         s.d.AddListener(kKey, a);
         s.d.AddListener(kKey, a);
     },
     {"a", "a"},
     {"a", "a"}},
    {"OneRemoveLeavesOneOccurrence",
     [](Scene& s) {
         L a = s.Make("a");
         s.d.AddListener(kKey, a);
         s.d.AddListener(kKey, a);
         s.d.RemoveListener(kKey, a);
     },
     {"a"},
     {"a"}},
    {"SameListenerInPriorityAndNormalRunsTwicePriorityFirst",
     [](Scene& s) {
         L a = s.Make("a");
         s.d.AddListener(kKey, a);
         s.d.AddPriorityListener(kKey, a);
         s.d.AddListener(kKey, s.Make("b"));
     },
     {"a", "a", "b"},
     {"a", "a", "b"}},
    {"RemovedDuringPassStillRunsInIt",
     [](Scene& s) {
         L c = s.Make("c");
         bool once = true;
         s.d.AddListener(kKey, s.Make("a", [&s, c, once]() mutable {
             if (once) s.d.RemoveListener(kKey, c);
             once = false;
         }));
         s.d.AddListener(kKey, s.Make("b"));
         s.d.AddListener(kKey, c);
     },
     {"a", "b", "c"},
     {"a", "b"}},
    {"AddedToSameListDuringPassRunsFromNextDispatch",
     [](Scene& s) {
         bool once = true;
         s.d.AddListener(kKey, s.Make("a", [&s, once]() mutable {
             if (once) s.d.AddListener(kKey, s.Make("d"));
             once = false;
         }));
         s.d.AddListener(kKey, s.Make("b"));
         s.d.AddListener(kKey, s.Make("c"));
     },
     {"a", "b", "c"},
     {"a", "b", "c", "d"}},
    {"LoneListenerAddingToItsListRunsTheNewOneNextTime",
     [](Scene& s) {
         bool once = true;
         s.d.AddListener(kKey, s.Make("a", [&s, once]() mutable {
             if (once) s.d.AddListener(kKey, s.Make("b"));
             once = false;
         }));
     },
     {"a"},
     {"a", "b"}},
    {"LoneListenerRemovingItselfFinishesItsCall",
     [](Scene& s) {
         size_t self = s.handles.size();
         s.handles.push_back(
             s.Make("a", [&s, self]() { s.d.RemoveListener(kKey, s.handles[self]); }));
         s.d.AddListener(kKey, s.handles[self]);
     },
     {"a"},
     {}},
    {"NormalListenerAddingOnceListenerRunsItInTheSameDispatch",
     [](Scene& s) {
         bool once = true;
         s.d.AddListener(kKey, s.Make("normal", [&s, once]() mutable {
             if (once) s.d.AddOnceListener(kKey, s.Make("once"));
             once = false;
         }));
     },
     {"normal", "once"},
     {"normal"}},
    {"OnceListenerAddedDuringOncePassIsDroppedUnrun",
     [](Scene& s) {
         s.d.AddOnceListener(
             kKey, s.Make("first", [&s]() { s.d.AddOnceListener(kKey, s.Make("second")); }));
     },
     {"first"},
     {}},
    {"OnlyTheDispatchedKeysOnceListenersAreDropped",
     [](Scene& s) {
         s.d.AddOnceListener(kOtherKey, s.Make("other"));
         s.d.AddOnceListener(kKey, s.Make("mine"));
         s.d.AddListener(kKey, s.Make("probe", [&s]() {
             // After the first dispatch of kKey the other key's once listener is still there.
             if (!s.d.HasListener(kOtherKey)) s.calls.push_back("other-lost");
         }));
     },
     {"probe", "mine"},
     {"probe"}},
    {"ClearDuringPassFinishesOverItsCopyAndSkipsLaterTables",
     [](Scene& s) {
         s.d.AddListener(kKey, s.Make("a", [&s]() { s.d.Clear(); }));
         s.d.AddListener(kKey, s.Make("b"));
         s.d.AddLateListener(kKey, s.Make("late"));
     },
     {"a", "b"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Dispatcher, DispatchOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Dispatcher : public FrameworkTest {};

TEST_F(Dispatcher, FailureAmongSeveralIsLoggedAndTheRestRun) {
    Scene s;
    s.d.AddListener(kKey, s.Make("a", [] { throw std::runtime_error("listener broke"); }));
    s.d.AddListener(kKey, s.Make("b"));
    s.d.AddLateListener(kKey, s.Make("late"));
    EXPECT_NO_THROW(s.d.Dispatch(kKey));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"a", "b", "late"}));
    ASSERT_EQ(log_.CountOfType(engine::LogType::Error), 1u);
    EXPECT_TRUE(log_.Contains("listener broke")) << "the exception text alone is the error line";
}

TEST_F(Dispatcher, LoneListenerFailureReachesTheSenderAndKeepsTheOnceList) {
    Scene s;
    bool broken = true;
    s.d.AddListener(kKey, s.Make("a", [&broken] {
        if (broken) throw std::runtime_error("lone failure");
    }));
    s.d.AddLateListener(kKey, s.Make("late"));
    s.d.AddOnceListener(kKey, s.Make("once"));
    EXPECT_THROW(s.d.Dispatch(kKey), std::runtime_error);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
    broken = false;
    s.calls.clear();
    s.d.Dispatch(kKey);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"a", "late", "once"}))
        << "the once listener stayed";
}

TEST_F(Dispatcher, RemovingTheLastListenerRemovesTheKey) {
    Scene s;
    L a = s.Make("a");
    s.d.AddListener(kKey, a);
    EXPECT_TRUE(s.d.HasListener(kKey));
    s.d.RemoveListener(kKey, a);
    EXPECT_FALSE(s.d.HasListener(kKey));
    s.d.RemoveListener(kKey, a);
    s.d.RemoveOnceListener(kOtherKey, a);
    EXPECT_FALSE(s.d.HasListener(kKey));
    EXPECT_EQ(log_.lines().size(), 0u) << "removing what is not there is silent";
}

TEST_F(Dispatcher, ArgumentReachesEveryListener) {
    auto& d = *AppMsgDispatcher::Instance();
    std::vector<int> seen;
    int ownerA = 0, ownerB = 0;
    d.AddListener(5, L(&ownerA, [&](const std::any& a) { seen.push_back(std::any_cast<int>(a)); }));
    d.AddListener(
        5, L(&ownerB, [&](const std::any& a) { seen.push_back(std::any_cast<int>(a) * 10); }));
    d.Dispatch(5, 3);
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST_F(Dispatcher, DisposeForgetsTheSingletonAndItsListeners) {
    int calls = 0;
    int owner = 0;
    CtrlMsgDispatcher* first = CtrlMsgDispatcher::Instance();
    first->AddListener(1, L(&owner, [&](const std::any&) { ++calls; }));
    first->Dispose();
    CtrlMsgDispatcher* second = CtrlMsgDispatcher::Instance();
    EXPECT_NE(first, second);
    second->Dispatch(1);
    EXPECT_EQ(calls, 0);
}

// Listener identity: same target and same function.
struct Receiver {
    std::vector<std::string>* calls;
    void OnA(const std::any&) { calls->push_back("A"); }
    void OnB(const std::any&) { calls->push_back("B"); }
};

TEST_F(Dispatcher, MemberListenersAreEqualBySameObjectAndMethod) {
    std::vector<std::string> calls;
    Receiver r1{&calls}, r2{&calls};
    auto& d = *UICtrlMsgDispatcher::Instance();
    d.AddListener(1, L(&r1, &Receiver::OnA));
    d.AddListener(1, L(&r1, &Receiver::OnB));
    d.AddListener(1, L(&r2, &Receiver::OnA));
    d.RemoveListener(1, L(&r1, &Receiver::OnA));  // a second handle made the same way
    d.Dispatch(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(L(&r1, &Receiver::OnA) == L(&r1, &Receiver::OnA));
    EXPECT_FALSE(L(&r1, &Receiver::OnA) == L(&r2, &Receiver::OnA));
    EXPECT_FALSE(L(&r1, &Receiver::OnA) == L(&r1, &Receiver::OnB));
}

void FreeListener(const std::any&) {}

TEST_F(Dispatcher, FreeFunctionAndLambdaIdentity) {
    EXPECT_TRUE(L(&FreeListener) == L(&FreeListener));
    int owner = 0;
    auto make = [&owner]() { return L(&owner, [](const std::any&) {}); };
    EXPECT_TRUE(make() == make()) << "one lambda site, one owner";
    EXPECT_FALSE(make() == L(&owner, [](const std::any&) {})) << "another lambda site";
}

TEST_F(Dispatcher, TypedDataChangeCarriesOldAndNewValue) {
    auto* typed = TypedDataChangeDispatcher<int64_t>::Instance();
    using TL = TypedDataChangeDispatcher<int64_t>::ListenerType;
    int64_t seenOld = -1, seenNew = -1;
    int owner = 0;
    typed->AddListener("Preferences_coin", TL(&owner, [&](ValueChange<int64_t>* change) {
                           seenOld = change->OldValue;
                           seenNew = change->NewValue;
                       }));
    typed->SharedChange.OldValue = 5;
    typed->SharedChange.NewValue = 9;
    typed->Dispatch("Preferences_coin", &typed->SharedChange);
    EXPECT_EQ(seenOld, 5);
    EXPECT_EQ(seenNew, 9);
    EXPECT_NE(static_cast<void*>(TypedDataChangeDispatcherAlt<int64_t>::Instance()),
              static_cast<void*>(typed));
}

}  // namespace
