// Writing and reading a field file through the text-tree format: a field of 100,000 hit cells and
// 10,000 stamps, and the same at a tenth and a third of that size, to show how time grows. The
// tree's building and the loading of the field from the tree read are timed apart from the
// writing and the reading of the text.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Framework.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace {

using Vok::HashStructure;

// A stamp with the keys of a field file's stamp node.
struct Stamp {
    int x = 0, y = 0;
    // Each slot pairs by index with the same slot of VALUE_KEYS, so values[5] is stored under
    // "imageIndex". Reordering one array without the other would silently swap fields.
    unsigned int values[6] = {0, 0, 0x10000000u, 0, 0xFFFFFFFFu, 0};
    int parts[4] = {0, 0, 32, 32};
    static constexpr const wchar_t* VALUE_KEYS[6] = {L"priority", L"colorIndex", L"scale",
                                                     L"rot",      L"color",      L"imageIndex"};
    static constexpr const wchar_t* PART_KEYS[4] = {L"x", L"y", L"w", L"h"};

    // The dst and parts nodes are filled before they are inserted, because insert_or_assign gets a
    // named local and stores a copy; a value set on the local afterwards would not reach the tree.
    void SaveData(HashStructure& node) {
        HashStructure dst(L"dst");
        dst.m_Values[L"x"] = IntToWString(x);
        dst.m_Values[L"y"] = IntToWString(y);
        node.m_Children.insert_or_assign(L"dst", dst);
        for (int i = 0; i < 6; ++i) node.m_Values[VALUE_KEYS[i]] = ToWString(values[i]);
        HashStructure p(L"parts");
        for (int i = 0; i < 4; ++i) p.m_Values[PART_KEYS[i]] = IntToWString(parts[i]);
        node.m_Children.insert_or_assign(L"parts", p);
    }
    // Reads back by the same child names and key arrays that SaveData writes with, so a key
    // changed on one side has to change on the other.
    void LoadData(HashStructure& node) {
        x = StringToInt(node.m_Children[L"dst"].GetValue(L"x"));
        y = StringToInt(node.m_Children[L"dst"].GetValue(L"y"));
        for (int i = 0; i < 6; ++i) values[i] = StringToUInt(node.GetValue(VALUE_KEYS[i]));
        for (int i = 0; i < 4; ++i) parts[i] = StringToInt(node.m_Children[L"parts"].GetValue(PART_KEYS[i]));
    }
};

struct Group {
    int type = 1;
    std::deque<Stamp> stamps;
    void SaveData(HashStructure& node) {
        node.m_Values[L"type"] = IntToWString(type);
        // A constant that LoadData does not read back; it only adds to the tree and the text.
        node.m_Values[L"priority"] = L"80";
        HashStructure::SaveUserDataStlContainer(L"DispData", node, stamps);
    }
    void LoadData(HashStructure& node) {
        type = StringToInt(node.GetValue(L"type"));
        HashStructure::LoadUserDataStlContainer(L"DispData", node, stamps);
    }
};

struct Field {
    std::vector<unsigned short> hits;
    std::deque<std::wstring> images;
    std::vector<Group> groups;
};

// Builds the same field for the same arguments, with no randomness, so repeated samples do equal
// work.
Field MakeField(int cells, int stamps) {
    Field f;
    f.hits.resize(static_cast<size_t>(cells));
    // Gives the repeating pattern 0, 1, 1: cells 0 and 3 are 0, cells 1, 2 and 4 are 1.
    for (int i = 0; i < cells; ++i) f.hits[static_cast<size_t>(i)] = static_cast<unsigned short>(i % 3 == 0 ? 0 : 1);
    for (int i = 0; i < 20; ++i) f.images.push_back(L"stamp\\image" + IntToWString(i) + L".png");
    f.groups.resize(10);
    for (int i = 0; i < stamps; ++i) {
        Stamp s;
        // Positions wrap inside 3200 by 2400: stamp 500 gets x = 3500 % 3200 = 300 and y = 6500 %
        // 2400 = 1700.
        s.x = i * 7 % 3200;
        s.y = i * 13 % 2400;
        // Cycles through the 20 image names made above, so each index has an entry in images.
        s.values[5] = static_cast<unsigned>(i % 20);
        // Deals the stamps out in turn to the ten groups resized above; 10,000 stamps give 1,000
        // in each.
        f.groups[static_cast<size_t>(i % 10)].stamps.push_back(s);
    }
    return f;
}

struct Result {
    double buildMs, writeMs, readMs, loadMs, megabytes;
};

