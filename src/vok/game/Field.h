#pragma once
// The tile field of a stage: its name, its size in tiles of 32 x 32 pixels, one hit value per cell
// (0: the party may not step onto the cell), the stamp image files and the stamp groups that the
// field editor places. A field is read from a field file, a text tree:
//
//   local savedata={                 the root (its name is not read)
//   	name=sample,
//   	HitData={ "1", "0", ... },       one signed 16-bit value per cell, row by row
//   	LoadImageData={ "image\a.png", ... },
//   	StampGroupData_00000={ type=1, priority=80, DispData_00000={ ... }, ... },
//   	size={ x=3, y=2, },
//   }
//
// Missing keys are no failure: an absent signed number reads -1, an absent unsigned one 1, an
// absent name or list empty.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vok/game/Living.h"
#include "vok/utile/Point.h"

namespace Vok {

class Camera2D;
class HashStructure;

// One placed stamp.
struct DispData {
    struct Rect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        bool operator==(const Rect&) const = default;
    };

    // Scale and rotation are unsigned 4.28 fixed point: this is 1.0 (rotation in radians).
    static constexpr uint32_t FIXED_ONE = 0x10000000u;

    Point dst;                     // "dst": the stamp's centre in field pixels
    uint32_t priority = 0;         // "priority": kept with the stamp, the editor leaves it 0
    uint32_t scale = FIXED_ONE;    // "scale"
    uint32_t rot = 0;              // "rot"
    uint32_t color = 0xFFFFFFFFu;  // "color": ARGB
    uint32_t colorIndex = 0;       // "colorIndex": entry of the editor's colour table
    uint32_t imageIndex = 0;       // "imageIndex": entry of imageList, 0 for no image
    Rect parts;                    // "parts": the source rectangle, also the unscaled size

    // Fills every field from a stamp node. A stamp without "dst" (or without its "x") gets -1
    // there, like every other missing signed number.
    void LoadData(HashStructure& node);
    // Stores the stamp into a node.
    void SaveData(HashStructure& node) const;

    bool operator==(const DispData&) const = default;
};

// Stamps drawn together in one layer.
struct StampGroup {
    int32_t type = 0;             // "type": 0 background, 1 priority, 2 front layer
    uint16_t priority = 0;        // "priority": the depth of a priority-layer group
    std::deque<DispData> stamps;  // "DispData": in the order placed

    void LoadData(HashStructure& node);
    void SaveData(HashStructure& node) const;

    bool operator==(const StampGroup&) const = default;
};

struct FieldData {
    std::wstring name;                   // "name"
    int32_t width = 0;                   // "size" "x": tiles across
    int32_t height = 0;                  // "size" "y": tiles down
    std::vector<uint16_t> hitData;       // "HitData": cell (x, y) at x + y * width
    std::deque<std::wstring> imageList;  // "LoadImageData": stamp image paths, slot 141 + index
    std::vector<StampGroup> dispList;    // "StampGroupData": in drawing order within their layer

    bool operator==(const FieldData&) const = default;
};

class Field : public Living {
public:
    Field();
    ~Field() override;

    // The field does nothing of its own per frame: the field editor draws the stamps.
    int Proc() override;
    void Draw() override;

    // Reads the field file at path into the field; a file that cannot be read ends in the fatal
    // report (in FileInput), so the result is true whenever it returns.
    bool Load(const std::wstring& path);

    // Replaces every field of data by what the tree holds. A hit list shorter than the field is
    // kept as it is, with a line in log.txt: the cells beyond it read as walls.
    static void LoadData(FieldData& data, HashStructure& root);
    // Stores data into the node (the editor's save calls it on its root).
    static void SaveData(const FieldData& data, HashStructure& node);

    // The hit value of a cell, as a signed 16-bit number: 0 outside the field and for a cell
    // beyond the hit list.
    int GetHitData(int x, int y) const;

    // Whether a name or path comes back the same from a saved field file: no character that the
    // format gives a meaning (space, tab, ',', '=', '"', '{', '}'), no control character, and
    // nothing that the files' code page (CP932) cannot hold. Names that fail are refused where
    // they enter, so that a save never damages them.
    static bool IsStorableName(const std::wstring& text);

    FieldData m_FieldData;
    Camera2D* m_pCamera2D = nullptr;  // the stage's camera, not owned
};

}  // namespace Vok
