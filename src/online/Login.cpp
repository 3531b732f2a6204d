#include "online/Login.h"

#include <optional>
#include <string>

#include "core/GameMain.h"
#include "core/Services.h"
#include "core/Texts.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Object.h"

namespace Game {

// The service's refusals of a name are told apart; the rest by their code.
Txt Login::RefusalText(int code) {
    switch (code) {
        case 200:
            return Txt::NameEmpty;
        case 217:
            return Txt::NameInvalid;
        case 202:
            return Txt::NameTaken;
        case 429:
            return Txt::TooManyTries;
        default:
            return Txt::SignUpRefused;
    }
}

void Login::SignUp() {
    SignUpAsync();
}

void Login::SignUpAsync() {
    // The name goes as typed: the service decides what it accepts.
    const std::string name = input ? input->text : std::string();
    engine::Log::Write(name);
    engine::Ref<Login> self(this);
    Services::Current().backend.SignUp(
        name, Services::Current().settings.signUpPassword,
        [self](std::optional<platform::BackendError> error) {
            if (!self) return;
            if (!error) {
                self->GetNode().SetActive(false);
                if (GameMain* game = GameMain::GetGameMain()) {
                    game->GetUser();
                    game->GoStartUI();
                }
                return;
            }
            // Without an answer from the service there is nothing to tell the player.
            if (error->Transport()) return;
            engine::Log::Write(std::to_string(error->code) + " : " + error->message);
            self->refusal = error;
            if (self->errorText)
                self->errorText->text = Texts::Format(
                    RefusalText(error->code), {std::to_string(error->code), error->message});
        });
}

}  // namespace Game
