#pragma once
// The frame counter of a scene that hosts a stage: the scene makes it, counts one up per frame
// just before the stage's update, and deletes it when it is released. The stage reads it into its
// script variable "frame".
#include <cstdint>

namespace Vok {

class GameData {
public:
    // Makes the one instance with the counter 0; nothing when it exists already.
    static void Create();
    // Deletes the instance; nothing when there is none.
    static void Destroy();
    // The instance; the fatal report without one.
    static GameData* Get();
    static bool Exists() { return g_pInstance != nullptr; }

    int32_t m_FrameCount = 0;

private:
    GameData() = default;
    ~GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    static GameData* g_pInstance;
};

}  // namespace Vok
