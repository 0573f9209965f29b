#include "app/EssentialObjectHolder.h"

#include <functional>

#include "app/FatalErrorHandler.h"
#include "app/GameSaveStoreHost.h"
#include "core/AssetPaths.h"
#include "core/PlayingTimeRecorder.h"
#include "data/DataStartup.h"
#include "data/LocalSaveData.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "player/PlayerServices.h"
#include "player/PlayerStartup.h"
#include "services/LocalNotificationUtil.h"
#include "services/assets/AssetBundleLoaders.h"
#include "services/audio/AudioManager.h"
#include "services/cloud/CloudServicesManager.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/FrontCanvasPlayerUi.h"

namespace quorbit {
namespace {

struct EssentialObject {
    const char* name;
    std::function<void(engine::Object&)> create;
};

std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

void CreateFrontCanvas(engine::Object& object) {
    FrontCanvas::Create(object);
    // Every exception the front canvas hears of goes to the game's fatal-error path.
    FrontCanvas::SetFatalErrorPath(&FatalErrorHandler::OnLogMessageReceived);
    // The player state's quit popups, toasts and mission notices appear here.
    PlayerServices::SetUi(&FrontCanvasPlayerUi::Instance());
}

void CreateCloudServicesManager(engine::Object& object) {
    CloudServicesManager::Create(object);
    // The save-file store's crash lines and quit popup.
    LocalSaveData::SetHost(&GameSaveStoreHost::Instance());
}
// Loads every master-data table and the texts (the texts ask the player state for the
// language, which reads the save file), validating them; any problem throws with the
// file, the row and the column, and the game does not go on with broken tables.
void CreateMasterData(engine::Object&) {
    PlayerStartup::Install();
    DataStartup::Run(engine::Platform::Current().DataFolder(), AssetPaths::Root());
    LocalNotificationUtil::InstallDesktop(engine::Platform::Current().DataFolder());
}

void CreatePlayingTimeRecorder(engine::Object& object) {
    PlayingTimeRecorder::SetInstance(object.AddComponent<PlayingTimeRecorder>());
}

void CreateAudioManager(engine::Object& object) {
    // Voices come from the downloaded bundles.
    AudioManager::VoiceFromAssetBundle = AssetBundleVoiceLoader::LoadVoice;
    AudioManager::Create(object, AssetPaths::Root() + "/audio");
}

void CreateSpriteAtlasHolder(engine::Object& object) { SpriteAtlasHolder::Create(object); }

// The fixed order. The front canvas comes first so that an exception while the tables
// load already reaches the fatal popup; the master data and its texts exist before the
// first scene's screens start.
const std::vector<EssentialObject>& EssentialObjects() {
    static const std::vector<EssentialObject> list{
        {"FrontCanvas", CreateFrontCanvas},
        {"CloudServicesManager", CreateCloudServicesManager},
        {"MasterData", CreateMasterData},
        {"PlayingTimeRecorder", CreatePlayingTimeRecorder},
        {"AudioManager", CreateAudioManager},
        {"SpriteAtlasHolder", CreateSpriteAtlasHolder},
    };
    return list;
}

}  // namespace

void EssentialObjectHolder::InstantiateEssentialObjects() {
    Order().clear();
    engine::Scene& persistent = engine::Runtime::Instance().Scenes().Persistent();
    for (const auto& entry : EssentialObjects()) {
        engine::Object* object = engine::Object::CreateRoot(entry.name, persistent);
        entry.create(*object);
        Order().push_back(entry.name);
    }
}

const std::vector<std::string>& EssentialObjectHolder::CreationOrder() { return Order(); }

}  // namespace quorbit
