/*
 * Collects field changes in two lists and moves them into the upload data when a timer or a flush
 * drains them. The existence of the pool marks that Init has run, and Queue chooses its path by
 * it. The lists keep queueing order, so a later entry for a field overwrites an earlier one in the
 * data.
 */
#include "game/data/pending_upload_queue.h"

#include "framework/core/timer_mgr.h"

namespace pelorim {

PendingUploadQueue::PendingUploadQueue(json::Json& data, BeforeInit beforeInit, FieldReader reader)
    : data_(data), beforeInit_(beforeInit), reader_(std::move(reader)) {}

void PendingUploadQueue::Init() {
    // What was queued or written through before this point is a change like any later one: it
    // stays for the first drain and send.
    if (!data_.is_object()) ClearData();
    // An entry is reset by this action so that its old field and value do not linger in the pool.
    pool_ = std::make_unique<ObjectPool<PendingChange>>(
        ObjectPool<PendingChange>::Action{}, [](PendingChange& entry) { entry.Reset(); });
}

void PendingUploadQueue::StartTimers(float slowSeconds, float fastSeconds,
                                     std::function<void()> send) {
    send_ = std::move(send);
    Timer* timer = TimerUtil::GetTimer();
    // Both timer callbacks capture this queue, so Dispose has to run before it is destroyed. The
    // send function is called on each tick, even when the list was empty.
    slowTimer_ = timer->AddLoopTimer(slowSeconds, [this](TimerRecord&) {
        Drain(slow_);
        if (send_) send_();
    });
    fastTimer_ = timer->AddLoopTimer(fastSeconds, [this](TimerRecord&) {
        Drain(fast_);
        if (send_) send_();
    });
}

void PendingUploadQueue::Dispose() {
    if (slowTimer_) slowTimer_->Dispose();
    if (fastTimer_) fastTimer_->Dispose();
    slowTimer_.reset();
    fastTimer_.reset();
    if (pool_) pool_->Clear();
}

void PendingUploadQueue::QueueSlow(const std::string& field, json::Json value, bool byReference) {
    Queue(slow_, field, std::move(value), byReference);
}

void PendingUploadQueue::QueueFast(const std::string& field, json::Json value) {
    Queue(fast_, field, std::move(value), false);
}

void PendingUploadQueue::Queue(PendingChangeList& list, const std::string& field, json::Json value,
                               bool byReference) {
    PendingChangePtr entry;
    if (pool_) {
        entry = pool_->Get();
    } else if (beforeInit_ == BeforeInit::WriteThrough) {
        // There is no entry to read the field later, so a by-reference change takes its value now.
        WriteField(field, byReference ? ReadField(field) : std::move(value));
        return;
    } else {
        entry = std::make_shared<PendingChange>();
    }
    entry->field = field;
    // For a by-reference entry this value is ignored; Drain reads the field afresh.
    entry->value = std::move(value);
    entry->byReference = byReference;
    list.push_back(std::move(entry));
}

void PendingUploadQueue::WriteField(const std::string& field, json::Json value) {
    if (!data_.is_object()) data_ = json::Json::object();
    data_[field] = std::move(value);
}

void PendingUploadQueue::Drain(PendingChangeList& list) {
    if (list.empty()) return;
    for (PendingChangePtr& entry : list) {
        WriteField(entry->field,
                   entry->byReference ? ReadField(entry->field) : std::move(entry->value));
        if (pool_) pool_->Release(std::move(entry));
    }
    list.clear();
}

// The slow list goes last, so a field waiting in both lists ends with the slow list's value.
void PendingUploadQueue::DrainAll() {
    Drain(fast_);
    Drain(slow_);
}

json::Json PendingUploadQueue::ReadField(const std::string& field) const {
    // Without a reader a by-reference field is written as JSON null.
    return reader_ ? reader_(field) : json::Json();
}

}  // namespace pelorim
