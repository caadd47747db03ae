/*
 * Checks the demo player record, the example components and the coins view against a running
 * engine. The record is kept as JSON under one PrefsUtil key, which ReadData and the coins view
 * both depend on, so a test can plant a damaged record by writing that key directly. The example
 * components show their work mainly through the log, and tests clear it before the part they want
 * to count. Pointer input and redraws take effect in frames, so each step is followed by one.
 */
#include "game/devtools/framework_examples.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/camera.h"
#include "engine/event_system.h"
#include "engine/gui.h"
#include "engine/prefs.h"
#include "framework/components/click_listener.h"
#include "framework/components/event_pass_util.h"
#include "framework/core/prefs_util.h"
#include "game/devtools/demo_coins_ui.h"
#include "game/devtools/demo_player_data.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

using engine::Vector3;

class DemoPlayerDataTest : public test::FrameworkTest {};

TEST_F(DemoPlayerDataTest, CreateStoresTheInitialRecordAndASaveReadsBackEqual) {
    EXPECT_FALSE(DemoPlayerData::ReadData().has_value());
    EXPECT_TRUE(log_.texts().empty());  // nothing stored: nothing logged
    DemoPlayerData data = DemoPlayerData::Create();
    // The order list is a JSON text stored as a string inside the outer JSON, which is why its
    // quotes appear escaped once it holds ids.
    EXPECT_EQ(PrefsUtil::ReadString("DemoPlayerDataSave"),
              R"({"coins":0,"showAD":true,"shippedOrdersJSON":"[]"})");

    // Setting the field changes only the object; the 5 reaches storage because saving an order
    // writes the whole record.
    data.coins = 5;
    EXPECT_TRUE(data.AddShippedOrder("A", false));
    EXPECT_TRUE(data.AddShippedOrder("B", true));
    EXPECT_EQ(PrefsUtil::ReadString("DemoPlayerDataSave"),
              R"({"coins":5,"showAD":true,"shippedOrdersJSON":"[\"A\",\"B\"]"})");
    log_.Clear();
    // An id that is already listed still returns true, so the result does not tell a new order
    // from a repeated one; the missing save line in the log does.
    EXPECT_TRUE(data.AddShippedOrder("A", true));  // already there: nothing saved
    EXPECT_FALSE(log_.ContainsSubstring("SavePlayerData"));

    auto back = DemoPlayerData::ReadData();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->coins, 5);
    EXPECT_TRUE(back->showAD);
    EXPECT_EQ(back->shippedOrders, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(back->IsShipped("B"));
    EXPECT_TRUE(log_.ContainsSubstring("ReadPlayerData: {\"coins\":5"));
}

TEST_F(DemoPlayerDataTest, ANonArrayOrderListGivesNoOrdersAndInvalidJsonNoRecord) {
    // The inner text is valid JSON but an object, not an array. Only the order list is given up;
    // the coins of the same record are still read.
    PrefsUtil::WriteString("DemoPlayerDataSave",
                           R"({"coins":3,"showAD":false,"shippedOrdersJSON":"{\"a\":1}"})");
    auto data = DemoPlayerData::ReadData();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->coins, 3);
    EXPECT_TRUE(data->shippedOrders.empty());

    // One text that does not parse, one with a string where a number belongs, and one whose root
    // is an array. Each gives no record and exactly one warning, counted afresh because the log is
    // cleared in each round.
    for (const char* broken : {"{not json", R"({"coins":"many"})", "[1,2]"}) {
        log_.Clear();
        PrefsUtil::WriteString("DemoPlayerDataSave", broken);
        EXPECT_FALSE(DemoPlayerData::ReadData().has_value()) << broken;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1u) << broken;
    }
}

// Order ids that are not UTF-8 (cut multi-byte characters, stray bytes, surrogates) are saved
// without failing and read back byte for byte, beside ordinary ones.
TEST_F(DemoPlayerDataTest, OrderIdsThatAreNotUtf8AreSavedAndReadBackUnchanged) {
    DemoPlayerData data = DemoPlayerData::Create();
    // FF and FE never occur in UTF-8, "caf" ends in a lead byte without its continuation, and ED
    // A0 80 would encode a surrogate. The last id needs its explicit length of 3, since a string
    // built from the plain literal would stop at the zero byte.
    const std::vector<std::string> ids{"GPA.1",        "\xff\xfe",          "caf\xc3",
                                       "\xed\xa0\x80", "\xc3\xa9t\xc3\xa9", std::string("a\0b", 3)};
    for (const std::string& id : ids) EXPECT_TRUE(data.AddShippedOrder(id, true));
    const std::string stored = PrefsUtil::ReadString("DemoPlayerDataSave");
    // Only the part up to the first, ordinary id is compared, so the test does not fix how the
    // other ids are written in storage.
    EXPECT_TRUE(stored.starts_with(R"({"coins":0,"showAD":true,"shippedOrdersJSON":"[\"GPA.1\",)"))
        << stored;
    auto back = DemoPlayerData::ReadData();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->shippedOrders, ids);
    EXPECT_TRUE(back->IsShipped("\xff\xfe"));
}

