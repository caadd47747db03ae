#include "framework/core/list_file_reader.h"

#include <fstream>
#include <stdexcept>

#include "framework/core/log_util.h"

namespace pelorim {

namespace {
std::string TrimLine(const std::string& s) {
    const char* blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}
}  // namespace

ListFileReader::ListFileReader(const std::filesystem::path& file) {
    Load(file);
}

void ListFileReader::Load(const std::filesystem::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("Could not find file " + file.generic_string());
        std::string raw;
        while (std::getline(in, raw)) {
            std::string line = TrimLine(raw);
            lines_.push_back(line);
            std::vector<std::string> pieces;
            size_t start = 0;
            for (size_t at; (at = line.find('=', start)) != std::string::npos; start = at + 1)
                pieces.push_back(line.substr(start, at - start));
            pieces.push_back(line.substr(start));
            std::string key = pieces.front();
            if (values_.count(key))
                throw std::runtime_error("An item with the same key has already been added: " +
                                         key);
            values_.emplace(std::move(key),
                            std::vector<std::string>(pieces.begin() + 1, pieces.end()));
        }
    } catch (const std::exception& e) {
        LogUtil::LogError(e.what());
        throw;
    }
}

const std::vector<std::string>* ListFileReader::GetValues(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void ListFileReader::Dispose() {
    lines_.clear();
    values_.clear();
}

}  // namespace pelorim
