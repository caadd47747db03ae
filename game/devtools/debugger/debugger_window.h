// The window tree of the debugger console: windows registered under slash-separated paths, groups
// that hold a row of named children with one selected, the manager that owns the root group, the
// base of the scrolling pages and the frame-rate counter. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace pelorim {

// A registration the tree refuses ("Path is invalid.", "Debugger window is invalid.", "Debugger
// window has been registered.", or a path through a window that is not a group).
class DebuggerWindowError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class IDebuggerWindow {
  public:
    virtual ~IDebuggerWindow() = default;
    // Once, right after the window joined the tree.
    virtual void Initialize(const std::vector<std::string>& args) = 0;
    // When it leaves the tree or its group shuts down.
    virtual void Shutdown() = 0;
    // When the user makes its tab the selected one.
    virtual void OnEnter() = 0;
    // When the user selects another tab of its row while it was selected.
    virtual void OnLeave() = 0;
    // Every frame while it lies on the selected path.
    virtual void OnUpdate(float elapsed, float realElapsed) = 0;
    // At every GUI event while it is the selected window of a drawn group.
    virtual void OnDraw() = 0;
};

class IDebuggerWindowGroup : public IDebuggerWindow {
  public:
    virtual int DebuggerWindowCount() const = 0;
    virtual int SelectedIndex() const = 0;
    virtual void set_SelectedIndex(int index) = 0;
    // The child at SelectedIndex; none when the index is not below the count.
    virtual IDebuggerWindow* SelectedWindow() const = 0;
    virtual const std::vector<std::string>& GetDebuggerWindowNames() const = 0;
    virtual IDebuggerWindow* GetDebuggerWindow(const std::string& path) const = 0;
    virtual void RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window) = 0;
};

class DebuggerWindowGroup final : public IDebuggerWindowGroup {
  public:
    int DebuggerWindowCount() const override { return static_cast<int>(windows_.size()); }
    int SelectedIndex() const override { return selectedIndex_; }
    void set_SelectedIndex(int index) override { selectedIndex_ = index; }
    IDebuggerWindow* SelectedWindow() const override;
    const std::vector<std::string>& GetDebuggerWindowNames() const override { return names_; }

    void Initialize(const std::vector<std::string>&) override {}
    // Shuts every child down in list order, then empties the list.
    void Shutdown() override;
    void OnEnter() override;
    void OnLeave() override;
    void OnUpdate(float elapsed, float realElapsed) override;
    void OnDraw() override {}

    IDebuggerWindow* GetDebuggerWindow(const std::string& path) const override;
    void RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window) override;
    bool UnregisterDebuggerWindow(const std::string& path);
    bool SelectDebuggerWindow(const std::string& path);

  private:
    // The child named `name`, first match; none when missing.
    IDebuggerWindow* Find(const std::string& name) const;
    // The child group named `head`; none when missing; an error when it is a plain window.
    DebuggerWindowGroup* GroupOf(const std::string& head) const;
    void RebuildNames();

    std::vector<std::pair<std::string, IDebuggerWindow*>> windows_;
    std::vector<std::unique_ptr<DebuggerWindowGroup>> ownedGroups_;
    std::vector<std::string> names_;
    int selectedIndex_ = 0;
};

// A path split at its first "/" when that slash is not the path's last character.
struct DebuggerPath {
    std::string head;
    std::string rest;  // empty: the path is a single name (head)
    static DebuggerPath Split(const std::string& path);
};

class DebuggerModuleBase {
  public:
    virtual ~DebuggerModuleBase() = default;
    virtual int Priority() const { return 0; }
    virtual void Tick(float elapsed, float realElapsed) = 0;
    virtual void Shutdown() = 0;
};

class IDebuggerManager {
  public:
    virtual ~IDebuggerManager() = default;
    virtual bool ActiveWindow() const = 0;
    virtual void set_ActiveWindow(bool on) = 0;
    virtual IDebuggerWindowGroup& DebuggerWindowRoot() = 0;
    virtual void RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window,
                                        const std::vector<std::string>& args) = 0;
    virtual bool UnregisterDebuggerWindow(const std::string& path) = 0;
    virtual IDebuggerWindow* GetDebuggerWindow(const std::string& path) = 0;
    virtual bool SelectDebuggerWindow(const std::string& path) = 0;
};

class DebuggerManager final : public DebuggerModuleBase, public IDebuggerManager {
  public:
    int Priority() const override { return -1; }
    // Updates the selected path while ActiveWindow is on.
    void Tick(float elapsed, float realElapsed) override;
    // ActiveWindow off, and the root group shut down.
    void Shutdown() override;

    bool ActiveWindow() const override { return activeWindow_; }
    void set_ActiveWindow(bool on) override { activeWindow_ = on; }
    IDebuggerWindowGroup& DebuggerWindowRoot() override { return root_; }
    void RegisterDebuggerWindow(const std::string& path, IDebuggerWindow* window,
                                const std::vector<std::string>& args) override;
    bool UnregisterDebuggerWindow(const std::string& path) override;
    IDebuggerWindow* GetDebuggerWindow(const std::string& path) override;
    bool SelectDebuggerWindow(const std::string& path) override;

  private:
    DebuggerWindowGroup root_;
    bool activeWindow_ = false;
};

// The base of the pages: the page's content inside a scroll view, and the row helpers.
class ScrollableDebuggerWindow : public IDebuggerWindow {
  public:
    void Initialize(const std::vector<std::string>&) override {}
    void Shutdown() override {}
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float, float) override {}
    void OnDraw() override;

    // One row: the title 240 units wide, then the content.
    static void DrawItem(const std::string& title, const std::string& content);
    // "N Bytes" below 1024, else two decimals of KB, MB, GB, TB, PB or EB.
    static std::string GetByteSizeText(int64_t bytes);

  protected:
    virtual void OnDrawScrollableWindow() = 0;

  private:
    engine::Vector2 scrollPosition_;
};

class DebuggerFpsCounter {
  public:
    // An interval of 0 or less logs "Update interval is invalid." and leaves the counter still.
    explicit DebuggerFpsCounter(float updateInterval);
    float UpdateInterval() const { return updateInterval_; }
    float CurrentFps() const { return currentFps_; }
    void Tick(float elapsed, float realElapsed);
    void Reset();

  private:
    bool valid_ = false;
    float updateInterval_ = 0;
    float currentFps_ = 0;
    int frames_ = 0;
    float accumulator_ = 0;
    float timeLeft_ = 0;
};

}  // namespace pelorim
