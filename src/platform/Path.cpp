#include "platform/Path.h"

#include <strings.h>

#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace Platform {

fs::path NativePath(const std::wstring& windowsPath) {
    std::wstring w = windowsPath;
    for (wchar_t& c : w)
        if (c == L'\\') c = L'/';
    while (w.size() >= 2 && w[0] == L'.' && w[1] == L'/') w.erase(0, 2);

    fs::path written = WideToUtf8(w);
    std::error_code ec;
    if (w.empty() || fs::exists(written, ec)) return written;

    // Walk the components; where one does not exist as written, take the entry of that folder
    // whose name matches without regard to case (ASCII letters), if there is one.
    fs::path result = written.is_absolute() ? written.root_path() : fs::path();
    bool found = true;
    for (const fs::path& part : written.relative_path()) {
        fs::path next = result / part;
        if (found && !fs::exists(next, ec)) {
            fs::path folder = result.empty() ? fs::path(".") : result;
            bool matched = false;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (strcasecmp(name.c_str(), part.string().c_str()) == 0) {
                    next = result / name;
                    matched = true;
                    break;
                }
            }
            found = matched;
        }
        result = next;
    }
    return result;
}

}  // namespace Platform
