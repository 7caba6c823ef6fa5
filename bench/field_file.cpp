// Saving and loading field files through the field's own loaders: a 200 x 150 field with 1,000,
// 10,000 and 100,000 stamps (about 0.3, 3 and 30 MB), each way in MB/s, and how the time grows
// with the size. Goal: at least 100 MB/s each way, and 10x the size within 11x the time.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Framework.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/game/Field.h"
#include "vok/utile/HashStructure.h"

namespace {

using Vok::DispData;
using Vok::Field;
using Vok::FieldData;
using Vok::HashStructure;
using Vok::StampGroup;

constexpr double GOAL_MB_PER_S = 100.0;
// Allowed time growth for a tenfold size. The real steps are not exactly tenfold, so main scales
// it by the measured size ratio.
constexpr double GOAL_GROWTH = 11.0;
constexpr int SAMPLES = 3;

// Builds the field by arithmetic on the indices alone, with no random source, so equal counts give
// equal fields and runs can be compared.
FieldData MakeField(int stamps) {
    FieldData data;
    data.name = L"bench";
    data.width = 200;
    data.height = 150;
    data.hitData.resize(200 * 150);
    for (size_t i = 0; i < data.hitData.size(); ++i) data.hitData[i] = static_cast<uint16_t>(i % 7 == 0 ? 0 : 1);
    for (int i = 0; i < 40; ++i) data.imageList.push_back(L"stamp/image" + std::to_wstring(i) + L".png");
    data.dispList.resize(30);
    for (size_t g = 0; g < data.dispList.size(); ++g) {
        data.dispList[g].type = static_cast<int32_t>(g % 3);
        data.dispList[g].priority = static_cast<uint16_t>(g * 32);
    }
    for (int i = 0; i < stamps; ++i) {
        DispData s;
        s.dst = {i * 7 % 6400, i * 13 % 4800};
        // The factor runs from 16 to 95 sixty-fourths, so scales go from a quarter to about 1.48
        // of FIXED_ONE. Dividing first keeps the intermediate product small.
        s.scale = DispData::FIXED_ONE / 64 * static_cast<uint32_t>(16 + i % 80);
        // The unsigned product wraps at 32 bits, which scatters neighbouring stamps: i = 0 gives
        // 0, i = 1 gives 967806048.
        s.rot = static_cast<uint32_t>(i) * 2654435761u % 1686629713u;  // below 2 pi in 4.28
        s.colorIndex = static_cast<uint32_t>(i % 240);
        // At the largest index, 239, the product is 15848329, still below 0x1000000, so it never
        // carries into the alpha byte.
        s.color = 0xFF000000u | (s.colorIndex * 0x010307u);
        s.imageIndex = static_cast<uint32_t>(i % 40);
        s.parts = {0, 0, 32 + i % 3 * 32, 32 + i % 4 * 32};
        // Deals the stamps out in turn over the 30 groups: stamp 31 goes to group 1, and 1,000
        // stamps leave 34 in the first ten groups and 33 in the others.
        data.dispList[static_cast<size_t>(i) % data.dispList.size()].stamps.push_back(s);
    }
    return data;
}

using Bench::Clock;
using Bench::Median;
using Bench::SecondsSince;

// The editor's save: the root, the field's data, the tree written as save\latest.txt. Also
// times the field's own part, SaveData building the tree.
double Save(const FieldData& data, double* fieldPart) {
    // The clock spans the whole inner block, so destroying the tree and the writer counts as part
    // of the save.
    const auto t0 = Clock::now();
    {
        HashStructure root(L"local savedata");
        root.m_Values[L"version"] = L"1.0";
        const auto f0 = Clock::now();
        Field::SaveData(data, root);
        *fieldPart = SecondsSince(f0);
        Vok::FileOutput out;
        HashStructureText writer;
        writer.Write(root, 0);
    }
    return SecondsSince(t0);
}

// Needs an earlier Save in the same working folder. Success is not checked here; Measure finds out
// by comparing the fields.
double Load(Field& field) {
    const auto t0 = Clock::now();
    field.Load(L"save\\latest.txt");
    return SecondsSince(t0);
}

// The field's own part of a load: LoadData over a tree already read.
double LoadDataOnly(Field& field) {
    // Reading and parsing come before the clock starts, which leaves only the conversion from tree
    // to field in the figure.
    Vok::FileInput in(L"save\\latest.txt", Vok::FILE_MODE_TEXT);
    HashStructureText reader;
    in.ReadAll(reader.m_Text);
    reader.Parse(reader.m_Root, 0);
    const auto t0 = Clock::now();
    Field::LoadData(field.m_FieldData, reader.m_Root);
    return SecondsSince(t0);
}

// Times are medians in seconds; a megabyte is 1,000,000 bytes.
struct Result {
    double megabytes, saveS, loadS, saveFieldS, loadFieldS;
};

Result Measure(int stamps) {
    const FieldData data = MakeField(stamps);
    std::vector<double> saves, loads, saveParts, loadParts;
    bool same = true;
    for (int i = 0; i < SAMPLES; ++i) {
        double part = 0;
        saves.push_back(Save(data, &part));
        saveParts.push_back(part);
        // A new Field for each pass, so data left from an earlier load cannot make the comparison
        // succeed.
        Field field;
        loads.push_back(Load(field));
        same = same && field.m_FieldData == data;
        Field again;
        loadParts.push_back(LoadDataOnly(again));
    }
    // A mismatch only prints a warning; the figures are still returned and the exit code stays 0.
    if (!same) std::printf("  (the field read back differs from the one saved!)\n");
    return {static_cast<double>(std::filesystem::file_size("save/latest.txt")) / 1e6, Median(saves), Median(loads),
            Median(saveParts), Median(loadParts)};
}

}  // namespace

int main() {
    Platform::TuneAllocator();  // the allocator setting the program runs with
    const Bench::TempDir dir;
    // The save and load paths are relative, so this must precede the first Measure.
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directory("save");

    const int stamps[] = {1000, 10000, 100000};
    Result r[3];
    std::printf("field files of a 200 x 150 field, median of %d runs; goal >= %.0f MB/s each way\n", SAMPLES,
                GOAL_MB_PER_S);
    std::printf(
        "(of which field: the time in Field::SaveData / Field::LoadData, the rest is the text tree and files)\n");
    std::printf("%8s %8s %10s %10s %10s %10s %10s %10s\n", "stamps", "MB", "save ms", "of which", "save MB/s",
                "load ms", "of which", "load MB/s");
    for (int i = 0; i < 3; ++i) {
        r[i] = Measure(stamps[i]);
        std::printf("%8d %8.2f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", stamps[i], r[i].megabytes,
                    r[i].saveS * 1e3, r[i].saveFieldS * 1e3, r[i].megabytes / r[i].saveS, r[i].loadS * 1e3,
                    r[i].loadFieldS * 1e3, r[i].megabytes / r[i].loadS);
    }
    for (int i = 1; i < 3; ++i) {
        // The limit follows the real ratio: a file 9 times as large may take 9 * 11 / 10 = 9.9
        // times as long.
        const double size = r[i].megabytes / r[i - 1].megabytes;
        std::printf("growth %d -> %d stamps: size %.1fx, save time %.1fx, load time %.1fx (goal within %.1fx)\n",
                    stamps[i - 1], stamps[i], size, r[i].saveS / r[i - 1].saveS, r[i].loadS / r[i - 1].loadS,
                    size * GOAL_GROWTH / 10.0);
    }

    // Leaves the temporary folder before dir is destroyed at the return.
    std::filesystem::current_path("/");
    return 0;
}
