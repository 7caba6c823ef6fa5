#include "vok/graphics/ImageFileList.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Path.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/StringUtil.h"

namespace {

namespace fs = std::filesystem;

// The longest enumeration pattern (in characters, its terminator included).
constexpr size_t MAX_PATTERN = 260;

struct Found {
    std::wstring name;
    bool folder = false;
    uint32_t size = 0;
};

std::wstring Upper(const std::wstring& s) {
    std::wstring u = s;
    for (wchar_t& c : u) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return u;
}

// The extension as the path splitter gives it: the text after the last ".", without the dot.
std::wstring ExtensionOf(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// '*' and '?' of a name pattern against a name, without regard to case.
bool WildMatch(const std::wstring& pat, const std::wstring& name) {
    const std::wstring p = Upper(pat), n = Upper(name);
    size_t pi = 0, ni = 0, star = std::wstring::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || p[pi] == n[ni])) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == L'*') {
            star = pi++, mark = ni;
        } else if (star != std::wstring::npos) {
            pi = star + 1, ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == L'*') ++pi;
    return pi == p.size();
}

// The entries that match the pattern (a folder followed by a name pattern such as "*.*", or
// one file), in the stable order; an empty list when the folder cannot be read.
std::vector<Found> Enumerate(const std::wstring& pattern) {
    std::vector<Found> out;
    std::wstring dir, namePat = pattern;
    const size_t cut = pattern.find_last_of(L"/\\");
    if (cut != std::wstring::npos) {
        dir = pattern.substr(0, cut);
        namePat = pattern.substr(cut + 1);
    }
    // "*.*" matches every name, with or without a dot.
    const bool all = namePat == L"*.*" || namePat == L"*";
    std::error_code ec;
    const fs::path native = dir.empty() ? fs::path(".") : Platform::NativePath(dir);
    fs::directory_iterator it(native, ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        Found f;
        f.name = Platform::Utf8ToWide(it->path().filename().string());
        if (!all && !WildMatch(namePat, f.name)) continue;
        std::error_code e2;
        f.folder = it->is_directory(e2);
        if (!f.folder) {
            const auto sz = it->file_size(e2);
            f.size = e2 ? 0u : static_cast<uint32_t>(sz);
        }
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const Found& a, const Found& b) {
        const std::wstring ua = Upper(a.name), ub = Upper(b.name);
        return ua != ub ? ua < ub : a.name < b.name;
    });
    return out;
}

}  // namespace

ImageFileList::~ImageFileList() { Clear(); }

void ImageFileList::Search() {
    m_arrExtension = SplitString(L"bmp,png,jpg,gif,tga,dds,BMP,PNG,JPG,GIF,TGA,DDS", ',');
    m_DepthLimit = 1;
    SearchFolder(L"stamp", L"", 0);
}

void ImageFileList::SearchFolder(const std::wstring& root, const std::wstring& rel, int32_t depth) {
    // 1. The pattern; a pattern that does not fit the buffer lists nothing.
    const bool single = rel.empty() && root.find(L'.') != std::wstring::npos;
    std::wstring pattern;
    if (single) pattern = root;
    else if (rel.empty()) pattern = root + L"/" + L"*.*";
    else pattern = root + L"/" + rel + L"*.*";
    if (pattern.size() >= MAX_PATTERN) return;

    // 2. The enumeration.
    for (const Found& f : Enumerate(pattern)) {
        // 3. "." and ".." never come from the directory iterator.
        if (f.name == L"." || f.name == L"..") continue;
        if (f.folder) {
            // 4. A folder: recorded, and walked into while the depth limit allows.
            const std::wstring sub = rel + f.name + L"/";
            m_arrFolder.push_back({root + L"/" + sub, sub, f.name, 0});
            ++m_FolderNum;
            const int32_t d = depth + 1;
            if (d < m_DepthLimit || m_DepthLimit == -1) SearchFolder(root, sub, d);
            continue;
        }
        // 5. A file: its extension must be one of the list, exactly.
        if (!m_arrExtension.empty()) {
            const std::wstring ext = ExtensionOf(f.name);
            if (std::find(m_arrExtension.begin(), m_arrExtension.end(), ext) == m_arrExtension.end()) continue;
        }
        Entry e;
        e.path = single ? root : root + L"/" + rel + f.name;
        e.relativePath = rel + f.name;
        e.name = f.name;
        e.size = f.size;
        m_arrFile.push_back(std::move(e));
        ++m_FileNum;
        m_TotalSize += f.size;
    }
}

std::wstring ImageFileList::GetFile(int32_t i) const {
    VOK_ASSERT(i>=0 && i<m_FileNum);
    return m_arrFile[static_cast<size_t>(i)].path;
}

void ImageFileList::Clear() {
    m_arrFile.clear();
    m_arrFolder.clear();
    m_FileNum = 0;
    m_FolderNum = 0;
    m_TotalSize = 0;
}
