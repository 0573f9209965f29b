#include "app/FatalErrorHandler.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/Constant.h"
#include "data/LocalSaveData.h"
#include "data/save/CrashReportPayload.h"
#include "data/save/LocalSaveDataFileName.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "services/cloud/CloudServicesManager.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/QuitAppPopup.h"

namespace quorbit {
namespace {

engine::Handle<engine::Component>& FatalPopup() {
    static engine::Handle<engine::Component> popup;
    return popup;
}

void ToStderr(const std::string& what) {
    std::fprintf(stderr, "quorbit: a failure inside the fatal-error path: %s\n", what.c_str());
}

// Runs one step of the hook; whatever it throws stays here.
template <class Fn>
void Guarded(const char* step, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ToStderr(std::string(step) + ": " + e.what());
    } catch (...) {
        ToStderr(std::string(step) + ": unknown exception");
    }
}

std::string CopyLine(const char* prefix,
                     const std::function<std::optional<std::string>(std::string*)>& read) {
    std::string why;
    try {
        const std::optional<std::string> text = read(&why);
        if (!text)
            return std::string(prefix) + "<unavailable: " + why + ">";
        return std::string(prefix) + CrashReportPayload::Build(*text);
    } catch (const std::exception& e) {
        return std::string(prefix) + "<unavailable: " + e.what() + ">";
    }
}

}  // namespace

void FatalErrorHandler::OnLogMessageReceived(const engine::LogEntry& entry) {
    if (entry.level != engine::LogLevel::Exception)
        return;
    if (_inHook) {
        // Something the hook called logged an exception: never back into the hook.
        ToStderr(entry.message);
        return;
    }
    _inHook = true;
    struct Leave {
        ~Leave() { _inHook = false; }
    } leave;
    Handle(entry);
}

void FatalErrorHandler::Handle(const engine::LogEntry& entry) {
    // Nothing is ever written again in this run: a class-wide flag, no instance needed.
    Guarded("marking the player state", [] { UserData::SetIsExceptionOccurred(true); });
    // The raiser of a marked exception has shown its own popup already.
    if (entry.message.find(Constant::IgnoreErrorPopupExceptionMessage) != std::string::npos)
        return;
    ++_fatalCount;

    Guarded("the fatal popup", [] {
        if (auto* shown = static_cast<QuitAppPopup*>(FatalPopup().GetIfExists())) {
            FrontCanvas::FreezeInput();
            shown->GetObject().SetAsLastSibling();
            return;
        }
        const auto& texts = LocalizedString::Instance();
        QuitAppPopup* popup = FrontCanvas::OpenQuitAppPopup(texts.Get("co_app_exception_title"),
                                                            texts.Get("co_app_exception_body"));
        FatalPopup() = engine::Handle<engine::Component>(popup);
    });
    if (OnFatal)
        Guarded("the fatal observer", [&] { OnFatal(entry); });

    // The crash report; development builds send nothing, so nothing is built either.
    if (CloudServicesManager::IsDevelopmentBuild() || _reportsSent >= MaxCrashReportsPerRun)
        return;
    ++_reportsSent;
    Guarded("the crash report", [&] {
        const std::string stack =
            entry.stackTrace.empty() ? std::string("(no stack)") : entry.stackTrace;
        CloudServicesManager::SendCrashReport(
            CloudServicesManager::NonFatal{entry.message + "\n" + stack, stack},
            BuildCrashCopies());
    });
}

std::vector<std::string> FatalErrorHandler::BuildCrashCopies() {
    std::vector<std::string> lines;
    // Each copy goes through the one redacting builder: the migration id and password
    // never leave the device, and a text that does not parse is scrubbed as text.
    lines.push_back(CopyLine("user_data_on_disk_on_launched: ", [](std::string*) {
        return std::optional<std::string>(UserData::LaunchedUserDataOnDiskForCustomerSupport());
    }));
    lines.push_back(CopyLine("user_data_on_disk_on_error: ",
                             [](std::string* why) { return ReadSaveFileOnce(why); }));
    lines.push_back(
        CopyLine("user_data_on_error: ", [](std::string* why) -> std::optional<std::string> {
            // Only a state already in memory: loading one here could fail the same way again.
            if (!UserData::IsLoaded()) {
                *why = "no player state is loaded";
                return std::nullopt;
            }
            return UserData::GetInstanceWithIgnoringException()->SerializedString();
        }));
    return lines;
}

std::optional<std::string> FatalErrorHandler::ReadSaveFileOnce(std::string* why) {
    if (!LocalSaveData::IsConfigured()) {
        *why = "no save folder";
        return std::nullopt;
    }
    const std::string path =
        LocalSaveData::SaveFolder() + "/" +
        LocalSaveDataFileName::GetGeneralFileName(LocalSaveDataFileName::Key::UserData);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "no save file";
        return std::nullopt;
    }
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return LocalSaveData::DecryptToString(bytes);
    } catch (const std::exception& e) {
        *why = std::string("the save file does not decrypt: ") + e.what();
        return std::nullopt;
    }
}

bool FatalErrorHandler::IsFatalPopupShown() {
    return FatalPopup().Exists();
}

void FatalErrorHandler::ResetForTests() {
    _inHook = false;
    _fatalCount = 0;
    _reportsSent = 0;
    FatalPopup().Reset();
    OnFatal = nullptr;
}

}  // namespace quorbit
