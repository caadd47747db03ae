/*
 * Drives two state machines, one that picks states by id and one that stacks them, and compares
 * the exact order of the hook calls they make. Recording states append a text for each call to a
 * list owned by the test, while the switch handlers write to a second list, so hooks and handler
 * reports are compared apart. Tests clear the lists after their set-up steps, so that the expected
 * texts cover just the calls under study. The last tests run the stack machine as an engine
 * component, where frames drive it and objects can be destroyed under it.
 */
#include "framework/core/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/stack_state_machine.h"
#include "tests/support/engine_fixture.h"

namespace pelorim {
namespace {

using Calls = std::vector<std::string>;

// Declared ahead because the hooks of both state classes call it, while its body needs both
// classes complete for the casts.
std::string NameOf(IState* s);

// Writes every hook call as "<name>.<hook>(<other>)".
template <class Base>
class Recorder : public Base {
  public:
    // The list is borrowed and must outlive the state. The id matters for the machine that looks
    // states up by id; stack tests leave it at 0.
    Recorder(std::string name, Calls* calls, uint32_t id = 0)
        : name_(std::move(name)), calls_(calls), id_(id) {}
    const std::string& label() const { return name_; }
    uint32_t StateId() const override { return id_; }
    void OnRegister(const std::any&) override { calls_->push_back(name_ + ".register"); }
    void OnRemove(const std::any&) override { calls_->push_back(name_ + ".remove"); }
    void OnTick() override { calls_->push_back(name_ + ".tick"); }
    void OnFixedTick() override { calls_->push_back(name_ + ".fixed"); }
    void OnLateTick() override { calls_->push_back(name_ + ".late"); }

  protected:
    std::string name_;
    Calls* calls_;
    uint32_t id_;
};

class PlainState : public Recorder<IState> {
  public:
    using Recorder::Recorder;
    // An empty p1 is written as nothing, as in "B.enter(A,)". A filled one must hold a
    // std::string, or the cast throws std::bad_any_cast.
    void OnEnter(IState* other, const std::any& p1, const std::any&) override {
        calls_->push_back(name_ + ".enter(" + NameOf(other) + "," +
                          (p1.has_value() ? std::any_cast<std::string>(p1) : "") + ")");
    }
    void OnLeave(IState* other, const std::any&, const std::any&) override {
        calls_->push_back(name_ + ".leave(" + NameOf(other) + ")");
    }
};

const char* OpName(StackOp op) {
    return op == StackOp::Push ? "push" : op == StackOp::Pop ? "pop" : "stop";
}

// Overrides the stack hooks, which also receive the operation, so that the texts tell a push from
// a pop or a stop.
class StackState : public Recorder<BaseStackState> {
  public:
    using Recorder::Recorder;

