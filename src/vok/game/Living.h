#pragma once
// The base of the things that live in a stage and are updated and drawn once per frame.

namespace Vok {

class Living {
public:
    virtual ~Living() = default;
    // The per-frame update.
    virtual int Proc() = 0;
    // The per-frame drawing.
    virtual void Draw() = 0;
};

}  // namespace Vok
