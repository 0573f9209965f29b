/*
 * Builds the story screen and plays each row on it. A row travels from the model through the
 * presenter to the view, which turns its commands, character changes and text into one sequence
 * tied to the view's own object; a tap on finished text travels back the same way and makes the
 * model fetch the next row. Build adds the model, the view and the presenter to one root object
 * and fills the view's part pointers, which the view uses mostly without a null check.
 */
#include "scenes/progression/story/StoryScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::StoryScene {

namespace {

// Where the screen's parts sit on the 540 x 960 screen.
constexpr engine::Color BackdropColor = engine::Color::FromBytes(18, 16, 32);
constexpr engine::Vec2 MessageWindowSize{520, 236};
// Measured from the screen's centre: a height of 236 around -348 spans -466 to -230, which leaves
// 14 units to the bottom edge at -480.
constexpr engine::Vec2 MessageWindowAt{0, -348};
// The characters' feet, in stage units (the stage is shown at half size).
constexpr float CommonSkeletonY = -330;
constexpr float MonsterSkeletonY = -350;

}  // namespace

void StoryView::Init() {
    if (_characterUi && _characterUi->_characterSkeletonOrigin)
        _characterUi->_characterSkeletonOrigin->SetActive(false);
    _proceedButton->SetOnPointerClickCallback([this] { OnClickProceedButton(); });
}

bool StoryView::IsPlayingRow() const {
    // Asks about the view's own object, the one OnChangeMessage ties its sequence to. Another
    // tween tied to this object would also make the view ignore taps while it runs.
    return TweenExtension::IsTweening(GetObject());
}

void StoryView::OnChangeMessage(const MessageData& messageData) {
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    bool autoFinish = false;
    for (const auto& command : messageData.PreCommandList()) {
        // Effects are appended in list order, so each starts when the one before it ends. A
        // command without an effect returns null and takes no place in the sequence.
        if (auto effect = CreateEffect(*command))
            sequence->Append(effect);
        // The flag stays set wherever the command stands in the list; commands after it are still
        // appended and play before the story ends.
        autoFinish = autoFinish || dynamic_cast<const CommandAutoFinish*>(command.get());
    }
    if (autoFinish) {
        // Runs after the last effect. The return below means that such a row changes no characters
        // and shows no message, even if it has text.
        sequence->AppendCallback([this] {
            if (OnInvokeAutoFinish)
                OnInvokeAutoFinish();
        });
        return;
    }
    const StorySettingData row = messageData.GetStorySettingData();
    _characterUi->ApplySettingBeforeMessage(*sequence, row);
    // The row, text and name are captured by value, because this step can run long after the
    // method has returned and the reference to messageData may no longer hold.
    sequence->AppendCallback(
        [this, row, message = messageData.Message(), speaker = messageData.SpeakerName()] {
            BeginMessage(row, message, speaker);
        });
}

// Picks the effect by the command's concrete type and hands it the one part of the screen it works
// on. A new command type needs its own branch here; without one it falls through to null and the
// row plays as if the command were not there.
std::shared_ptr<engine::Sequence> StoryView::CreateEffect(const CommandBase& command) {
    if (const auto* c = dynamic_cast<const CommandWait*>(&command))
        return CommandWait::CreateWaitEffect(*c);
    if (const auto* c = dynamic_cast<const CommandChangeBackground*>(&command))
        return CommandChangeBackground::CreateEffect(*c, *_backgroundImage);
    if (const auto* c = dynamic_cast<const CommandChangeColor*>(&command))
        return CommandChangeColor::CreateEffect(*c, *_coverImage);
    if (const auto* c = dynamic_cast<const CommandBgShake*>(&command))
        return CommandBgShake::CreateEffect(*c, *_backgroundImage);
    if (const auto* c = dynamic_cast<const CommandPlaySe*>(&command))
        return CommandPlaySe::CreateEffect(*c);
    if (const auto* c = dynamic_cast<const CommandPlayVoice*>(&command))
        return CommandPlayVoice::CreateEffect(*c);
    if (const auto* c = dynamic_cast<const CommandChangeBgm*>(&command))
        return CommandChangeBgm::CreateEffect(*c);
    if (const auto* c = dynamic_cast<const CommandHideMesssageWindow*>(&command))
        return CommandHideMesssageWindow::CreateEffect(*c, *_messageWindow);
    if (const auto* c = dynamic_cast<const CommandJumpCharacter*>(&command))
        return CommandJumpCharacter::CreateEffect(
            *c, _characterUi->GetCharacterTransform(c->CharacterUniqueId));
    // This command has an effect on the cover besides ending the story; OnChangeMessage tests for
    // the type separately to add the ending.
    if (const auto* c = dynamic_cast<const CommandAutoFinish*>(&command))
        return CommandAutoFinish::CreateEffect(*c, *_coverImage);
    return nullptr;
}

