/*
 * Translates between message names such as "CtrlMsg.BroadcastResume" and numeric ids, and
 * dispatches a message by name or by id. Lookups walk a compile-time list of tables and then the
 * entries of the one that matches. Dispatching picks the dispatcher by table name in a separate
 * chain of branches, so a new table needs both an entry in the list and a branch there.
 */
#include "game/shell/msg_name_resolver.h"

#include <any>
#include <span>

#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/red_dot_dispatcher.h"
#include "framework/net/game_msg_ids.gen.h"

namespace pelorim {

namespace {

// The tables that can be named, in the order names are looked up.
struct Table {
    // Both members are views into the message tables' own static data; nothing is copied or owned.
    std::string_view name;
    std::span<const MsgIdEntry> ids;
};

template <typename T>
constexpr Table TableOf() {
    return {T::TableName, std::span<const MsgIdEntry>(T::Ids.data(), T::Ids.size())};
}

constexpr Table kTables[] = {
    TableOf<AppMsg>(),     TableOf<MainThreadMsg>(), TableOf<ChannelRawMsg>(),
    TableOf<ChannelMsg>(), TableOf<CtrlMsg>(),       TableOf<UICtrlMsg>(),
    TableOf<ModelMsg>(),   TableOf<GameMsg>(),       TableOf<RedDotMsg>(),
};

const Table* FindTable(std::string_view name) {
    for (const Table& t : kTables)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

uint32_t MsgNameResolver::GetId(std::string_view name) {
    // Splits at the first dot: in "CtrlMsg.BroadcastResume" it is at 7, giving table "CtrlMsg" and
    // field "BroadcastResume".
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    return GetId(name.substr(0, dot), name.substr(dot + 1));
}

uint32_t MsgNameResolver::GetId(std::string_view table, std::string_view field) {
    const Table* t = FindTable(table);
    // 0 stands for "not found" throughout: no dot, an unknown table or an unknown field.
    if (t == nullptr) return 0;
    for (const MsgIdEntry& e : t->ids)
        if (field == e.name) return e.value;
    return 0;
}

std::optional<std::string> MsgNameResolver::GetName(std::string_view table, uint32_t id) {
    const Table* t = FindTable(table);
    if (t == nullptr) return std::nullopt;
    // If two entries share a value, the earlier one gives the name.
    for (const MsgIdEntry& e : t->ids)
        if (e.value == id) return std::string(table) + "." + e.name;
    return std::nullopt;
}

bool MsgNameResolver::Dispatch(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view table = name.substr(0, dot);
    // Checked apart from the id, because GetId's 0 does not tell an unknown table from an unknown
    // field.
    if (FindTable(table) == nullptr) return false;
    return Dispatch(table, GetId(table, name.substr(dot + 1)));
}

bool MsgNameResolver::Dispatch(std::string_view table, uint32_t id) {
    // The id is passed on as given, without a check against the table's entries. True means that a
    // dispatcher was found for the table, not that anyone listened.
    if (table == "AppMsg") {
        AppMsgDispatcher::Instance()->Dispatch(id);
    } else if (table == "MainThreadMsg") {
        MainThreadDispatcher::Instance()->Dispatch(id);
    } else if (table == "ChannelRawMsg" || table == "ChannelMsg") {
        // Both channel tables share one dispatcher, which gets only the id and not the table it
        // was named from.
        ChannelDispatcher::Instance()->Dispatch(id);
    } else if (table == "CtrlMsg") {
        CtrlMsgDispatcher::Instance()->Dispatch(id);
    } else if (table == "UICtrlMsg") {
        UICtrlMsgDispatcher::Instance()->Dispatch(id);
    } else if (table == "ModelMsg") {
        ModelMsgDispatcher::Instance()->Dispatch(id);
    } else if (table == "GameMsg") {
        GameMsgDispatcher::Instance()->Dispatch(id);
    } else if (table == "RedDotMsg") {
        RedDotDispatcher::Instance()->Dispatch(id);
    } else {
        return false;
    }
    return true;
}

}  // namespace pelorim