  protected:
    void OnStackEnter(IState* other, StackOp op, const std::any&) override {
        calls_->push_back(name_ + ".enter(" + NameOf(other) + "," + OpName(op) + ")");
    }
    void OnStackLeave(IState* other, StackOp op, const std::any&) override {
        calls_->push_back(name_ + ".leave(" + NameOf(other) + "," + OpName(op) + ")");
    }
};

// Tries both recording classes, since the hooks and handlers get a plain IState. Null is a normal
// argument: it stands for "no state on the other side".
std::string NameOf(IState* s) {
    if (!s) return "null";
    if (auto* p = dynamic_cast<PlainState*>(s)) return p->label();
    if (auto* p = dynamic_cast<StackState*>(s)) return p->label();
    return "?";
}

// The states are members declared before the machine, so they are still alive when the machine
// that points to them is destroyed.
class StateMachineTest : public test::EngineTest {
  protected:
    Calls calls;
    PlainState a{"A", &calls, 1}, b{"B", &calls, 2};
    StateMachine machine;
    Calls handled;
    void SetUp() override {
        // The base set-up has to be called by hand, because this override hides it from the test
        // framework.
        EngineTest::SetUp();
        machine.SetChangeHandler(
            [this](IState* from, IState* to, const std::any&, const std::any&) {
                handled.push_back(NameOf(from) + "->" + NameOf(to));
            });
    }
};

TEST_F(StateMachineTest, RegistrationRefusesNullAndDuplicateIds) {
    EXPECT_TRUE(machine.RegisterState(&a));
    EXPECT_FALSE(machine.RegisterState(nullptr));
    PlainState twin{"A2", &calls, 1};
    EXPECT_FALSE(machine.RegisterState(&twin));
    EXPECT_TRUE(log_.Contains("注册状态 不能为空"));
    EXPECT_TRUE(log_.Contains("这个状态已经注册过了 不能重复注册1"));
    // One entry shows that neither refusal called OnRegister: the twin with id 1 was turned away
    // before its hook, and id 1 still finds the first state.
    EXPECT_EQ(calls, (Calls{"A.register"}));
    EXPECT_EQ(machine.GetState(1), &a);
    EXPECT_EQ(machine.GetState(9), nullptr);
}

TEST_F(StateMachineTest, ChangeStateLeavesThenEntersThenReports) {
    machine.RegisterState(&a);
    machine.RegisterState(&b);
    calls.clear();
    // The parameter is wrapped as a std::string on purpose: a bare literal would be stored as a
    // const char* and the cast in OnEnter would throw.
    EXPECT_TRUE(machine.ChangeState(1, std::string("go")));
    EXPECT_TRUE(machine.ChangeState(2));
    // The state being left is told which one comes next, and the one entered is told which came
    // before. The first change has nothing to leave, so it begins with an enter from null.
    EXPECT_EQ(calls, (Calls{"A.enter(null,go)", "A.leave(B)", "B.enter(A,)"}));
    EXPECT_EQ(handled, (Calls{"null->A", "A->B"}));
    calls.clear();
    // Changing to the current id or to an unknown one returns false before any hook runs, and
    // state 2 stays current.
    EXPECT_FALSE(machine.ChangeState(2));
    EXPECT_FALSE(machine.ChangeState(7));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(machine.IsInState(2));
    EXPECT_EQ(machine.CurrentStateId(), 2u);
}

TEST_F(StateMachineTest, TickCountsScaledTimeAndChangeResetsIt) {
    machine.RegisterState(&a);
    machine.RegisterState(&b);
    machine.ChangeState(1);
    calls.clear();
    Frame(0.25f);
    machine.Tick();
    machine.FixedTick();
    machine.LateTick();
    // One frame of 0.25 s was added once, by Tick. The fixed and late ticks reach the state but
    // leave the time alone.
    EXPECT_DOUBLE_EQ(machine.CurrentStateTime(), 0.25);
    EXPECT_EQ(calls, (Calls{"A.tick", "A.fixed", "A.late"}));
    machine.ChangeState(2);
    EXPECT_EQ(machine.CurrentStateTime(), 0);
}

TEST_F(StateMachineTest, RemovingTheCurrentStateCallsNoLeaveAndStopCallsNoHandler) {
    machine.RegisterState(&a);
    machine.RegisterState(&b);
    machine.ChangeState(1);
    calls.clear();
    handled.clear();
    EXPECT_TRUE(machine.RemoveState(1));
    EXPECT_FALSE(machine.RemoveState(1));
    // Removal of the current state reports OnRemove without OnLeave and leaves no current state;
    // the second attempt finds nothing under the id.
    EXPECT_EQ(calls, (Calls{"A.remove"}));
    EXPECT_EQ(machine.CurrentState(), nullptr);
    machine.ChangeState(2);
    calls.clear();
    handled.clear();
    machine.Stop();
    // Stop tells the state that null comes next and bypasses the change handler, unlike a normal
    // change.
    EXPECT_EQ(calls, (Calls{"B.leave(null)"}));
    EXPECT_TRUE(handled.empty());
    machine.ChangeState(2);
    calls.clear();
    machine.Dispose();
    // Dispose leaves the current state as Stop does and calls no OnRemove, yet the registrations
    // are gone afterwards.
    EXPECT_EQ(calls, (Calls{"B.leave(null)"}));
    EXPECT_EQ(machine.GetState(2), nullptr);
}

class StackMachineTest : public test::EngineTest {
  protected:
    Calls calls, handled;
    StackState a{"A", &calls}, b{"B", &calls}, c{"C", &calls}, d{"D", &calls};
    StackStateMachine<StackState> machine;
    void SetUp() override {
        EngineTest::SetUp();
        // The operation travels inside a std::any and must be taken out as exactly StackOp, or the
        // cast throws.
        machine.BetweenSwitchState = [this](IState* from, IState* to, const std::any& op,
                                            const std::any&) {
            handled.push_back(NameOf(from) + "->" + NameOf(to) + ":" +
                              OpName(std::any_cast<StackOp>(op)));
        };
    }
};

TEST_F(StackMachineTest, PushLeavesTheTopThenRegistersAndEnters) {
    machine.Push(&a);
    machine.Push(&b, 5);
    // The old top leaves before the new state is even registered, so OnRegister of a state runs
    // after the leave of the one below it.
    EXPECT_EQ(calls, (Calls{"A.register", "A.enter(null,push)", "A.leave(B,push)", "B.register",
                            "B.enter(A,push)"}));
    EXPECT_EQ(handled, (Calls{"null->A:push", "A->B:push"}));
    EXPECT_EQ(machine.CurrentState(), &b);
    EXPECT_EQ(machine.UnderState(), &a);
    // States are found here by their place from the bottom, not by StateId, which is 0 for all
    // four.
    EXPECT_EQ(machine.GetState(0), &a);
    EXPECT_EQ(machine.GetState(2), nullptr);
    EXPECT_THROW(machine.Push(nullptr), std::invalid_argument);
    EXPECT_EQ(machine.StateNum(), 2);
}

TEST_F(StackMachineTest, PopTwoOfFourEntersTheNewTopWithTheLastRemoved) {
    for (auto* s : {&a, &b, &c, &d}) machine.Push(s);
    calls.clear();
    handled.clear();
    machine.Pop(2, 0);
    // From A, B, C, D two are taken off. D and C both leave towards B, the top that will remain,
    // not towards their direct neighbour, and each is removed right after its leave. B is then
    // entered from C, the last one taken off.
    EXPECT_EQ(calls, (Calls{"D.leave(B,pop)", "D.remove", "C.leave(B,pop)", "C.remove",
                            "B.enter(C,pop)"}));
    // One report for the whole pop, not one for each state removed.
    EXPECT_EQ(handled, (Calls{"C->B:pop"}));
    EXPECT_EQ(machine.StateNum(), 2);
}

TEST_F(StackMachineTest, PopOfNoneReentersAndPopOfAllEntersNothing) {
    machine.Push(&a);
    machine.Push(&b);
    calls.clear();
    handled.clear();
    // Popping none takes nothing off but still enters the top again, with null as the previous
    // state because none was removed.
    machine.Pop(0);
    EXPECT_EQ(calls, (Calls{"B.enter(null,pop)"}));
    EXPECT_EQ(handled, (Calls{"null->B:pop"}));
    // Asking for three of two throws, and the stack keeps both states.
    EXPECT_THROW(machine.Pop(3), std::out_of_range);
    EXPECT_EQ(machine.StateNum(), 2);
    calls.clear();
    handled.clear();
    machine.Pop(2);
    // With no state left below, both leave towards null and nothing is entered; the handler still
    // gets one report, from A to null.
    EXPECT_EQ(calls, (Calls{"B.leave(null,pop)", "B.remove", "A.leave(null,pop)", "A.remove"}));
    EXPECT_EQ(handled, (Calls{"A->null:pop"}));
    EXPECT_EQ(machine.CurrentState(), nullptr);
}

TEST_F(StackMachineTest, TimeCountsFromTheLastPushAndDisposeStopsTheTop) {
    machine.Push(&a);
    Frame(0.25f);
    machine.Tick();
    machine.Push(&b);
    Frame(0.25f);
    machine.Tick();
    machine.Pop(1);
    Frame(0.25f);
    machine.Tick();
    // Three frames of 0.25 s passed. The push of B set the time back to zero and the pop did not,
    // so the last two count: 0.5. A reset on pop would give 0.25.
    EXPECT_DOUBLE_EQ(machine.CurrentStateTime(), 0.5);
    calls.clear();
    machine.Dispose();
    // Dispose leaves the top with the stop operation and calls no OnRemove, then empties the
    // stack.
    EXPECT_EQ(calls, (Calls{"A.leave(null,stop)"}));
    EXPECT_EQ(machine.StateNum(), 0);
}

class ComponentState : public BaseStackStateComponent {
  public:
    // Set after AddComponent, which creates the object without arguments. It must be set before
    // the first push, because the enter hook uses it unchecked.
    Calls* calls = nullptr;
    int ticks = 0;
    void OnRegister(const std::any&) override {}
    void OnRemove(const std::any&) override {}
    void OnTick() override { ++ticks; }

