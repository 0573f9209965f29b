// quorbit-road-scene: the game itself (its start-up, catalog, command line and script
// commands; an exception ends a scripted run) with stand-ins for the road scenes the
// catalog does not hold yet, and a few more commands:
//   load-scene NAME   sets the game clock from this machine's clock, as a login would,
//                     and loads NAME as the title does after login
//   copy-file FROM TO  copies a file (a test puts the server's content right again)
//   start-choose-equipment STAGE
//                     sets the game clock the same way, draws a weapon of the stage as
//                     the battle bonus draws it (owned first, so it is a duplicate) and
//                     goes to the duplicate choice the bonus's way
//   start-battle STAGE  sets the game clock the same way and loads the battle of STAGE as
//                     stage select does (a single load; the stage handed over before the
//                     battle's own set-up)
//   start-bonus STAGE  sets the game clock the same way and opens the bonus of STAGE as a
//                     cleared battle does
//   set-language ja|en  switches the texts as the settings popup does: the player's
//                     choice is stored, the table reloaded and every loaded screen told
//   start-story TAG 0|1  opens the story TAG over the top screen as the challenge hub
//                     does (1: the story unloads itself at its end), with a callback
//                     that counts the finishes
//   expect-story-finished N  the stories opened by start-story have finished N times
//                     (polled for up to 1 s)
//   fast-forward S    S seconds of frames go by without being drawn
//   expect-bgm NAME   the music playing (or fading in) is the clip NAME
#include <ctime>
#include <filesystem>

#include "RoadStandIns.h"
#include "app/GameMain.h"
#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "core/LaunchOptions.h"
#include "data/master/MasterData.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/Application.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/GameBattleEnvironment.h"
#include "scenes/challenge/result/ChallengeBattleResultModel.h"
#include "services/audio/AudioManager.h"

