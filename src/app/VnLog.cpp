/*
 * Turns messages into info lines of the engine log, either split by counted UTF-8 characters or
 * extended with the caller's place or stack. Advance finds the byte offsets at which Log cuts.
 */
#include "app/VnLog.h"

#if QUORBIT_DEVELOPMENT_BUILD

#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

// Byte offset of the code point after `count` code points from `from` (UTF-8).
std::size_t Advance(std::string_view text, std::size_t from, std::size_t count) {
    std::size_t at = from;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        // Continuation bytes look like 10xxxxxx and belong to the lead byte before them: one step
        // over the bytes C3 A9 moves from 0 to 2.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

}  // namespace

void VnLog::Log(std::string_view message) {
    // Pieces of characters, never cutting a character in two.
    std::size_t characters = 0;
    // Counts the bytes that start a character, the same unit Advance steps by in valid UTF-8.
    for (const char c : message)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    std::size_t at = 0;
    // 25000 characters give 25000 / 10000 + 1 = 3 pieces of 10000, 10000 and 5000; an empty
    // message still gives one empty line.
    for (std::size_t i = 0; i < characters / PieceLength + 1; ++i) {
        const std::size_t end = Advance(message, at, PieceLength);
        engine::Log::Info(message.substr(at, end - at));
        at = end;
    }
}

void VnLog::PrintLine(std::string_view message, std::source_location caller) {
    const std::string file = std::filesystem::path(caller.file_name()).filename().string();
    engine::Log::Info(std::string(message) + "File[" + file + "] " + caller.function_name() +
                      " Line: " + std::to_string(caller.line()));
}

void VnLog::LogWithStackTrace(std::string_view message) {
    engine::Log::Info(std::string(message) + "\n" + engine::CaptureBacktrace(2));
}

}  // namespace quorbit

#endif
