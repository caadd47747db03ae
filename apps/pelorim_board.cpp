// pelorim_board: the dice board's rules headless, one command per line on standard input, one
// JSON status line per command on standard output (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "apps/board_driver/board_driver.h"

#ifndef PELORIM_SAMPLE_TABLES
#define PELORIM_SAMPLE_TABLES ""
#endif

int main(int argc, char** argv) {
    using namespace pelorim::board_driver;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << UsageText();
            return 0;
        }
    }
    DriverOptions options;
    try {
        options = ParseOptions(args, PELORIM_SAMPLE_TABLES);
    } catch (const DriverInputError& e) {
        std::cerr << "pelorim_board: " << e.what() << "\n";
        return 2;
    }
    BoardDriver driver(std::move(options));
    for (std::string line; std::getline(std::cin, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const std::string& out : driver.Execute(line)) std::cout << out << "\n";
        std::cout.flush();
    }
    return 0;
}
