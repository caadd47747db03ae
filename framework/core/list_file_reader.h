// A key list reader: one "key=value=value..." line each (UTF-8, trimmed), every key once.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pelorim {

class ListFileReader {
  public:
    // Loads at once; a failure is logged and thrown.
    explicit ListFileReader(const std::filesystem::path& file);
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    // Appends the file's lines (empty ones included) and their keys; a missing or unreadable
    // file or a repeated key (two empty lines too) is logged as an error and thrown, and the
    // lines read before it stay loaded.
    void Load(const std::filesystem::path& file);
    // The texts stored under the key, or null.
    const std::vector<std::string>* GetValues(const std::string& key) const;
    // All lines in file order.
    const std::vector<std::string>& GetLines() const { return lines_; }
    void Dispose();

  private:
    std::vector<std::string> lines_;
    std::map<std::string, std::vector<std::string>> values_;
};

}  // namespace pelorim
