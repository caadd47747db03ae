#include "game/devtools/demo_coins_ui.h"

#include <string>

#include "engine/gui.h"
#include "game/devtools/demo_player_data.h"

namespace pelorim {

void DemoCoinsUI::Start() {
    Refresh();
}

void DemoCoinsUI::Refresh() {
    const auto record = DemoPlayerData::ReadData();
    coins = record ? record->coins : 0;
}

void DemoCoinsUI::OnGUI() {
    engine::GUI::Label("Coins: " + std::to_string(coins));
}

}  // namespace pelorim
