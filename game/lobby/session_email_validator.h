// The e-mail format test of every e-mail form: words joined by single "-", "+" or "." before the
// "@"; after it words joined by single "-" or ".", with at least one "." between two of them. A
// word is a run of word characters in the Unicode sense (letters, decimal digits, connector
// punctuation such as "_", non-spacing marks). The test walks the text once; a text longer than
// an address can be (254 characters) is refused before it is read.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/core/mgr.h"

namespace pelorim {

class EmailValidator final : public BaseMgr<EmailValidator> {
  public:
    static constexpr size_t MaxLength = 254;

    EmailValidator() = default;
    // Not malformed UTF-8 either.
    bool IsValid(std::string_view text) const;
};

}  // namespace pelorim
