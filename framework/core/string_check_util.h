// Checks on user-typed texts such as codes and names.
#pragma once

#include <string_view>

namespace pelorim {

class StringCheckUtil {
  public:
    // True when some character is neither a digit 0-9 nor a letter a-z in either case.
    static bool HasInvalidChar(std::string_view text) {
        for (char c : text) {
            bool digit = c >= '0' && c <= '9';
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!digit && !letter) return true;
        }
        return false;
    }
};

}  // namespace pelorim
