/*
 * Moves a field between a HashStructure tree and FieldData, and answers hit queries for single
 * cells. Load parses a text file into a tree and fills m_FieldData from it, while LoadData fills
 * data the caller passes from a tree the caller already holds; both go through LoadFieldData, so
 * they read the same keys. SaveData goes the other way and stops at the tree: it writes no file.
 * Groups and stamps read and write their own nodes, with the same key names in both directions.
 * GetHitData works on m_FieldData, so Load has to come first for it to see a map.
 */
#include "vok/game/Field.h"

#include <utility>

#include "vok/file/FileInput.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/HashStructure.h"
#include "vok/utile/StringUtil.h"

namespace Vok {
namespace {

// The keys, made once: lookups and inserts then build no key text per stamp.
const std::wstring KEY_NAME = L"name", KEY_SIZE = L"size", KEY_DST = L"dst", KEY_PARTS = L"parts", KEY_X = L"x",
                   KEY_Y = L"y", KEY_W = L"w", KEY_H = L"h", KEY_TYPE = L"type", KEY_PRIORITY = L"priority",
                   KEY_SCALE = L"scale", KEY_ROT = L"rot", KEY_COLOR = L"color", KEY_COLOR_INDEX = L"colorIndex",
                   KEY_IMAGE_INDEX = L"imageIndex";

// Lets callers pass the result of FindChild unchecked: a null node reads as an empty string, just
// as text for the number conversions.
const std::wstring& ValueOf(const HashStructure* node, const std::wstring& key) {
    return node ? node->GetValue(key) : GetEmptyString();
}

// Sets a value; the savers give the keys of a node in their map order, so each goes in at the end.
template <class T>
void PutValue(HashStructure& node, const std::wstring& key, T value) {
    // The end position is only a hint: a key given out of order still lands in its right place,
    // but the insert costs a full search.
    node.m_Values.insert_or_assign(node.m_Values.end(), key, ToWString(value));
}

// A child node, made in place (replacing one of the name), that holds the given values in
// decimal, the keys in their map order.
template <class... Pairs>
void PutChild(HashStructure& node, const std::wstring& name, const Pairs&... pairs) {
    // try_emplace leaves an existing child as it is, so that case is overwritten with a fresh
    // node; otherwise old values under other keys would stay in it.
    auto [it, inserted] = node.m_Children.try_emplace(name, name);
    if (!inserted) it->second = HashStructure(name);
    (PutValue(it->second, pairs.first, pairs.second), ...);
}

using Pair = std::pair<const std::wstring&, int>;

// A short hit list is kept as read; the cells beyond it read as walls. Written to log.txt so that
// the author learns why the party stops there.
void WarnOfShortHitList(const FieldData& data, const std::wstring& source) {
    if (data.width <= 0 || data.height <= 0) return;
    // Widened before multiplying: 70000 x 70000 is 4,900,000,000 cells, too many for a 32-bit int.
    const long long cells = static_cast<long long>(data.width) * data.height;
    if (static_cast<long long>(data.hitData.size()) >= cells) return;
    std::wstring line = L"Field \"";
    line += data.name;
    line += L"\"";
    if (!source.empty()) line += L" (" + source + L")";
    line += L": HitData holds " + std::to_wstring(data.hitData.size()) + L" values for " + std::to_wstring(data.width) +
            L" x " + std::to_wstring(data.height) + L" cells; the cells beyond read as walls (0)\n";
    AppendLog(line);
}

// The source serves only the warning's text and may be empty. The check comes last because it
// needs the name, the size and the hit list already read.
void LoadFieldData(FieldData& data, HashStructure& root, const std::wstring& source) {
    data.name = root.GetValue(KEY_NAME);
    const HashStructure* size = root.FindChild(KEY_SIZE);
    data.width = StringToInt(ValueOf(size, KEY_X));
    data.height = StringToInt(ValueOf(size, KEY_Y));
    HashStructure::LoadValueStlContainer(L"HitData", root, data.hitData);
    HashStructure::LoadValueStlContainer(L"LoadImageData", root, data.imageList);
    HashStructure::LoadUserDataStlContainer(L"StampGroupData", root, data.dispList);
    WarnOfShortHitList(data, source);
}

}  // namespace

// ---- DispData ---------------------------------------------------------------------------------

void DispData::LoadData(HashStructure& node) {
    const HashStructure* d = node.FindChild(KEY_DST);
    dst.x = StringToInt(ValueOf(d, KEY_X));
    dst.y = StringToInt(ValueOf(d, KEY_Y));
    priority = StringToUInt(node.GetValue(KEY_PRIORITY));
    scale = StringToUInt(node.GetValue(KEY_SCALE));
    rot = StringToUInt(node.GetValue(KEY_ROT));
    color = StringToUInt(node.GetValue(KEY_COLOR));
    colorIndex = StringToUInt(node.GetValue(KEY_COLOR_INDEX));
    imageIndex = StringToUInt(node.GetValue(KEY_IMAGE_INDEX));
    const HashStructure* p = node.FindChild(KEY_PARTS);
    parts.x = StringToInt(ValueOf(p, KEY_X));
    parts.y = StringToInt(ValueOf(p, KEY_Y));
    parts.w = StringToInt(ValueOf(p, KEY_W));
    parts.h = StringToInt(ValueOf(p, KEY_H));
}

// The values go in as color, colorIndex, imageIndex, priority, rot, scale, which is the sorted
// order PutValue's hint relies on; a new key belongs at its sorted place. The two child nodes live
// in a separate container and do not disturb that order.
void DispData::SaveData(HashStructure& node) const {
    PutChild(node, KEY_DST, Pair{KEY_X, dst.x}, Pair{KEY_Y, dst.y});
    PutValue(node, KEY_COLOR, color);
    PutValue(node, KEY_COLOR_INDEX, colorIndex);
    PutValue(node, KEY_IMAGE_INDEX, imageIndex);
    PutValue(node, KEY_PRIORITY, priority);
    PutValue(node, KEY_ROT, rot);
    PutValue(node, KEY_SCALE, scale);
    PutChild(node, KEY_PARTS, Pair{KEY_H, parts.h}, Pair{KEY_W, parts.w}, Pair{KEY_X, parts.x}, Pair{KEY_Y, parts.y});
}

// ---- StampGroup -------------------------------------------------------------------------------

void StampGroup::LoadData(HashStructure& node) {
    type = StringToInt(node.GetValue(KEY_TYPE));
    priority = StringToUShort(node.GetValue(KEY_PRIORITY));
    HashStructure::LoadUserDataStlContainer(L"DispData", node, stamps);
}

void StampGroup::SaveData(HashStructure& node) const {
    PutValue(node, KEY_PRIORITY, priority);
    PutValue(node, KEY_TYPE, type);
    HashStructure::SaveUserDataStlContainer(L"DispData", node, stamps);
}

// ---- Field ------------------------------------------------------------------------------------

Field::Field() = default;
Field::~Field() = default;

int Field::Proc() { return 0; }

void Field::Draw() {}

// When the file cannot be opened, m_FieldData keeps what it held before. The status is asked again
// for the result, so it reflects the state after reading.
bool Field::Load(const std::wstring& path) {
    FileInput in(path.c_str(), FILE_MODE_TEXT);
    if (in.IsStatusOK()) {
        HashStructureText reader;
        in.ReadAll(reader.m_Text);
        reader.Parse(reader.m_Root, 0);
        LoadFieldData(m_FieldData, reader.m_Root, path);
    }
    return in.IsStatusOK();
}

void Field::LoadData(FieldData& data, HashStructure& root) { LoadFieldData(data, root, std::wstring()); }

void Field::SaveData(const FieldData& data, HashStructure& node) {
    node.m_Values.insert_or_assign(KEY_NAME, data.name);
    PutChild(node, KEY_SIZE, Pair{KEY_X, data.width}, Pair{KEY_Y, data.height});
    HashStructure::SaveValueStlContainer(L"HitData", node, data.hitData);
    HashStructure::SaveValueStlContainer(L"LoadImageData", node, data.imageList);
    HashStructure::SaveUserDataStlContainer(L"StampGroupData", node, data.dispList);
}

// Cells are stored row by row: with width 10, x = 3 and y = 2 give index 23.
int Field::GetHitData(int x, int y) const {
    const FieldData& d = m_FieldData;
    // x needs its own bound: with width 10, x = 10 and y = 2 would give index 30, the first cell
    // of the next row.
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    const long long index = x + static_cast<long long>(y) * d.width;
    // Beyond a short hit list: a wall (the load wrote the warning).
    if (index >= static_cast<long long>(d.hitData.size())) return 0;
    // The low 16 bits are taken as a signed number, so a cell holding 0xFFFF there comes back as
    // -1.
    return static_cast<int16_t>(d.hitData[static_cast<size_t>(index)]);
}

// Rejects control characters, tabs and line breaks among them, as well as spaces and the
// punctuation listed below. One such character anywhere in the text is enough to fail it.
bool Field::IsStorableName(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
            case L' ':
            case L',':
            case L'=':
            case L'"':
            case L'{':
            case L'}': return false;
            default: break;
        }
    }
    // Every character must come back from the code page as it went in.
    return NarrowToWide(WideToNarrow(text)) == text;
}

}  // namespace Vok
