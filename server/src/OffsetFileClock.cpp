/*
 * Adds an offset read from a file to another clock's time. Each reading opens the file anew, trims
 * the blanks around the text and accepts a single whole number of either sign. The base clock is
 * held by reference and must outlive this one.
 */
#include "server/src/OffsetFileClock.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Exception.h"

namespace quorbit::server {

OffsetFileClock::OffsetFileClock(const Clock& base, std::filesystem::path file)
    : _base(base), _file(std::move(file)) {}

std::int64_t OffsetFileClock::NowUnixSeconds() const {
    return _base.NowUnixSeconds() + OffsetSeconds();
}

std::int64_t OffsetFileClock::OffsetSeconds() const {
    std::ifstream in(_file, std::ios::binary);
    if (!in)
        return 0;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return 0;
    const auto last = text.find_last_not_of(" \t\r\n");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a minus sign but no plus, so "+86400" is parsed from its second character.
    if (*begin == '+')
        ++begin;
    std::int64_t seconds = 0;
    const auto [stop, error] = std::from_chars(begin, end, seconds);
    // Comparing stop with end refuses trailing text such as "12h", of which from_chars would take
    // the 12.
    if (error != std::errc() || stop != end)
        throw engine::Exception("the clock offset file " + _file.string() +
                                " holds no whole number of seconds");
    return seconds;
}

}  // namespace quorbit::server
