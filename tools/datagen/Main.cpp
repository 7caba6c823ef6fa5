// horomeki_datagen SOURCE_DIR OUT_DIR
// Copies the hand-written data sources (text files from UTF-8 to the program's code page CP932),
// then runs every registered generator step into OUT_DIR.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

#include "DataGen.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace DataGen {

std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

int Register(const char* name, StepFunc run) {
    Steps().push_back({name, run});
    return 0;
}

void WriteOut(const fs::path& outDir, const std::string& relative, const std::string& bytes) {
    std::string rel = relative;
    for (char& c : rel)
        if (c == '\\') c = '/';
    fs::path p = outDir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace DataGen

namespace {

// Scripts and field files are kept as UTF-8 in the repository and used as CP932 by the program.
bool IsTextSource(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".txt";
}

void CopySources(const fs::path& src, const fs::path& out) {
    if (!fs::exists(src)) return;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        fs::path rel = fs::relative(entry.path(), src);
        if (entry.is_directory()) {
            fs::create_directories(out / rel);
            continue;
        }
        if (rel.filename() == ".keep") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (IsTextSource(rel)) bytes = Platform::WideToCp932(Platform::Utf8ToWide(bytes));
        DataGen::WriteOut(out, rel.string(), bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        fs::path out = argv[2];
        fs::create_directories(out);
        CopySources(argv[1], out);
        for (const auto& step : DataGen::Steps()) step.run(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "horomeki_datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
