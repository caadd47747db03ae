// A garbage-free text formatter: formats with libfmt into one reused buffer, and shows the
// buffer's content as a view without copying it. The buffer grows when a text needs more room
// and is never shrunk, so a builder that is reused every frame stops allocating once it has
// seen its longest text.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class TextBuilder {
  public:
    explicit TextBuilder(size_t capacity = 100) { buffer_.reserve(capacity); }
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    void Clear() { buffer_.clear(); }
    // Appends the formatted text (libfmt's format syntax, e.g. "{}{:.2f}").
    template <class... Args>
    TextBuilder& AppendFormat(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<Args>(args)...);
        return *this;
    }
    TextBuilder& Append(std::string_view text) {
        buffer_.append(text.data(), text.data() + text.size());
        return *this;
    }
    // The current content, valid until the next change of the builder.
    std::string_view View() const { return std::string_view(buffer_.data(), buffer_.size()); }
    size_t size() const { return buffer_.size(); }
    size_t capacity() const { return buffer_.capacity(); }

  private:
    fmt::memory_buffer buffer_;
};

// A view that follows a builder: it reads the builder's content at the moment it is read, so it
// is taken once and stays right while the builder is cleared and refilled.
class TextBuilderView {
  public:
    TextBuilderView() = default;
    explicit TextBuilderView(const TextBuilder& builder) : builder_(&builder) {}
    std::string_view str() const { return builder_ ? builder_->View() : std::string_view(); }

  private:
    const TextBuilder* builder_ = nullptr;
};

// The formatter's shared builder (one per thread) for a formatted text made into one string.
template <class... Args>
std::string FormatOnce(fmt::format_string<Args...> format, Args&&... args) {
    thread_local TextBuilder shared(256);
    shared.Clear();
    shared.AppendFormat(format, std::forward<Args>(args)...);
    return std::string(shared.View());
}

}  // namespace engine
