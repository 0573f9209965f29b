// A plain HTTP client for the server tests: signed and unsigned calls of the migration
// API and raw requests, with the answer's status, headers and parsed error body.
#pragma once

#include <httplib.h>
#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace quorbit::server::testing {

struct Answer {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    rapidjson::Document json;

    // error_code of an error body, 0 when there is none.
    int ErrorCode() const;
    // parameter.<name> as an integer or a text.
    std::int64_t IntParameter(const char* name) const;
    std::string TextParameter(const char* name) const;
    std::string Field(const char* name) const;
};

class ApiClient {
public:
    explicit ApiClient(int port);

    Answer Get(const std::string& path, const httplib::Headers& headers = {});
    // Signs the body unless a hash is given; an empty optional hash sends no header.
    Answer Post(const std::string& path, const std::string& body);
    Answer PostWithHash(const std::string& path, const std::string& body,
                        const std::optional<std::string>& hash);

    Answer Issue(const std::string& blob, const std::string& appVersion = "1.0.0",
                 std::int64_t level = 12);
    Answer Migrate(const std::string& id, const std::string& password,
                   const std::string& appVersion = "1.0.0");

    // Sends bytes on a fresh connection and returns everything the server answers.
    std::string Raw(const std::string& bytes);

private:
    Answer Convert(const httplib::Result& result);
    int _port;
    httplib::Client _client;
};

// A transfer blob of a small player state written by the given app version.
std::string MakeBlob(const std::string& appVersion = "1.0.0", const std::string& name = "テスト");

}  // namespace quorbit::server::testing
