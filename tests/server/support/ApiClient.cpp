#include "support/ApiClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "data/TransferBlob.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

// Returns a complete JSON string literal with its quotes, so callers add none: a"b becomes "a\"b".
// The length is passed along, so a NUL inside the text does not cut it short.
std::string Escape(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

// HasMember may only be called on an object, so the type is checked first; a page or an empty body
// has null json and gives 0.
int Answer::ErrorCode() const {
    if (!json.IsObject() || !json.HasMember("error_code") || !json["error_code"].IsInt())
        return 0;
    return json["error_code"].GetInt();
}

// The body must be an object with a "parameter" object in it; call this only on such an error
// answer. A member that is absent or not an integer gives -1.
std::int64_t Answer::IntParameter(const char* name) const {
    const auto& parameter = json["parameter"];
    if (!parameter.HasMember(name) || !parameter[name].IsInt64())
        return -1;
    return parameter[name].GetInt64();
}

std::string Answer::TextParameter(const char* name) const {
    const auto& parameter = json["parameter"];
    if (!parameter.HasMember(name) || !parameter[name].IsString())
        return {};
    return parameter[name].GetString();
}

std::string Answer::Field(const char* name) const {
    if (!json.IsObject() || !json.HasMember(name) || !json[name].IsString())
        return {};
    return std::string(json[name].GetString(), json[name].GetStringLength());
}

ApiClient::ApiClient(int port) : _port(port), _client("127.0.0.1", port) {
    // Seconds. This is well above the 5-second fault hold TestServer configures, so a held request
    // is answered before the client gives up.
    _client.set_read_timeout(30);
}

// Throws only when no HTTP answer arrived at all, for example on a refused connection or a
// timeout. Error statuses such as 404 come back as ordinary answers.
Answer ApiClient::Convert(const httplib::Result& result) {
    if (!result)
        throw std::runtime_error("no answer: " + httplib::to_string(result.error()));
    Answer answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    answer.json.Parse(answer.body.c_str(), answer.body.size());
    if (answer.json.HasParseError())
        answer.json.SetNull();
    return answer;
}

Answer ApiClient::Get(const std::string& path, const httplib::Headers& headers) {
    return Convert(_client.Get(path, headers));
}

Answer ApiClient::Post(const std::string& path, const std::string& body) {
    return PostWithHash(path, body, TestServer::Sign(body));
}

Answer ApiClient::PostWithHash(const std::string& path, const std::string& body,
                               const std::optional<std::string>& hash) {
    httplib::Headers headers;
    // An optional that holds an empty or wrong hash still adds the header, which lets a test send
    // a bad signature.
    if (hash)
        headers.emplace("X-App-Date-Hash", *hash);
    return Convert(_client.Post(path, headers, body, "application/json; charset=utf-8"));
}

Answer ApiClient::Issue(const std::string& blob, const std::string& appVersion,
                        std::int64_t level) {
    // Escape brings the quotes for the texts, while level is written as a bare number. The user id
    // is fixed, so every call presents the same one.
    const std::string body = "{\"encrypted_user_data\":" + Escape(blob) +
                             ",\"app_version\":" + Escape(appVersion) +
                             ",\"level\":" + std::to_string(level) +
                             ",\"conflictable_user_id\":\"0123456789abcdef0123456789abcdef\"}";
    return Post("/issue_migration_one_time_password", body);
}

Answer ApiClient::Migrate(const std::string& id, const std::string& password,
                          const std::string& appVersion) {
    const std::string body = "{\"migration_id\":" + Escape(id) +
                             ",\"migration_password\":" + Escape(password) +
                             ",\"app_version\":" + Escape(appVersion) + "}";
    return Post("/migrate_user_data", body);
}

std::string ApiClient::Raw(const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        throw std::runtime_error("connect failed");
    }
    // Five seconds for each recv, not for the whole answer. When it runs out, the loop ends and
    // whatever has arrived is returned.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Reads one answer: the head, then as many body bytes as it announces.
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
        const auto headEnd = out.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            continue;
        // A match behind the head belongs to the body and counts as no length. The 16 skips
        // "Content-Length: ", and stoul stops at the line end. With headEnd at 100 and a length of
        // 20, reading stops once 100 + 4 + 20 = 124 bytes are there.
        const auto length = out.find("Content-Length: ");
        const std::size_t body = length == std::string::npos || length > headEnd
                                     ? 0
                                     : std::stoul(out.substr(length + 16));
        if (out.size() >= headEnd + 4 + body)
            break;
    }
    ::close(fd);
    return out;
}

std::string MakeBlob(const std::string& appVersion, const std::string& name) {
    // A test may make a blob before it starts any TestServer, so the settings are loaded here as
    // well.
    TestServer::LoadGameSettings();
    const std::string json = "{\"last_saved_client_app_version\":" + Escape(appVersion) +
                             ",\"user_base_data\":{\"user_name\":" + Escape(name) +
                             ",\"coin\":1234}}";
    return TransferBlob::Build(json);
}

}  // namespace quorbit::server::testing