void StoryView::BeginMessage(const StorySettingData& row, const std::string& message,
                             const std::string& speakerName) {
    _characterUi->SetHighlightCharacter(row);
    // The window starts at alpha 0 and is raised only by a row with text, so a story can open on
    // pictures alone. A row with an empty message leaves the alpha as it was but still goes to the
    // message controller.
    if (!message.empty())
        _messageWindow->SetAlpha(1);
    _messageController->BeginDisplayMessage(message, speakerName);
}

void StoryView::OnClickProceedButton() {
    if (_hasFinished || IsPlayingRow())
        return;
    // Two taps go through here for a row still being typed: the first completes the text, the
    // second finds it finished, hides the end mark and asks for the next row.
    if (_messageController->HasFinished()) {
        _messageController->SetMessageEndImageVisibility(false);
        if (OnFinishMessage)
            OnFinishMessage();
    } else {
        _messageController->ShowMessageAtOnce();
    }
}

void StoryView::OnFinishStory() {
    _hasFinished = true;
    if (SkipButton)
        SkipButton->GetObject().SetActive(false);
}

void StoryView::OnDestroy() {
    // The backgrounds opened from their bundles live as long as a story screen shows.
    StoryBackgroundSource::ReleaseSprites();
}

void StoryPresenter::SubscribeModel() {
    GetModel().OnChangeMessage = [this](const MessageData& data) {
        GetView().OnChangeMessage(data);
    };
    GetModel().OnFinished = [this] { GetView().OnFinishStory(); };
}

void StoryPresenter::SubscribeView() {
    // The pointer is held without a handle: Build puts the model and the view on the same root
    // object.
    StoryModel* model = &GetModel();
    GetView().OnFinishMessage = [model] { model->ProceedMessage(); };
    GetView().OnInvokeAutoFinish = [model] { model->FinishStory(); };
    GetView().SkipButton->SetOnPointerClickCallback([model] { model->OnClickSkipButton(); });
    // The back key skips as the skip button does (the skip question's own back key
    // cancels it); it must never reach the screen below while a story plays.
    GetView().SetOnPushBackKey([model] { model->OnClickSkipButton(); });
}

