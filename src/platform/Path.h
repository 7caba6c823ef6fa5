#pragma once
// File names: the program writes Windows paths (".\data\x.txt", "image\a.png"); here they become
// native paths. The mapping works on the wide text (a CP932 trail byte can be 0x5C), the name is
// UTF-8 on disk, and a name that does not exist as written is looked up without regard to case,
// component by component. Callers keep the path as written; only the file system sees this form.
#include <filesystem>
#include <string>

namespace Platform {

// "\" becomes "/", a leading ".\" (or "./") is dropped; then the case-insensitive fallback for
// each component that does not exist as written.
std::filesystem::path NativePath(const std::wstring& windowsPath);

}  // namespace Platform
