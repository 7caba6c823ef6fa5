#pragma once
// The game scene: loads the game's textures, runs a stage on the event that the first line of
// ".\data\startevent.txt" names, and keeps the background text animations drawn over it.
// Return reloads every texture and the voice sound, A starts the stage anew, S (pushed or
// repeating) spawns a spinning, fading text at a random place.
#include <string>

#include "vok/scene/Scene.h"

namespace Vok {

class Stage;

class SceneMain : public Scene {
public:
    SceneMain() = default;
    ~SceneMain() override;
    // The six textures into slots 0 to 5, the frame counter and the background, then the stage.
    void Init(Quib*) override;
    // Deletes the stage, the background and the frame counter.
    void Release() override;
    // Input, then the stage; the game scene never asks for another scene (0).
    int Proc() override;
    // The stage, then the background texts over it.
    void Draw() override;
    void DrawName() override;
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFFBBAA99; }

    // A new stage on the start event (ReadStartEventName).
    void RestartStage();
    // The first line of ".\data\startevent.txt". It must be a plain name with its script
    // "data\<name>.txt": an empty name, one with a path separator or "..", or one without its
    // script ends in the fatal report, whose text names both files.
    static std::wstring ReadStartEventName();
    void ProcPart_Input();
    void ProcPart_Stage();

    Stage* GetStage() { return m_pStage; }

private:
    Stage* m_pStage = nullptr;
};

}  // namespace Vok
