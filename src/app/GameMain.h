// Runs the game from its command line; returns the process exit code.
#pragma once

namespace quorbit {

int GameMain(int argc, const char* const* argv);

}  // namespace quorbit