HashStructure BuildTree(const Field& field, int cells) {
    HashStructure root(L"local savedata");
    root.m_Values[L"name"] = L"bench";
    root.m_Values[L"version"] = L"1.0";
    HashStructure size(L"size");
    // Width times the fixed height of 100 gives the cell count back when cells is a multiple of
    // 100: 100,000 cells become 1000 by 100.
    size.m_Values[L"x"] = IntToWString(cells / 100);
    size.m_Values[L"y"] = L"100";
    root.m_Children.insert_or_assign(L"size", size);
    HashStructure::SaveValueStlContainer(L"HitData", root, field.hits);
    HashStructure::SaveValueStlContainer(L"LoadImageData", root, field.images);
    HashStructure::SaveUserDataStlContainer(L"StampGroupData", root, field.groups);
    return root;
}

// One sample: the tree built from the field (its own figure), written (the writer's root
// taken over without a copy), read back (text and parse) and loaded into a field again.
Result Measure(int cells, int stamps) {
    Field field = MakeField(cells, stamps);
    Result r{};
    auto t0 = Bench::Clock::now();
    HashStructure root = BuildTree(field, cells);
    auto t1 = Bench::Clock::now();
    {
        HashStructureText writer;
        writer.m_Root = std::move(root);
        // Replaces the reading above, so moving the tree into the writer counts as building and
        // the write figure starts here.
        t1 = Bench::Clock::now();
        Vok::FileOutput out;
        // Both out and writer are destroyed at the end of this block, before t2 is read, so the
        // write figure includes their destructors.
        writer.Write(writer.m_Root, 0);
    }
    auto t2 = Bench::Clock::now();
    Field back;
    // Declared outside the block because the load step below still needs the parsed tree.
    HashStructureText reader;
    {
        Vok::FileInput in(L"save\\latest.txt", Vok::FILE_MODE_TEXT);
        in.ReadAll(reader.m_Text);
        reader.Parse(reader.m_Root, 0);
    }
    auto t3 = Bench::Clock::now();
    HashStructure::LoadValueStlContainer(L"HitData", reader.m_Root, back.hits);
    HashStructure::LoadValueStlContainer(L"LoadImageData", reader.m_Root, back.images);
    HashStructure::LoadUserDataStlContainer(L"StampGroupData", reader.m_Root, back.groups);
    auto t4 = Bench::Clock::now();
    size_t loaded = 0;
    for (const Group& g : back.groups) loaded += g.stamps.size();
    // Hit cells are compared one by one, stamps only by their total; a difference prints a line
    // and the run goes on.
    if (back.hits != field.hits || loaded != static_cast<size_t>(stamps)) std::printf("  (read back differs!)\n");
    r.megabytes = static_cast<double>(std::filesystem::file_size("save/latest.txt")) / 1e6;
    r.buildMs = Bench::Ms(t1 - t0);
    r.writeMs = Bench::Ms(t2 - t1);
    r.readMs = Bench::Ms(t3 - t2);
    r.loadMs = Bench::Ms(t4 - t3);
    return r;
}

// The median of each figure over several samples.
Result Median(int cells, int stamps, int samples) {
    // Each column gets its own median, so the four times in a row may come from different samples.
    std::vector<double> b, w, r, l;
    Result last{};
    for (int i = 0; i < samples; ++i) {
        last = Measure(cells, stamps);
        b.push_back(last.buildMs);
        w.push_back(last.writeMs);
        r.push_back(last.readMs);
        l.push_back(last.loadMs);
    }
    return {Bench::Median(b), Bench::Median(w), Bench::Median(r), Bench::Median(l), last.megabytes};
}

}  // namespace

int main() {
    Platform::TuneAllocator();  // the allocator setting the program runs with
    Bench::TempDir dir;
    // Must come before the save folder is made, since that folder and the paths in Measure are
    // relative to the current directory.
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directory("save");

    const int sizes[][2] = {{10000, 1000}, {30000, 3000}, {100000, 10000}};
    Result results[3];
    std::printf("%10s %8s %8s %9s %9s %10s %9s %10s %9s\n", "hit cells", "stamps", "MB", "build ms", "write ms",
                "write MB/s", "read ms", "read MB/s", "load ms");
    for (int i = 0; i < 3; ++i) {
        Measure(sizes[i][0], sizes[i][1]);  // warm-up
        results[i] = Median(sizes[i][0], sizes[i][1], 5);
        const Result& r = results[i];
        std::printf("%10d %8d %8.2f %9.1f %9.1f %10.1f %9.1f %10.1f %9.1f\n", sizes[i][0], sizes[i][1], r.megabytes,
                    r.buildMs, r.writeMs, r.megabytes / (r.writeMs / 1000.0), r.readMs,
                    r.megabytes / (r.readMs / 1000.0), r.loadMs);
    }
    std::printf("goal: write and read >= 100 MB/s each (medians of 5)\n");
    // Compares the last size with the first, ten times as many cells and stamps, so strictly
    // linear time would show 10.0x. The goals are only printed; the exit code does not depend on
    // them.
    std::printf("growth from 10x smaller to full size (goal: within 11x): write %.1fx, read %.1fx\n",
                results[2].writeMs / results[0].writeMs, results[2].readMs / results[0].readMs);

    std::filesystem::current_path("/");  // the folder goes with `dir`
    return 0;
}
