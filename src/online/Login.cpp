#include "online/Login.h"

#include <optional>
#include <string>

#include "core/GameMain.h"
#include "core/Services.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Object.h"

namespace Game {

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
            if (error->transport) return;
            engine::Log::Write(std::to_string(error->code) + " : " + error->message);
            if (self->errorText) self->errorText->text = error->message;
        });
}

}  // namespace Game