  protected:
    void OnStackEnter(IState*, StackOp op, const std::any&) override {
        calls->push_back(std::string("enter:") + OpName(op));
    }
    void OnStackLeave(IState*, StackOp op, const std::any&) override {
        calls->push_back(std::string("leave:") + OpName(op));
    }
};

class StackMachineComponentTest : public test::EngineTest {};

TEST_F(StackMachineComponentTest, TheEngineStepsTheTopAndDestroyStopsIt) {
    Calls calls;
    auto* go = engine::GameObject::Create("machine");
    auto* machine = go->AddComponent<StackMachineComponent<ComponentState>>();
    auto* state = go->AddComponent<ComponentState>();
    state->calls = &calls;
    int id = state->AddOnEnterListener([&](IState*, StackOp op, const std::any& p) {
        // The listener expects an int, so the push it hears has to carry one; the 3 comes out as
        // "event:push3".
        calls.push_back(std::string("event:") + OpName(op) + std::to_string(std::any_cast<int>(p)));
    });
    machine->Push(state, 3);
    Frame(0.25f);
    Frame(0.25f);
    // The test calls no Tick itself: the two frames alone step the machine and through it the top
    // state.
    EXPECT_EQ(state->ticks, 2);
    EXPECT_DOUBLE_EQ(machine->CurrentStateTime(), 0.5);
    state->RemoveOnEnterListener(id);
    machine->Pop(0, 1);
    engine::Object::DestroyImmediate(machine);
    // The listener is called before the state's own enter hook. It was removed by its id before
    // the pop of none, so that re-entry shows no event, and destroying the machine stops the top.
    EXPECT_EQ(calls, (Calls{"event:push3", "enter:push", "enter:pop", "leave:stop"}));
}

TEST_F(StackMachineComponentTest, ADestroyedStateIsSkipped) {
    Calls calls;
    auto* go = engine::GameObject::Create("machine");
    auto* machine = go->AddComponent<StackMachineComponent<ComponentState>>();
    // The state sits on its own object, so that it can be destroyed while the machine lives on.
    auto* child = engine::GameObject::Create("state");
    auto* state = child->AddComponent<ComponentState>();
    state->calls = &calls;
    machine->Push(state);
    engine::Object::DestroyImmediate(child);
    Frame();
    EXPECT_EQ(machine->CurrentState(), nullptr);
    // The slot stays on the stack although its state reads as null. Pop(1) clears the slot without
    // calling a hook on the destroyed state.
    EXPECT_EQ(machine->StateNum(), 1);
    machine->Pop(1);
    EXPECT_EQ(calls, (Calls{"enter:push"}));
}

}  // namespace
}  // namespace pelorim
