#pragma once
// The common base of the animated element's draw state and of the element itself.
#include <cstdint>
#include <string>
#include <vector>

namespace Vok {

// A free-form record tree carried along by every element (nothing fills or reads it yet).
struct GeneRecord {
    std::wstring name;
    std::wstring value;
    int32_t param1 = 0;
    int32_t param2 = 0;
    std::vector<GeneRecord> child;
};

struct GeneBase {
    virtual ~GeneBase() = default;

    // Hooks for derived element types; nothing calls them.
    virtual bool QueryA(int param) = 0;
    virtual bool QueryB(int param) = 0;
    virtual void Notify() = 0;
    virtual void SetText(int param, const std::wstring& text) = 0;
    virtual std::wstring GetText(int param) = 0;

    std::vector<GeneRecord> m_arrRecord;
};

}  // namespace Vok
