#pragma once
// The image files of a folder below the working directory: the field editor lists the folder
// "stamp" with it and loads what it finds as its stamp images. A list is made, searched once,
// read and discarded.
//
// The entries of each folder are visited in a stable order, by name without regard to case
// (ties by the exact name), so the same folder always lists the same way.
#include <cstdint>
#include <string>
#include <vector>

class ImageFileList {
public:
    struct Entry {
        std::wstring path;          // from the working directory; a folder's ends with "/"
        std::wstring relativePath;  // below the searched folder
        std::wstring name;          // the bare name
        uint32_t size = 0;          // bytes, 0 for a folder
    };

    ImageFileList() = default;
    ~ImageFileList();

    // The image files directly in "stamp": the extensions "bmp,png,jpg,gif,tga,dds" in lower and
    // in upper case (exact case), depth limit 1. Appends to what an earlier search found.
    void Search();
    // One folder level: root names the searched folder (or, with an empty rel and a "." in it, a
    // file or pattern itself), rel the folder below it ("" or "name/").
    void SearchFolder(const std::wstring& root, const std::wstring& rel, int32_t depth);
    // A copy of the path of file i (i below the file count; the fatal report otherwise).
    std::wstring GetFile(int32_t i) const;
    // Empties both lists and the counts; the extensions and the depth limit stay.
    void Clear();

    std::vector<std::wstring> m_arrExtension;  // accepted extensions without the dot; empty: all
    std::vector<Entry> m_arrFile;
    std::vector<Entry> m_arrFolder;
    int32_t m_FileNum = 0;
    int32_t m_FolderNum = 0;
    uint32_t m_TotalSize = 0;
    int32_t m_DepthLimit = -1;  // -1: no limit
};
