#include "vok/game/Field.h"

#include <utility>

#include "vok/file/FileInput.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/HashStructure.h"
#include "vok/utile/StringUtil.h"

namespace Vok {
namespace {

const std::wstring& ValueOf(const HashStructure* node, const wchar_t* key) {
    return node ? node->GetValue(key) : GetEmptyString();
}

// A child node that holds the given values in decimal.
template <class... Pairs>
void PutChild(HashStructure& node, const wchar_t* name, Pairs... pairs) {
    HashStructure child(name);
    (child.m_Values.emplace(pairs.first, ToWString(pairs.second)), ...);
    node.m_Children.insert_or_assign(child.m_Name, std::move(child));
}

// A short hit list is kept as read; the cells beyond it read as walls. Written to log.txt so that
// the author learns why the party stops there.
void WarnOfShortHitList(const FieldData& data, const std::wstring& source) {
    if (data.width <= 0 || data.height <= 0) return;
    const long long cells = static_cast<long long>(data.width) * data.height;
    if (static_cast<long long>(data.hitData.size()) >= cells) return;
    std::wstring line = L"Field \"";
    line += data.name;
    line += L"\"";
    if (!source.empty()) line += L" (" + source + L")";
    line += L": HitData holds " + std::to_wstring(data.hitData.size()) + L" values for " +
            std::to_wstring(data.width) + L" x " + std::to_wstring(data.height) + L" cells; the cells beyond read as walls (0)\n";
    AppendLog(line);
}

void LoadFieldData(FieldData& data, HashStructure& root, const std::wstring& source) {
    data.name = root.GetValue(L"name");
    const HashStructure* size = root.FindChild(L"size");
    data.width = StringToInt(ValueOf(size, L"x"));
    data.height = StringToInt(ValueOf(size, L"y"));
    HashStructure::LoadValueStlContainer(L"HitData", root, data.hitData);
    HashStructure::LoadValueStlContainer(L"LoadImageData", root, data.imageList);
    HashStructure::LoadUserDataStlContainer(L"StampGroupData", root, data.dispList);
    WarnOfShortHitList(data, source);
}

}  // namespace

// ---- DispData ---------------------------------------------------------------------------------

void DispData::LoadData(HashStructure& node) {
    const HashStructure* d = node.FindChild(L"dst");
    dst.x = StringToInt(ValueOf(d, L"x"));
    dst.y = StringToInt(ValueOf(d, L"y"));
    priority = StringToUInt(node.GetValue(L"priority"));
    scale = StringToUInt(node.GetValue(L"scale"));
    rot = StringToUInt(node.GetValue(L"rot"));
    color = StringToUInt(node.GetValue(L"color"));
    colorIndex = StringToUInt(node.GetValue(L"colorIndex"));
    imageIndex = StringToUInt(node.GetValue(L"imageIndex"));
    const HashStructure* p = node.FindChild(L"parts");
    parts.x = StringToInt(ValueOf(p, L"x"));
    parts.y = StringToInt(ValueOf(p, L"y"));
    parts.w = StringToInt(ValueOf(p, L"w"));
    parts.h = StringToInt(ValueOf(p, L"h"));
}

void DispData::SaveData(HashStructure& node) const {
    using P = std::pair<const wchar_t*, int>;
    PutChild(node, L"dst", P{L"x", dst.x}, P{L"y", dst.y});
    node.m_Values.insert_or_assign(L"priority", ToWString(priority));
    node.m_Values.insert_or_assign(L"scale", ToWString(scale));
    node.m_Values.insert_or_assign(L"rot", ToWString(rot));
    node.m_Values.insert_or_assign(L"color", ToWString(color));
    node.m_Values.insert_or_assign(L"colorIndex", ToWString(colorIndex));
    node.m_Values.insert_or_assign(L"imageIndex", ToWString(imageIndex));
    PutChild(node, L"parts", P{L"x", parts.x}, P{L"y", parts.y}, P{L"w", parts.w}, P{L"h", parts.h});
}

// ---- StampGroup -------------------------------------------------------------------------------

void StampGroup::LoadData(HashStructure& node) {
    type = StringToInt(node.GetValue(L"type"));
    priority = StringToUShort(node.GetValue(L"priority"));
    HashStructure::LoadUserDataStlContainer(L"DispData", node, stamps);
}

void StampGroup::SaveData(HashStructure& node) const {
    node.m_Values.insert_or_assign(L"type", ToWString(type));
    node.m_Values.insert_or_assign(L"priority", ToWString(priority));
    HashStructure::SaveUserDataStlContainer(L"DispData", node, stamps);
}

// ---- Field ------------------------------------------------------------------------------------

Field::Field() = default;
Field::~Field() = default;

int Field::Proc() { return 0; }

void Field::Draw() {}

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
    node.m_Values.insert_or_assign(L"name", data.name);
    using P = std::pair<const wchar_t*, int>;
    PutChild(node, L"size", P{L"x", data.width}, P{L"y", data.height});
    HashStructure::SaveValueStlContainer(L"HitData", node, data.hitData);
    HashStructure::SaveValueStlContainer(L"LoadImageData", node, data.imageList);
    HashStructure::SaveUserDataStlContainer(L"StampGroupData", node, data.dispList);
}

int Field::GetHitData(int x, int y) const {
    const FieldData& d = m_FieldData;
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    const long long index = x + static_cast<long long>(y) * d.width;
    // Beyond a short hit list: a wall (the load wrote the warning).
    if (index >= static_cast<long long>(d.hitData.size())) return 0;
    return static_cast<int16_t>(d.hitData[static_cast<size_t>(index)]);
}

bool Field::IsStorableName(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
        case L' ': case L',': case L'=': case L'"': case L'{': case L'}': return false;
        default: break;
        }
    }
    // Every character must come back from the code page as it went in.
    return NarrowToWide(WideToNarrow(text)) == text;
}

}  // namespace Vok
