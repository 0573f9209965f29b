// The result of a successful plain GET: every response header and the body text.
// Header names are looked up without regard to case ("Date" finds "date").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorbit {

class HttpResponseData {
public:
    struct CaseInsensitiveLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

    HttpResponseData(HeaderMap responseHeaderDic, std::string body)
        : _headers(std::move(responseHeaderDic)), _body(std::move(body)) {}

    const HeaderMap& ResponseHeaderDic() const { return _headers; }
    const std::string& Body() const { return _body; }
    std::optional<std::string> Header(std::string_view name) const;

private:
    HeaderMap _headers;
    std::string _body;
};

}  // namespace quorbit
