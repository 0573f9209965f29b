#include "server/src/QuorbitServer.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>

#include <chrono>

#include "core/Constant.h"
#include "data/network/RequestHash.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/net/HttpDate.h"
#include "server/src/ApiError.h"
#include "server/src/RequestFields.h"

namespace quorbit::server {
namespace {

constexpr const char* JsonType = "application/json; charset=utf-8";
// Markers a handler leaves for the last step of every answer, which removes them.
constexpr const char* RawMarker = "X-Quorbit-Raw";
constexpr const char* DateMarker = "X-Quorbit-Date";

// The start of the request this thread is answering (a worker answers one at a time).
thread_local std::chrono::steady_clock::time_point requestStart{};

std::string ObjectJson(std::initializer_list<std::pair<const char*, const std::string*>> fields) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : fields) {
        writer.Key(key);
        writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

QuorbitServer::QuorbitServer(const ServerOptions& options, const ServerConfig& config,
                             const Clock& clock, RequestLog& log)
    : _options(options),
      _config(config),
      _clock(clock),
      _log(log),
      _site(options.root),
      _store(options.databasePath),
      _migrations(_store, clock, config),
      _http(std::make_unique<httplib::Server>()) {
    const auto threads = static_cast<std::size_t>(config.workerThreads);
    // The library owns the queue it is given.
    _http->new_task_queue = [threads] {
        return std::make_unique<httplib::ThreadPool>(threads).release();
    };
    _http->set_payload_max_length(static_cast<std::size_t>(config.maxBodyBytes));
    _http->set_keep_alive_max_count(1000);
    _http->set_keep_alive_timeout(static_cast<time_t>(config.keepAliveSeconds));
    _http->set_tcp_nodelay(true);
    _http->set_socket_options([this](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (_listenSocket < 0)
            _listenSocket = socket;
    });

    _http->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            requestStart = std::chrono::steady_clock::now();
            // The library checks the body limit against Content-Length only, so a chunked
            // body could grow without bound; the game never sends one.
            if (request.has_header("Transfer-Encoding")) {
                SetError(response, ApiError(ApiErrorCode::BadRequest));
                response.status = 411;
                response.set_header("Connection", "close");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    _http->Get(R"(/quorbit-site/(.*))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ServeStatic(request.matches[1], response);
               });
    _http->Post("/issue_migration_one_time_password",
                [this](const httplib::Request& request, httplib::Response& response) {
                    ServeApi(Api::IssueMigrationOneTimePassword, request, response);
                });
    _http->Post("/migrate_user_data",
                [this](const httplib::Request& request, httplib::Response& response) {
                    ServeApi(Api::MigrateUserData, request, response);
                });
    if (options.testFaults) {
        const auto faulty = [this](const httplib::Request& request, httplib::Response& response) {
            const auto fault = FaultMode::FromName(request.matches[1].str());
            if (!fault) {
                SetError(response, ApiError(ApiErrorCode::NotFound));
                return;
            }
            ServeWithFault(*fault, request.matches[2], request, response);
        };
        _http->Get(R"(/_fault/([a-z0-9-]+)(/.*))", faulty);
        _http->Post(R"(/_fault/([a-z0-9-]+)(/.*))", faulty);
    }

    _http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            _log.Message("internal error: " + engine::DescribeException(error));
            SetError(response, ApiError(ApiErrorCode::InternalError));
        });
    // The library's own refusals (unknown path, malformed request, body over the limit)
    // arrive here without a body.
    _http->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty() || response.has_header(RawMarker)) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const ApiError error = ApiError::FromStatus(response.status, _config.maxBodyBytes);
            response.set_content(error.ToJson(), JsonType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    _http->set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        const std::string date = response.get_header_value(DateMarker);
        response.headers.erase(DateMarker);
        response.headers.erase(RawMarker);
        response.headers.erase("Date");
        const std::string now = engine::HttpDate::Format(_clock.NowUnixSeconds());
        if (date.empty()) {
            response.set_header("Date", now);
        } else if (date == "garbage") {
            response.set_header("Date", "sometime tomorrow, probably");
        } else if (date == "lower") {
            response.set_header("date", now);
        } else if (date == "2040") {
            response.set_header("Date", "Tue, 01 May 2040 12:00:00 GMT");
        }
        response.set_header("Cache-Control", "no-store");
        if (response.get_header_value("Connection") == "close")
            response.headers.erase("Keep-Alive");
    });
    _http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        double milliseconds = 0;
        if (requestStart != std::chrono::steady_clock::time_point{}) {
            milliseconds = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - requestStart)
                               .count();
            requestStart = {};
        }
        _log.Write(_clock.NowUnixSeconds(), request.remote_addr, request.method, request.path,
                   response.status, response.body.size(), milliseconds);
    });
}

