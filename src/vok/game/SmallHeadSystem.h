#pragma once
// The choice list: up to three named choices, each with an importance level 0 to 2, shown as a
// small column of rows at the right edge of the screen, highest level first. Scripts fill it; the
// stage switches the selection on while the message window waits, moves the cursor and reads the
// name under it. One instance, living as long as its stage.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Vok {

// One choice.
struct ShData {
    static constexpr int NAME_SIZE = 16;  // the terminating zero included
    static constexpr int LEVEL_MAX = 2;

    wchar_t name[NAME_SIZE];  // at most 15 UTF-16 units, zero-terminated
    int32_t level;

    ShData() : name{}, level(0) {}
    ShData(int32_t lv, const std::wstring& nm) : name{}, level(lv) { SetName(nm); }

    // The name, cut to the 15 UTF-16 units the field holds (a character beyond U+FFFF counts
    // two and is never split).
    void SetName(const std::wstring& nm);
    std::wstring GetName() const { return name; }
};

// A cursor over a list shown in a window of rows; the list is treated as a ring.
struct ScrollCursor {
    int32_t top = 0;      // the item in the window's first row
    int32_t cursor = 0;   // the cursor's row in the window, 0 to min(count, visible) - 1
    int32_t count = 0;    // items in the list
    int32_t visible = 0;  // rows of the window
};

// Moves the cursor by step rows (clamped to 1 - count .. count - 1): it wraps inside the window
// when the whole list fits (count == visible), otherwise the window scrolls round the ring. True
// when top or cursor changed; false without items or rows.
bool CursorStep(ScrollCursor& sc, int32_t step);

class SmallHeadSystem {
public:
    static constexpr uint8_t SH_LEVEL = 3;  // the largest number of entries

    // Creates the instance when there is none.
    static void Create();
    // Deletes the instance (the pointer becomes null).
    static void Destroy();
    // The instance; the fatal report without one.
    static SmallHeadSystem& Get();
    static SmallHeadSystem* g_pInstance;

    // Merges entries into the list: an entry replaces the one of the same name; a full list gives
    // up its last entry to an entry of at least its level and keeps it against a lower one;
    // within a level the entries of a later call come first, those of one call in their order.
    // At most m_ShLevel entries are inserted per call. A level outside 0 to 2 is refused with the
    // fatal report here, before the list changes.
    void AddShData(const std::vector<ShData>& entries);
    // The cursor one row up / down while the selection is on; true when it moved.
    bool PrevSelectShData();
    bool NextSelectShData();
    // The name in the cursor's row; empty when the cursor is beyond the entries.
    std::wstring GetSelectName() const;
    // No entries, the cursor record all zero (the script's "clear").
    void Clear();
    // The rows, and the cursor outline while the selection is on.
    void Draw();

    bool IsSelectActive() const { return m_SelectActive; }
    void SetSelectActive(bool active) { m_SelectActive = active; }
    const std::deque<ShData>& GetShData() const { return m_arrShData; }
    ScrollCursor* GetScroll() { return m_pScroll.get(); }
    const ScrollCursor* GetScroll() const { return m_pScroll.get(); }
    uint8_t GetShLevel() const { return m_ShLevel; }

private:
    SmallHeadSystem();

    bool m_SelectActive;
    uint8_t m_ShLevel;
    std::deque<ShData> m_arrShData;
    std::unique_ptr<ScrollCursor> m_pScroll;
};

}  // namespace Vok
