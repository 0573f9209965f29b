// The program's command line. Parsing never exits by itself: it returns what to do.
#pragma once

#include <string>
#include <vector>

#include "engine/sdl/Application.h"

namespace quorbit {

struct CommandLine {
    enum class Outcome { Run, ShowHelp, Error };

    Outcome outcome = Outcome::Run;
    std::string message;  // the help text, or the error followed by the usage
    engine::AppOptions app;

    // Parses argv; on success also fills LaunchOptions::Current().
    static CommandLine Parse(int argc, const char* const* argv);
};

}  // namespace quorbit
