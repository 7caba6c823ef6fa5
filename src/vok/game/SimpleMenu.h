#pragma once
// A small mouse-driven menu: a grid of text items in a framed panel. A left push on an item while
// the panel is shown makes it the chosen item for that one frame (m_SelectIndex, m_SelectText,
// read by the owner after Proc). The menu can shrink to a minimised rectangle labelled "＿最大化",
// which counts as item 0 as a whole.
//
// Item i sits in column i mod m_ColSize and row i div m_ColSize; its cell has the top-left corner
// (panel x + 10 + c x (m_CellWidth + 10), panel y + 10 + r x (m_CellHeight + 10)). Hit tests are
// strict: the cell's edges and the 10-pixel gaps hit nothing. The mouse is the logical one of
// Controller (the 640 x 480 screen, whatever the window's scale).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vok/graphics/Icon.h"

namespace Vok {

class SimpleMenu {
public:
    static constexpr uint32_t TEXT_COLOR = 0xFF998877u;
    static constexpr uint32_t HOVER_COLOR = 0xFFFFFFFFu;
    static constexpr int LOCK_FRAMES = 5;  // Proc calls that ignore clicks after ToggleMinimize

    // A hidden panel at (x, y) with the given number of rows in one column, in font type 0.
    SimpleMenu(int x, int y, uint8_t rows);
    virtual ~SimpleMenu();
    SimpleMenu(const SimpleMenu&) = delete;
    SimpleMenu& operator=(const SimpleMenu&) = delete;

    // Sets the font and the grid, sizes the cells from the font (6 x the width and the height of
    // 'あ') and re-places the panel. Every item text becomes empty.
    void SetDispStringInfo(int fontType, uint32_t row, uint32_t col);
    // The text of the item in column 0 of the row.
    void SetMenuItem(uint32_t row, const std::wstring& text);
    // Places the panel for mode 0 (the grid) or 1 (minimised); m_WindowMode is the caller's.
    void SetWindow(int mode);
    // The item under the mouse, -1 for none (always -1 unless the panel is shown).
    int GetMenuHit() const;

    // The frame's update: clears the choice, runs the panel, then takes a left push on an item.
    void Proc();
    // The panel and, while it is shown, the item texts (or the minimised label).
    void Draw();

    void Open();
    void Close();
    // Grid to minimised (sound 9) or back (sound 8); clicks are ignored for LOCK_FRAMES Procs.
    void ToggleMinimize();

    int m_WindowMode;               // 0 grid, 1 minimised
    std::unique_ptr<Icon> m_pIcon;  // the panel
    int m_FontType;
    uint32_t m_RowSize;
    uint32_t m_ColSize;
    std::vector<std::wstring> m_arrMenuItem;  // row by row
    std::wstring m_SelectText;                // the item chosen in this frame, empty otherwise
    int m_SelectIndex;                        // the item chosen in this frame, -1 otherwise
    int m_CellWidth;
    int m_CellHeight;
    int m_LockCount;
    int m_X, m_Y;  // the panel in grid mode
    int m_Width, m_Height;
    int m_MinX, m_MinY, m_MinWidth, m_MinHeight;  // the panel when minimised; set by the owner

private:
    // The top-left corner of item i's cell.
    int CellLeft(uint32_t i) const;
    int CellTop(uint32_t i) const;
};

}  // namespace Vok
