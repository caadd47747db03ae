// Sensitive-word filters: built once from a word list, then asked whether a text holds a word or
// for a copy with every word found written as "*". Characters compare exactly (case matters) and
// count as UTF-16 units, so each unit of a word found becomes one "*". Texts are UTF-8.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelorim {

// One node of the character tree.
struct WordFilterNode {
    char16_t character = 0;
    int32_t end = 0;                                        // 1 when a word ends here
    std::vector<std::unique_ptr<WordFilterNode>> children;  // in the order added

    WordFilterNode* Child(char16_t c) const;
};

// Words in a character tree. On a match the shortest word ending on the path wins: with the
// words ab and abc, abc becomes **c.
class WordFilter {
  public:
    explicit WordFilter(std::span<const std::string> words);
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    bool Contains(std::string_view text) const;
    std::string Replace(std::string_view text) const;

  private:
    WordFilterNode root_;
};

// Words in lists keyed by their first character; words are trimmed, and empty or repeated
// words are left out.
class WordFilterByFirstChar {
  public:
    explicit WordFilterByFirstChar(std::span<const std::string> words);

    // True when no word occurs in the text (the empty text is clean).
    bool IsClean(std::string_view text) const;
    // At each position the first listed word the text continues with becomes "*" per unit and
    // the walk jumps past it; the text comes back unchanged when nothing matched.
    std::string Replace(std::string_view text) const;

  private:
    std::unordered_map<char16_t, std::vector<std::u16string>> words_;
};

}  // namespace pelorim