QuorbitServer::~QuorbitServer() {
    Stop();
    if (_purgeThread.joinable())
        _purgeThread.join();
}

int QuorbitServer::Bind() {
    const int port = _options.port == 0
                         ? _http->bind_to_any_port(_options.host)
                         : (_http->bind_to_port(_options.host, _options.port) ? _options.port : -1);
    if (port <= 0) {
        throw engine::Exception("cannot listen on " + _options.host + ":" +
                                std::to_string(_options.port));
    }
    // The library listens with a backlog of 5, too few for a burst of new connections;
    // a second listen() on the same socket raises it.
    if (_listenSocket >= 0)
        ::listen(_listenSocket, 1024);
    _migrations.Purge();
    _purgeThread = std::thread([this] { PurgeLoop(); });
    return port;
}

void QuorbitServer::Run() {
    {
        std::lock_guard lock(_stopMutex);
        if (_stopping)
            return;
        _runState = RunState::Starting;
    }
    _http->listen_after_bind();
    std::lock_guard lock(_stopMutex);
    _runState = RunState::Finished;
}

void QuorbitServer::Stop() {
    {
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stopSignal.notify_all();
    // The library ignores a stop that comes before its loop runs, so wait for the loop
    // (or its end) before asking it to stop.
    while (true) {
        {
            std::lock_guard lock(_stopMutex);
            if (_runState != RunState::Starting || _httpStopped)
                break;
            if (_http->is_running()) {
                _http->stop();
                _httpStopped = true;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void QuorbitServer::PurgeLoop() {
    std::unique_lock lock(_stopMutex);
    while (!_stopping) {
        _stopSignal.wait_for(lock, std::chrono::seconds(_config.purgeIntervalSeconds));
        if (_stopping)
            break;
        lock.unlock();
        try {
            _migrations.Purge();
        } catch (const std::exception& error) {
            _log.Message(std::string("purge failed: ") + error.what());
        }
        lock.lock();
    }
}

void QuorbitServer::SetError(httplib::Response& response, const ApiError& error) const {
    response.status = error.Status();
    response.set_content(error.ToJson(), JsonType);
}

void QuorbitServer::Dispatch(const std::string& path, const httplib::Request& request,
                             httplib::Response& response) {
    constexpr std::string_view SitePrefix = "/quorbit-site/";
    if (request.method == "GET" && path.starts_with(SitePrefix)) {
        ServeStatic(path.substr(SitePrefix.size()), response);
    } else if (request.method == "POST" && path == "/issue_migration_one_time_password") {
        ServeApi(Api::IssueMigrationOneTimePassword, request, response);
    } else if (request.method == "POST" && path == "/migrate_user_data") {
        ServeApi(Api::MigrateUserData, request, response);
    } else {
        SetError(response, ApiError(ApiErrorCode::NotFound));
    }
}

void QuorbitServer::ServeStatic(const std::string& relativePath, httplib::Response& response) {
    const auto file = _site.Read(relativePath);
    if (!file) {
        SetError(response, ApiError(ApiErrorCode::NotFound));
        return;
    }
    response.status = 200;
    response.set_content(file->content, file->contentType.c_str());
}

void QuorbitServer::ServeApi(Api api, const httplib::Request& request,
                             httplib::Response& response) {
    try {
        const std::string header(Constant::AppDataH);
        if (!request.has_header(header.c_str()))
            throw ApiError(ApiErrorCode::HashMissing);
        if (request.get_header_value_count(header.c_str()) != 1 ||
            !Network::RequestHash::Matches(request.get_header_value(header.c_str()), request.body,
                                           _config.requestHashKey)) {
            throw ApiError(ApiErrorCode::HashMismatch);
        }
        const RequestFields fields(request.body);
        if (api == Api::IssueMigrationOneTimePassword) {
            MigrationService::IssueRequest issue;
            issue.encryptedUserData = fields.String("encrypted_user_data");
            issue.appVersion = fields.AppVersion("app_version");
            issue.level = fields.Int64("level");
            issue.conflictableUserId = fields.String("conflictable_user_id");
            const auto result = _migrations.Issue(issue);
            response.set_content(ObjectJson({{"migration_id", &result.migrationId},
                                             {"migration_password", &result.migrationPassword}}),
                                 JsonType);
        } else {
            MigrationService::MigrateRequest migrate;
            migrate.migrationId = fields.String("migration_id");
            migrate.migrationPassword = fields.String("migration_password");
            migrate.appVersion = fields.AppVersion("app_version");
            const std::string blob = _migrations.Migrate(migrate);
            response.set_content(ObjectJson({{"encrypted_user_data", &blob}}), JsonType);
        }
        response.status = 200;
    } catch (const ApiError& error) {
        SetError(response, error);
    }
}

void QuorbitServer::ServeWithFault(Fault fault, const std::string& path,
                                   const httplib::Request& request, httplib::Response& response) {
    switch (fault) {
        case Fault::NoAnswer: {
            std::unique_lock lock(_stopMutex);
            _stopSignal.wait_for(lock, std::chrono::seconds(_config.faultHoldSeconds),
                                 [this] { return _stopping; });
            SetError(response, ApiError(ApiErrorCode::InternalError));
            return;
        }
        case Fault::Error500Json:
            SetError(response, ApiError(ApiErrorCode::InternalError));
            return;
        case Fault::Error500Empty:
            response.status = 500;
            response.set_header(RawMarker, "1");
            return;
        case Fault::OkEmpty:
            response.status = 200;
            response.set_content("{}", JsonType);
            return;
        case Fault::Error500Html:
            response.status = 500;
            response.set_header(RawMarker, "1");
            response.set_content("<html><body><h1>Internal Server Error</h1></body></html>",
                                 "text/html; charset=utf-8");
            return;
        default:
            break;
    }
    Dispatch(path, request, response);
    switch (fault) {
        case Fault::DropMidBody: {
            auto body = std::make_shared<std::string>(std::move(response.body));
            if (body->size() < 2)
                *body = "{\"error_code\":9001,\"parameter\":{}}";
            const std::string type = response.get_header_value("Content-Type");
            response.body.clear();
            response.headers.erase("Content-Type");
            response.set_header(RawMarker, "1");
            response.set_content_provider(
                body->size(), type.c_str(),
                [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset > 0)
                        return false;  // the rest never comes
                    sink.write(body->data(), body->size() / 2);
                    return true;
                });
            return;
        }
        case Fault::DateMissing:
            response.set_header(DateMarker, "missing");
            return;
        case Fault::DateGarbage:
            response.set_header(DateMarker, "garbage");
            return;
        case Fault::DateLowerCase:
            response.set_header(DateMarker, "lower");
            return;
        case Fault::Date2040:
            response.set_header(DateMarker, "2040");
            return;
        default:
            return;
    }
}

}  // namespace quorbit::server
