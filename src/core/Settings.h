// The game's settings file: keys, passwords, server addresses and other values that
// the build configures. It is read once; every reader asks for a value by its dotted
// path ("server.api_gateway_endpoint_url") and gets a clear error naming the path and
// the file when the value is missing or has the wrong type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit {

class Settings {
public:
    // The loaded settings. Loads from DefaultPath() on first use unless Load ran before.
    static Settings& Instance();

    // Loads (or reloads) the settings from a file. Throws SettingsError on failure.
    static void Load(const std::string& path);
    // Loads from JSON text (tests).
    static void LoadFromText(std::string_view json, const std::string& sourceName = "<text>");

    // <asset root>/settings.json.
    static std::string DefaultPath();

    // Keeps the settings loaded when it is made (or that none are loaded yet) and puts
    // them back when it goes, whatever was loaded in between. For tests that load their
    // own small settings text, so the tests after them in the same process read the
    // settings they would read alone.
    class Restorer {
    public:
        Restorer();
        ~Restorer();
        Restorer(const Restorer&) = delete;
        Restorer& operator=(const Restorer&) = delete;

    private:
        std::unique_ptr<Settings> _kept;
    };

    bool Has(std::string_view path) const;
    std::string GetString(std::string_view path) const;
    std::int64_t GetInt(std::string_view path) const;
    double GetDouble(std::string_view path) const;
    bool GetBool(std::string_view path) const;
    std::vector<std::string> GetStringList(std::string_view path) const;
    std::vector<std::int64_t> GetIntList(std::string_view path) const;

    // Optional values: the fallback when the path is absent (a wrong type still throws).
    std::string GetString(std::string_view path, const std::string& fallback) const;
    std::int64_t GetInt(std::string_view path, std::int64_t fallback) const;
    double GetDouble(std::string_view path, double fallback) const;
    bool GetBool(std::string_view path, bool fallback) const;

    const std::string& SourceName() const { return _sourceName; }

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    Settings();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _sourceName;
};

}  // namespace quorbit
