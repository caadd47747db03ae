/*
 * Keeps one record of device, screen, quality and path values and one registry of loaded objects,
 * both as services of the current engine. The record is filled lazily: the first values() call
 * takes the host's figures, lays the configured screen size and log path over them, and later
 * calls return the same mutable record. QualityLevels works on that record, while LoadedObjects
 * has an id-keyed map of its own. The helpers that turn enums, rectangles and vectors into text
 * use none of this state.
 */
#include "engine/system_info.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/engine.h"

#if defined(__linux__)
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace engine {

const char* BatteryStatusName(BatteryStatus s) {
    switch (s) {
        case BatteryStatus::Charging:
            return "Charging";
        case BatteryStatus::Discharging:
            return "Discharging";
        case BatteryStatus::NotCharging:
            return "NotCharging";
        case BatteryStatus::Full:
            return "Full";
        // Leaves the switch to share the last return with values outside the enum. With no default
        // label, a compiler can warn when a new enumerator lacks a case.
        case BatteryStatus::Unknown:
            break;
    }
    return "Unknown";
}

const char* DeviceTypeName(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld:
            return "Handheld";
        case DeviceType::Console:
            return "Console";
        case DeviceType::Desktop:
            return "Desktop";
        case DeviceType::Unknown:
            break;
    }
    return "Unknown";
}

const char* OperatingSystemFamilyName(OperatingSystemFamily f) {
    switch (f) {
        case OperatingSystemFamily::MacOSX:
            return "MacOSX";
        case OperatingSystemFamily::Windows:
            return "Windows";
        case OperatingSystemFamily::Linux:
            return "Linux";
        case OperatingSystemFamily::Other:
            break;
    }
    return "Other";
}

const char* ScreenOrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case ScreenOrientation::Unknown:
            break;
    }
    return "Unknown";
}

std::string ToText(const Rect& r) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width,
                       r.height);
}

std::string ToText(const Vector3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

namespace {
#if defined(__linux__)
// The first "MemTotal:" figure of /proc/meminfo, in MB; 0 when unreadable.
int MemTotalMegabytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    // Reads triples of key, number and unit, and stops at the first entry that does not fit, so
    // MemTotal has to come before any line without a unit.
    while (in >> key >> kb >> unit) {
        // Integer division drops the remainder: 2047 kB gives 1 MB.
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    }
    return 0;
}
#endif

struct SystemInfoService {
    // Once true, values() stops filling the record, so later changes by a host or test are kept.
    bool made = false;
    SystemInfoValues values;
};

struct LoadedObjectsService {
    // Ids start at 1 and only grow, even across Clear, so an old id cannot remove a newer object.
    int nextId = 1;
    std::map<int, std::pair<ObjectKind, LoadedObjectInfo>> objects;
};
}  // namespace

SystemInfoValues SystemInfo::FromHost() {
    SystemInfoValues v;
#if defined(__linux__)
    utsname u{};
    // When uname fails, the struct's defaults stay, such as the device name "desktop".
    if (uname(&u) == 0) {
        v.device.processorType = u.machine;
        v.device.operatingSystem = std::string(u.sysname) + " " + u.release;
        v.device.deviceName = u.nodename;
    }
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; the count then stays at its default of 1.
    if (cpus > 0) v.device.processorCount = static_cast<int>(cpus);
    v.device.systemMemorySize = MemTotalMegabytes();
    v.device.operatingSystemFamily = OperatingSystemFamily::Linux;
#else
    v.device.processorType = "unknown";
    v.device.operatingSystem = "unknown";
    v.device.operatingSystemFamily = OperatingSystemFamily::Other;
#endif
    return v;
}

SystemInfoValues& SystemInfo::values() {
    auto& s = Engine::Get().Service<SystemInfoService>();
    if (!s.made) {
        s.made = true;
        s.values = FromHost();
        const auto& config = Engine::Get().config();
        Resolution r{config.screenWidth, config.screenHeight, 60};
        // The configured size becomes the current resolution, the only listed one and the whole
        // safe area, so the three agree.
        s.values.screen.currentResolution = r;
        s.values.screen.resolutions = {r};
        s.values.screen.safeArea = Rect{0, 0, static_cast<float>(config.screenWidth),
                                        static_cast<float>(config.screenHeight)};
        s.values.paths.consoleLogPath = (config.persistentDataPath / "Player.log").string();
    }
    return s.values;
}

void QualityLevels::SetQualityLevel(int index, bool applyExpensiveChanges) {
    auto& q = SystemInfo::values().quality;
    // Records the index as asked, before clamping: with the six default names, a call with 9 is
    // logged as 9 but sets level 5, and -1 sets level 0.
    q.setCalls.emplace_back(index, applyExpensiveChanges);
    // Without names the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (q.names.empty()) return;
    q.level = std::clamp(index, 0, static_cast<int>(q.names.size()) - 1);
}

int LoadedObjects::Add(ObjectKind kind, LoadedObjectInfo info) {
    auto& s = Engine::Get().Service<LoadedObjectsService>();
    int id = s.nextId++;
    s.objects.emplace(id, std::make_pair(kind, std::move(info)));
    return id;
}

void LoadedObjects::Remove(int id) {
    // Erasing an id that is not in the map does nothing, so removing after Clear is harmless.
    Engine::Get().Service<LoadedObjectsService>().objects.erase(id);
}

void LoadedObjects::Clear() {
    Engine::Get().Service<LoadedObjectsService>().objects.clear();
}

std::vector<LoadedObjectInfo> LoadedObjects::FindObjectsOfKind(ObjectKind kind) {
    std::vector<LoadedObjectInfo> out;
    // The map iterates by rising id, which is the order of Add calls. The entries are copied out,
    // so a later Remove leaves the result intact.
    for (const auto& [id, entry] : Engine::Get().Service<LoadedObjectsService>().objects) {
        if (kind == ObjectKind::All || entry.first == kind) out.push_back(entry.second);
    }
    return out;
}

}  // namespace engine