int main(int argc, char** argv) {
    quorbit::GameMainExtras extras;
    extras.registerScenes = [] { quorbit::road::RegisterStandIns(); };
    extras.registerScriptCommands = [](engine::ScriptRunner& script) {
        script.Register("load-scene", 1, [](const engine::ScriptRunner::Line& line, int) {
            if (!engine::Runtime::Instance().Scenes().IsRegistered(line.args[0]))
                throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                            ": load-scene: no scene " + line.args[0]);
            quorbit::ServerTime::Instance().SetServerTime(
                static_cast<std::int64_t>(std::time(nullptr)));
            quorbit::SceneLoader::Instance().TransitionScene(line.args[0]);
            return engine::ScriptRunner::Status::Done;
        });
        script.Register("copy-file", 2, [](const engine::ScriptRunner::Line& line, int) {
            std::error_code ec;
            std::filesystem::copy_file(line.args[0], line.args[1],
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                            ": copy-file: " + ec.message());
            return engine::ScriptRunner::Status::Done;
        });
        script.Register(
            "start-choose-equipment", 1, [](const engine::ScriptRunner::Line& line, int) {
                const std::int32_t stageId = std::stoi(line.args[0]);
                quorbit::ServerTime::Instance().SetServerTime(
                    static_cast<std::int64_t>(std::time(nullptr)));
                const quorbit::NewEquipmentData drawn =
                    quorbit::EquipmentUtil::CreateNewEquipmentData(
                        quorbit::EquipmentPosition::Weapon, stageId);
                auto& equipment = quorbit::UserData::Instance().EquipmentData();
                if (!equipment.HasEquipment(drawn.EquipmentId()))
                    equipment.AddOrUpdateEquipment(
                        quorbit::NewEquipmentData(drawn.EquipmentId(), 10, 0, 90, {}));
                quorbit::BattleScene::GameBattleEnvironment::Instance().TransitionToChooseEquipment(
                    drawn, stageId);
                return engine::ScriptRunner::Status::Done;
            });
        script.Register("start-battle", 1, [](const engine::ScriptRunner::Line& line, int) {
            const std::int32_t stageId = std::stoi(line.args[0]);
            quorbit::ServerTime::Instance().SetServerTime(
                static_cast<std::int64_t>(std::time(nullptr)));
            quorbit::SceneLoader::Instance().TransitionScene(
                "Battle", [stageId](quorbit::Model& model) {
                    auto* battle = dynamic_cast<quorbit::BattleScene::BattleModel*>(&model);
                    if (!battle)
                        throw engine::ScriptFailure("start-battle: the Battle scene has no battle");
                    battle->InitStageInfo(stageId);
                });
            return engine::ScriptRunner::Status::Done;
        });
        script.Register("start-bonus", 1, [](const engine::ScriptRunner::Line& line, int) {
            quorbit::ServerTime::Instance().SetServerTime(
                static_cast<std::int64_t>(std::time(nullptr)));
            quorbit::BattleScene::GameBattleEnvironment::Instance().TransitionToBattleBonus(
                false, std::stoi(line.args[0]));
            return engine::ScriptRunner::Status::Done;
        });
        script.Register("set-language", 1, [](const engine::ScriptRunner::Line& line, int) {
            const std::string& language = line.args[0];
            if (language != "ja" && language != "en")
                throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                            ": set-language: ja or en, not " + language);
            quorbit::UserData::Instance().SetSelectedLanguage(language);
            // A --lang of the command line would win over the player's choice.
            quorbit::LaunchOptions::Current().language.reset();
            quorbit::MasterData::Instance().ReloadTextSetting();
            quorbit::SceneLoader::Instance().InvokeAllSceneModelCallback([](quorbit::Model& m) {
                if (auto* battle = dynamic_cast<quorbit::BattleScene::BattleModel*>(&m))
                    battle->OnChangeLocalizedSetting();
            });
            return engine::ScriptRunner::Status::Done;
        });
    };
    static int storiesFinished = 0;
    const auto previous = extras.registerScriptCommands;
    extras.registerScriptCommands = [previous](engine::ScriptRunner& script) {
        previous(script);
        using Line = engine::ScriptRunner::Line;
        using Status = engine::ScriptRunner::Status;
        const auto fail = [](const Line& line, const std::string& what) {
            return engine::ScriptFailure("line " + std::to_string(line.number) + ": " +
                                         line.command + ": " + what);
        };
        script.Register("start-story", 2, [fail](const Line& line, int) {
            if (line.args[1] != "0" && line.args[1] != "1")
                throw fail(line, "takes 0 or 1, not " + line.args[1]);
            quorbit::Model* top = quorbit::SceneLoader::Instance().CurrentSceneModel();
            if (!top)
                throw fail(line, "no screen is on top");
            top->AddStoryScene(
                line.args[0], [] { ++storiesFinished; }, line.args[1] == "1");
            return Status::Done;
        });
        script.Register("expect-story-finished", 1, [fail](const Line& line, int frame) {
            // Polls for up to 1 s, as the game's expect- commands do: OK closes its popup
            // before its action runs.
            if (std::to_string(storiesFinished) == line.args[0])
                return Status::Done;
            if (frame >= 60)
                throw fail(line,
                           "the stories finished " + std::to_string(storiesFinished) + " times");
            return Status::Continue;
        });
        script.Register("expect-bgm", 1, [fail](const Line& line, int) {
            quorbit::AudioManager* audio = quorbit::AudioManager::Instance();
            const auto clip = audio ? audio->CurrentBgmClip() : nullptr;
            const std::string playing = clip ? clip->Name() : std::string("nothing");
            if (playing != line.args[0])
                throw fail(line, "the music is " + playing);
            return Status::Done;
        });
        script.Register("fast-forward", 1, [fail](const Line& line, int frame) {
            double seconds = 0;
            try {
                seconds = std::stod(line.args[0]);
            } catch (const std::exception&) {
                throw fail(line, "'" + line.args[0] + "' is not a number of seconds");
            }
            const int frames = static_cast<int>(seconds * 60.0 + 0.5);
            if (frame == 0)
                if (auto* app = engine::Application::Current())
                    app->SkipDrawing(frames);
            return frame >= frames ? Status::Done : Status::Continue;
        });
    };
    // The challenge result popup over the current screen with a record of the script's:
    // start-challenge-result SCORE HIGH(0/1) CLEARED(0/1) FLOOR MONSTER_ID NAME.
    const auto withStory = extras.registerScriptCommands;
    extras.registerScriptCommands = [withStory](engine::ScriptRunner& script) {
        withStory(script);
        script.Register(
            "start-challenge-result", 6, [](const engine::ScriptRunner::Line& line, int) {
                const quorbit::ChallengeBattleResultScene::ResultData record(
                    std::stoi(line.args[0]), line.args[1] == "1", line.args[2] == "1",
                    std::stoi(line.args[3]), std::stoi(line.args[4]), line.args[5]);
                quorbit::SceneLoader::Instance().TransitionScene(
                    "ChallengeBattleResult",
                    [record](quorbit::Model& model) {
                        auto* result = dynamic_cast<
                            quorbit::ChallengeBattleResultScene::ChallengeBattleResultModel*>(
                            &model);
                        if (!result)
                            throw engine::ScriptFailure("start-challenge-result: another model");
                        result->InitInfo(record);
                    },
                    engine::LoadSceneMode::Additive);
                return engine::ScriptRunner::Status::Done;
            });
    };
    return quorbit::GameMain(argc, argv, extras);
}
