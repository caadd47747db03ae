/*
 * Two ways of matching a word list against UTF-8 text, both working on UTF-16 units. Units decodes
 * the text and records which bytes each unit came from; the matchers mark units in a parallel
 * starred list, and Rebuilt writes the result from both. WordFilter walks a character tree one
 * unit at a time, while WordFilterByFirstChar picks a list by first unit and compares whole words.
 * The const methods leave the word structures unchanged.
 */
#include "framework/core/word_filter.h"

#include <algorithm>
#include <cstdint>

namespace pelorim {

namespace {

// One UTF-16 unit of a UTF-8 text and the bytes it came from. The second unit of a surrogate
// pair owns no bytes (the first one owns all four). A byte that is not valid UTF-8 becomes
// U+FFFD owning that byte, so copying units back gives the text unchanged.
struct Unit {
    char16_t code;
    size_t begin;
    size_t length;
};

std::vector<Unit> Units(std::string_view s) {
    std::vector<Unit> units;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80           ? 1
                     : (b >> 5) == 0x6  ? 2
                     : (b >> 4) == 0xE  ? 3
                     : (b >> 3) == 0x1E ? 4
                                        : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        // A sequence cut off by the end of the text is invalid, and this check keeps the loop
        // below from reading past the end.
        bool valid = len > 0 && i + len <= s.size();
        for (size_t k = 1; valid && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            valid = (c >> 6) == 0x2;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length, indexed by len. It rejects overlong
        // forms: the bytes C0 80 decode to 0, below the 0x80 required for two bytes.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= kMinimum[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!valid) {
            units.push_back({u'\uFFFD', i, 1});
            // Steps over one byte, not len, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its top bits 0x3D give D83D and its low ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            units.push_back({static_cast<char16_t>(0xD800 + (cp >> 10)), i, len});
            units.push_back({static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), i + len, 0});
        } else {
            units.push_back({static_cast<char16_t>(cp), i, len});
        }
        i += len;
    }
    return units;
}

std::u16string Utf16(std::string_view s) {
    std::u16string out;
    for (const Unit& u : Units(s)) out += u.code;
    return out;
}

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::u16string Trimmed(std::u16string s) {
    auto notSpace = [](char16_t c) { return !IsWhiteSpace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last unit that is not a space. In a text
    // of spaces the first erase has already removed everything, so this one erases nothing.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The text with the marked units written as "*" and the others as their original bytes.
std::string Rebuilt(std::string_view text, const std::vector<Unit>& units,
                    const std::vector<bool>& starred) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        if (starred[i])
            out += '*';
        else
            out.append(text.substr(units[i].begin, units[i].length));
    }
    return out;
}

}  // namespace

WordFilterNode* WordFilterNode::Child(char16_t c) const {
    for (const auto& child : children)
        if (child->character == c) return child.get();
    return nullptr;
}

WordFilter::WordFilter(std::span<const std::string> words) {
    for (const auto& word : words) {
        std::u16string units = Utf16(word);
        if (units.empty()) continue;
        WordFilterNode* node = &root_;
        // Words with a common prefix share its nodes, and a repeated word follows its existing
        // path without adding any.
        for (char16_t c : units) {
            WordFilterNode* next = node->Child(c);
            if (!next) {
                node->children.push_back(std::make_unique<WordFilterNode>());
                next = node->children.back().get();
                next->character = c;
            }
            node = next;
        }
        node->end = 1;
    }
}

bool WordFilter::Contains(std::string_view text) const {
    std::u16string units = Utf16(text);
    const WordFilterNode* node = &root_;
    size_t runStart = 0;
    for (size_t i = 0; i < units.size();) {
        // Remembers where a run leaves the root, so that a mismatch can back up. With the word aab
        // and the text aaab, the run from 0 fails at index 2, and the one restarted at 1 matches.
        if (node == &root_) runStart = i;
        const WordFilterNode* child = node->Child(units[i]);
        if (child) {
            if (child->end == 1) return true;
            node = child;
            ++i;
        } else {
            // Overlapping candidates: start again one after where this run began.
            i = node == &root_ ? i + 1 : runStart + 1;
            node = &root_;
        }
    }
    return false;
}

std::string WordFilter::Replace(std::string_view text) const {
    std::vector<Unit> units = Units(text);
    std::vector<bool> starred(units.size(), false);
    // The walk reads the copy as it is being starred.
    auto at = [&](size_t i) { return starred[i] ? u'*' : units[i].code; };
    const WordFilterNode* node = &root_;
    size_t runStart = 0;
    for (size_t i = 0; i < units.size();) {
        if (node == &root_) runStart = i;
        const WordFilterNode* child = node->Child(at(i));
        if (child && child->end == 1) {
            std::fill(starred.begin() + static_cast<std::ptrdiff_t>(runStart),
                      starred.begin() + static_cast<std::ptrdiff_t>(i) + 1, true);
            node = &root_;
            // Goes back over the units just starred, which now read as "*". With the words ab and
            // bc, abc becomes **c: the b is already hidden when the walk reaches it.
            i = runStart + 1;
        } else if (child) {
            node = child;
            ++i;
        } else {
            i = node == &root_ ? i + 1 : runStart + 1;
            node = &root_;
        }
    }
    return Rebuilt(text, units, starred);
}

WordFilterByFirstChar::WordFilterByFirstChar(std::span<const std::string> words) {
    for (const auto& word : words) {
        std::u16string units = Trimmed(Utf16(word));
        if (units.empty()) continue;
        // The list keeps the order in which words were given, and Replace takes the first that
        // fits: ab before abc turns abc into **c, the reverse order into ***.
        auto& list = words_[units.front()];
        if (std::find(list.begin(), list.end(), units) == list.end())
            list.push_back(std::move(units));
    }
}

bool WordFilterByFirstChar::IsClean(std::string_view text) const {
    std::u16string units = Utf16(text);
    // A word can occur only if its first unit does, so lists whose key is absent from the text are
    // not searched. For the others, find scans the whole text, not just from this unit.
    for (char16_t c : units) {
        auto it = words_.find(c);
        if (it == words_.end()) continue;
        for (const auto& word : it->second)
            if (units.find(word) != std::u16string::npos) return false;
    }
    return true;
}

std::string WordFilterByFirstChar::Replace(std::string_view text) const {
    if (text.empty()) return {};
    std::vector<Unit> units = Units(text);
    std::u16string codes;
    for (const Unit& u : units) codes += u.code;
    std::vector<bool> starred(units.size(), false);
    bool any = false;
    for (size_t i = 0; i < units.size();) {
        auto it = words_.find(codes[i]);
        // codes, units and starred share one index. compare cuts its range at the end of the text,
        // so a word longer than the remainder does not match and the fill below stays within
        // starred.
        const std::u16string* match = nullptr;
        if (it != words_.end())
            for (const auto& word : it->second)
                if (codes.compare(i, word.size(), word) == 0) {
                    match = &word;
                    break;
                }
        if (!match) {
            ++i;
            continue;
        }
        std::fill_n(starred.begin() + static_cast<std::ptrdiff_t>(i), match->size(), true);
        // Stored words are not empty, so this moves forward. Matches therefore do not overlap:
        // with ab and bc, abc gives **c.
        i += match->size();
        any = true;
    }
    return any ? Rebuilt(text, units, starred) : std::string(text);
}

}  // namespace pelorim
