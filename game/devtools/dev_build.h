// The developer tools that act on the program (GM commands, the demo bench, the JSON viewer and
// the web searches) run only in a development build; elsewhere they refuse with a log line.
#pragma once

#include <string_view>

namespace pelorim {

// Whether this is a development build (build type 1 of the channel).
bool IsDevelopmentBuild();

// True in a development build; otherwise logs "<tag>Refused outside a development build: <what>"
// as a warning and answers false.
bool AllowDeveloperTool(std::string_view tag, std::string_view what);

}  // namespace pelorim
