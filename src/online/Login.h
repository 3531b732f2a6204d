#pragma once

#include <optional>

#include "core/Texts.h"
#include "platform/backend/BackendError.h"
#include "platform/engine/Component.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Text.h"

namespace Game {

// The sign-up panel a new player meets at the first online launch: a name, the sign-up
// button and the service's reason when it refuses the name.
class Login : public engine::Component {
public:
    engine::InputField* input = nullptr;
    engine::Text* errorText = nullptr;
    // The service's last refusal of a name, as the error text tells it.
    std::optional<platform::BackendError> refusal;

    // What the player is told of a refusal by the service's code: {0} the code, {1} its words.
    static Txt RefusalText(int code);
    // The sign-up button. Each press starts a sign-up of its own, even while one is waiting.
    void SignUp();
    void SignUpAsync();
};

}  // namespace Game
