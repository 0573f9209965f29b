// Logging for development builds only. In any other build the four operations are empty
// inline functions, so neither they nor what their calls compute cost anything.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace quorbit {

class VnLog {
public:
    // Longest piece of one log line; longer texts are written as several lines.
    static constexpr std::size_t PieceLength = 10000;

#if QUORBIT_DEVELOPMENT_BUILD
    // The message in pieces of PieceLength characters (length / PieceLength + 1 lines;
    // the last is empty when the length is a multiple of it).
    static void Log(std::string_view message);
    // The message followed by "File[{file}] {function} Line: {line}" of the caller.
    static void PrintLine(std::string_view message,
                          std::source_location caller = std::source_location::current());
    // The message, a line feed, then the caller's stack, one frame a line.
    static void LogWithStackTrace(std::string_view message);
#else
    static void Log(std::string_view) {}
    static void PrintLine(std::string_view,
                          std::source_location = std::source_location::current()) {}
    static void LogWithStackTrace(std::string_view) {}
#endif
    static void Error(std::string_view) {}
};

}  // namespace quorbit