TEST_F(DemoPlayerDataTest, StringCGExampleWritesFiveLinesAFrameTheLastTwoWithTwoDecimals) {
    auto* example = engine::GameObject::Create("S")->AddComponent<StringCGExample>();
    Frame();
    const auto texts = log_.texts();
    ASSERT_EQ(texts.size(), 5u);
    // The pattern expects two numbers with two decimals run together without a separator, as in
    // 1.502.25. The frame's values vary, so only their form is checked.
    const std::regex twoDecimals(R"(s[45] : \d+\.\d\d\d+\.\d\dPlayer: \d+)");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(texts[i].starts_with("s" + std::to_string(i + 1)));
    EXPECT_TRUE(std::regex_match(texts[3], twoDecimals)) << texts[3];
    // Dropping the first two characters removes "s4" and "s5"; the rest of both lines must agree.
    EXPECT_EQ(texts[3].substr(2), texts[4].substr(2));
    log_.Clear();
    // With fixed arguments the lines can be compared whole: 7, 1.5 and 2.25 join to 71.52.25 in
    // the first three lines and to 71.502.25 in the last two.
    example->LogFive(7, 1.5f, 2.25f);
    EXPECT_EQ(log_.texts(),
              (std::vector<std::string>{"s1 : 71.52.25Player: 7", "s2 : 71.52.25Player: 7",
                                        "s3 : 71.52.25Player: 7", "s4 : 71.502.25Player: 7",
                                        "s5 : 71.502.25Player: 7"}));
    Frame();
    // The log was not cleared after LogFive, so its five lines and the five of this frame make
    // ten.
    EXPECT_EQ(log_.texts().size(), 10u);
}

// An orthographic camera with a 2D raycaster and an event system, as a scene for the listeners.
TEST_F(DemoPlayerDataTest, WorldEventExampleLogsClickEnterAndLeaveAndDragsTheObject) {
    engine::GameObject::Create("[EngineEventSystem]")->AddComponent<engine::EventSystem>();
    auto* camObj = engine::GameObject::Create("Camera");
    camObj->transform()->set_position({0, 0, -10});
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5);
    EventPassUtil::GetOrAddRaycaster2D(camera);
    auto* cube = engine::GameObject::Create("cube");
    auto* host = engine::GameObject::Create("Example");
    // The host stays inactive until the camera and targets are assigned, because activating it is
    // what sets the targets up. If it were active from the start, the component would wake with
    // both fields empty.
    host->SetActive(false);
    auto* example = host->AddComponent<WorldEventExample>();
    example->camera = camera;
    example->targetObjs = {engine::Ref<engine::GameObject>(cube)};
    host->SetActive(true);
    // The cube was made without a collider; the example adds one on activation, and the raycaster
    // needs it to hit the cube.
    ASSERT_NE(cube->GetComponent<engine::BoxCollider2D>(), nullptr);
    Frame();
    auto screenOf = [&](Vector3 w) {
        Vector3 s = camera->WorldToScreenPoint(w);
        return engine::Vector2{s.x, s.y};
    };
    engine::PointerInput::Press(screenOf({0, 0, 0}));
    Frame();
    engine::PointerInput::Release();
    Frame();
    EXPECT_TRUE(log_.Contains("进入物体 cube"));
    EXPECT_TRUE(log_.Contains("点击物体 cube"));
    EXPECT_TRUE(log_.Contains("离开物体 cube"));

    const engine::Vector2 start = screenOf({0, 0, 0});
    engine::PointerInput::Press(start);
    Frame();
    // The pointer moves in two steps with a frame after each, so the drag is seen as continuing
    // movement and not as a single jump.
    engine::PointerInput::Move({start.x + 60, start.y + 30});
    Frame();
    engine::PointerInput::Move({start.x + 120, start.y + 60});
    Frame();
    engine::PointerInput::Release();
    Frame();
    EXPECT_NE(cube->GetComponent<ClickPenetrater>(), nullptr);
    const engine::Vector2 now = screenOf(cube->transform()->position());
    // The pointer travels 120 by 60 pixels; the bounds of 50 and 20 ask for a clear move in that
    // direction, not for an exact landing point.
    EXPECT_GT(now.x, start.x + 50);
    EXPECT_GT(now.y, start.y + 20);
    // Dragging must keep the object's own depth, although the camera sits at z -10.
    EXPECT_FLOAT_EQ(cube->transform()->position().z, 0);
}

TEST_F(DemoPlayerDataTest, TheCoinsViewShowsTheStoredRecordsCoins) {
    auto* view = engine::GameObject::Create("Coins")->AddComponent<DemoCoinsUI>();
    Frame();
    EXPECT_EQ(engine::GUI::drawnLabels(), (std::vector<std::string>{"Coins: 0"}));

    DemoPlayerData data = DemoPlayerData::Create();
    data.coins = 12;
    data.Save();
    // The view was made before this save, so it is told to read the record again; the next frame
    // then draws the new number.
    view->Refresh();
    Frame();
    EXPECT_EQ(engine::GUI::drawnLabels(), (std::vector<std::string>{"Coins: 12"}));
}

static_assert(std::is_base_of_v<BaseMonoComponent, MonoComponent>);

}  // namespace
}  // namespace pelorim