void StoryPresenter::Init() {
    // Shows row 1 straight away through OnChangeMessage, so the model's callbacks must be
    // connected before this runs; otherwise the first row would reach no view.
    GetModel().StartStory();
}

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("StoryScene", scene);
    root->AddComponent<StoryModel>();
    auto* view = root->AddComponent<StoryView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<StoryPresenter>();

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    engine::Object* backdrop = UiFactory::Stretched(*canvasObject, "Backdrop");
    UiFactory::AddRect(*backdrop, BackdropColor, true);  // nothing below takes a tap

    engine::Object* background =
        UiFactory::Centered(*canvasObject, "_backgroundImage", {540, 960}, {0, 0});
    view->_backgroundImage = background->AddComponent<engine::Image>();
    // Gives the image the backdrop's colour, so the screen looks plain until a row's command
    // changes the background.
    view->_backgroundImage->SetColor(BackdropColor);
    view->_backgroundImage->SetRaycastTarget(false);

    engine::Object* stage = UiFactory::Centered(
        *canvasObject, "_characterRoot", {CharacterUi::StageWidth, CharacterUi::StageHeight});
    stage->Transform().SetLocalScale(CharacterUi::StageScale);
    auto* characters = stage->AddComponent<CharacterUi>();
    characters->_characterRoot = &stage->Transform();
    engine::Object* common =
        UiFactory::Centered(*stage, "_commonSkeletonPosY", {0, 0}, {0, CommonSkeletonY});
    engine::Object* monster =
        UiFactory::Centered(*stage, "_monsterSkeletonPosY", {0, 0}, {0, MonsterSkeletonY});
    characters->_commonSkeletonPosY = &common->Transform();
    characters->_monsterSkeletonPosY = &monster->Transform();
    characters->_characterSkeletonOrigin =
        UiFactory::Centered(*stage, "_characterSkeletonOrigin", {0, 0});
    view->_characterUi = characters;

    engine::Object* cover = UiFactory::Stretched(*canvasObject, "_coverImage");
    // Created after the character stage and before the message window, so a colour command covers
    // the background and the characters but not the text.
    view->_coverImage = UiFactory::AddRect(*cover, engine::Color::Clear());

    engine::Object* window =
        UiFactory::Centered(*canvasObject, "_messageWindow", MessageWindowSize, MessageWindowAt);
    view->_messageWindow = window->AddComponent<engine::CanvasGroup>();
    view->_messageWindow->SetAlpha(0);
    view->_messageWindow->SetBlocksRaycasts(false);
    engine::Object* plate = UiFactory::Stretched(*window, "Plate");
    ScreenParts::Skinned(*plate, "message_window", engine::Color::FromBytes(46, 40, 80))
        ->SetRaycastTarget(false);

    // The plate sits across the window's top edge: its centre is at 236 / 2 + 4 = 122 and its
    // height is 50, so it spans 97 to 147 around the edge at 118.
    engine::Object* speakerRoot = UiFactory::Centered(*window, "_speakerRoot", {220, 50},
                                                      {-136, MessageWindowSize.y / 2 + 4});
    ScreenParts::Skinned(*speakerRoot, "name_plate_1", engine::Color::FromBytes(126, 200, 255))
        ->SetRaycastTarget(false);
    engine::Text* speakerText = ScreenParts::Label(*speakerRoot, "_speakerText", {200, 44}, {0, 0},
                                                   24, engine::Color::FromBytes(43, 43, 58));
    engine::TextStyle speakerStyle = speakerText->Style();
    // A long name stays on one line and shrinks from 24 down to 14 at the least to fit the plate.
    speakerStyle.autoSize = true;
    speakerStyle.minFontSize = 14;
    speakerStyle.wrap = false;
    speakerText->SetStyle(speakerStyle);

    engine::Text* messageText =
        ScreenParts::Label(*window, "_messageText", {472, 170}, {0, -8}, 24, engine::Color::White(),
                           engine::TextAlign::UpperLeft);
    engine::TextStyle messageStyle = messageText->Style();
    messageStyle.wrap = true;
    messageStyle.lineSpacing = 1.15f;
    messageText->SetStyle(messageStyle);

    // Placed from the bottom right corner: 520 / 2 - 34 = 226 across and -236 / 2 + 30 = -88 down,
    // so it moves along if the window's size changes.
    engine::Object* endImage =
        UiFactory::Centered(*window, "_messageEndImage", {30, 30},
                            {MessageWindowSize.x / 2 - 34, -MessageWindowSize.y / 2 + 30});
    ScreenParts::Skinned(*endImage, "arrow_down", engine::Color::FromBytes(255, 200, 58))
        ->SetRaycastTarget(false);

    view->_messageController = window->AddComponent<MessageController>();
    view->_messageController->Setup(*speakerRoot, *speakerText, *messageText, *endImage);

    // The tap area over the whole screen, and the skip button above it.
    engine::Object* proceed = UiFactory::Stretched(*canvasObject, "_proceedButton");
    // Fully transparent, yet still hit by taps because of the last argument.
    auto* hit = UiFactory::AddRect(*proceed, engine::Color::Clear(), true);
    view->_proceedButton = proceed->AddComponent<VnButton>();
    view->_proceedButton->SetTargetGraphic(hit);
    view->SkipButton =
        ScreenParts::Button(*canvasObject, "SkipButton", {140, 56}, {186, 436}, "grey", "st_skip");
}

}  // namespace quorbit::StoryScene
