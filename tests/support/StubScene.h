#pragma once
// A scene that does nothing, for tests that need one to exist (a target a scene switches to, a
// scene hosting another's work): override what the test watches.
#include <cstdint>

#include "vok/scene/Scene.h"

namespace TestSupport {

class StubScene : public Vok::Scene {
public:
    void Init(Quib*) override {}
    void Release() override {}
    int Proc() override { return 0; }
    void Draw() override {}
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }
};

}  // namespace TestSupport
