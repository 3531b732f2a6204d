#pragma once

namespace platform {

// Device vibration hooks. This build has no haptics to drive, so each call is a no-op kept so
// that the game states where a phone would buzz.
class MultiHaptic {
public:
    MultiHaptic() = delete;

    static void HapticLight() {}
    static void HapticMedium() {}
    static void HapticHeavy() {}
};

}  // namespace platform
