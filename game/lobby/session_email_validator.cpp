/*
 * Checks an address in stages, cheapest first: byte length, UTF-8 decoding, character count,
 * exactly one "@", then the words on each side of it. Decoding comes before the rest so that
 * lengths and word tests work on characters, not bytes. Words() walks each side once and asks
 * IsWordChar about each character, which uses the C library's classes only beyond ASCII.
 */
#include "game/lobby/session_email_validator.h"

#include <locale.h>

#include <clocale>
#include <cwctype>
#include <optional>
#include <string_view>
#include <vector>

namespace pelorim {

namespace {

// One decoded character, or none for a malformed sequence.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // A character takes at least one byte, so this is enough for the whole text.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t cp = 0;
        // The lead byte gives the number of following bytes and the top bits. For C3 A9, extra is
        // 1 and cp starts as 3; the next byte adds 0x29, giving (3 << 6) | 0x29 = 0xE9.
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A continuation byte without a lead, or a lead of 0xF8 and above.
            return std::nullopt;
        }
        // i + extra is the sequence's last byte; past the end means the text is cut off.
        if (i + extra >= text.size()) return std::nullopt;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest value for each length refuses overlong forms: C0 80 decodes to 0, below
        // 0x80. Surrogates and values above 0x10FFFF are refused too.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The C library's Unicode classes, independent of the process locale, for one test.
class Utf8Locale {
  public:
    // newlocale may fail and return null; IsWordChar then refuses the characters it would have to
    // look up.
    Utf8Locale() : loc_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
    ~Utf8Locale() {
        if (loc_) freelocale(loc_);
    }
    // The destructor frees the handle, so a copy would free it twice.
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;
    locale_t get() const { return loc_; }

  private:
    locale_t loc_;
};

bool IsConnectorPunctuation(char32_t c) {
    return c == 0x5F || c == 0x203F || c == 0x2040 || c == 0x2054 || c == 0xFE33 || c == 0xFE34 ||
           (c >= 0xFE4D && c <= 0xFE4F) || c == 0xFF3F;
}

// The main blocks of combining (non-spacing) marks.
bool IsNonSpacingMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0487) ||
           (c >= 0x0591 && c <= 0x05BD) || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || (c >= 0x0900 && c <= 0x0903) ||
           (c >= 0x093A && c <= 0x094F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsWordChar(char32_t c, locale_t loc) {
    // ASCII is decided without the locale, so plain addresses do not depend on it.
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_';
    }
    // Tested before the locale, because iswalnum_l covers letters and digits, not these.
    if (IsConnectorPunctuation(c) || IsNonSpacingMark(c)) return true;
    if (!loc) return false;
    return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
}

// Words joined by single separators from `separators`, from `pos` up to `end`; counts the
// separators equal to `counted`. False when a word is empty.
bool Words(const std::vector<char32_t>& s, size_t pos, size_t end, std::u32string_view separators,
           char32_t counted, int* countedSeen, locale_t loc) {
    // True while the last character belongs to a word. In "a..b" the second dot finds it false and
    // the text is refused, as is a leading separator.
    bool inWord = false;
    for (size_t i = pos; i < end; ++i) {
        const char32_t c = s[i];
        if (IsWordChar(c, loc)) {
            inWord = true;
        } else if (separators.find(c) != std::u32string_view::npos && inWord) {
            if (c == counted && countedSeen) ++*countedSeen;
            inWord = false;
        } else {
            return false;
        }
    }
    // False for an empty range and for a trailing separator.
    return inWord;
}

}  // namespace

bool EmailValidator::IsValid(std::string_view text) const {
    // Bytes first: no address of at most 254 characters takes more than four bytes a character.
    if (text.size() > MaxLength * 4) return false;
    const auto chars = DecodeUtf8(text);
    if (!chars || chars->size() > MaxLength) return false;
    const std::vector<char32_t>& s = *chars;
    // The text's size stands for "no @ found", as no index can equal it.
    size_t at = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'@') {
            // A second "@" is refused.
            if (at != s.size()) return false;
            at = i;
        }
    }
    if (at == s.size()) return false;
    const Utf8Locale loc;
    // Separators are not counted before the "@", hence the null counter.
    if (!Words(s, 0, at, U"-+.", 0, nullptr, loc.get())) return false;
    int dots = 0;
    // With nothing after the "@" the range is empty and Words() returns false.
    if (!Words(s, at + 1, s.size(), U"-.", U'.', &dots, loc.get())) return false;
    return dots >= 1;
}

}  // namespace pelorim
