// ConsoleMgr: captures diagnostics. Every error and exception line of the engine's log goes to
// the native side as an error report (through the channel dispatcher, to "reportError"), in every
// build. In a debug build it also keeps two files in "Log/" of the persistent folder: every log
// line ("Received_T.log") and a report of every unhandled exception ("Unhandled_T.log"), T being
// the local date and time at Init; the folder is emptied at every Init.
//
// The engine calls the two callbacks on any thread. One lock guards the text buffers and the
// writers; a report for the native side is posted at once on the main thread and, from another
// thread, queued and posted at the start of the next frame. A failure to write is logged as an
// error after the lock is released, and that error line is not written to the file again by the
// same thread (it still goes out as an error report), so a write that keeps failing cannot
// recurse. A log folder or file that cannot be made gives one warning and the run goes on
// without files.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/debug.h"
#include "engine/unhandled_exception.h"
#include "framework/core/mgr.h"

namespace pelorim {

class ConsoleMgr final : public BaseMgr<ConsoleMgr> {
  public:
    // Opens a log file for writing (create mode, truncating); null when it cannot be opened.
    using FileOpener = std::function<std::unique_ptr<std::ostream>(const std::filesystem::path&)>;

    ConsoleMgr();
    ~ConsoleMgr() override;

    void Init() override;
    void DisposeBefore() override;
    void Dispose() override;

    // The log-file flag: set in a debug build.
    static bool IsWriteLogFile();

    void OnLogReceivedCallback(const std::string& message, const std::string& stackTrace,
                               engine::LogType type);
    void OnUnresolvedExceptionCallback(const engine::UnhandledExceptionEventArgs& args);

    // The labels of a log type: level ("ERROR", "DEBUG", "WARN", "INFO") and type ("Error",
    // "Assert", "Warning", "Log", "Exception"); empty for any other value.
    static const char* LevelLabel(engine::LogType type);
    static const char* TypeLabel(engine::LogType type);

    // The files of this run (empty paths while the files are off).
    std::filesystem::path ReceivedLogPath() const;
    std::filesystem::path UnhandledLogPath() const;
    // Replaces how the files are opened (before Init).
    void SetFileOpener(FileOpener opener);

    struct Sink;

  private:
    std::shared_ptr<Sink> sink_;
    int logCallbackId_ = 0;
    int exceptionCallbackId_ = 0;
    int frameHookId_ = 0;
    void Unregister();
};

}  // namespace pelorim
