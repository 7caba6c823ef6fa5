/*
 * Builds small folder trees in a temporary working directory and checks what ImageFileList
 * collects from them. Search takes no arguments: it walks "stamp" with its own depth limit and
 * extension list, while SearchFolder takes a root and uses whatever settings the object holds.
 * Both add to the same file and folder arrays, with counts and a byte total beside them, until
 * Clear empties the results. The paths are relative, so the working directory has to be set up
 * before a search runs.
 */
#include "vok/graphics/ImageFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using TestSupport::WriteFile;

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// content.
std::vector<std::wstring> Paths(const std::vector<ImageFileList::Entry>& entries) {
    std::vector<std::wstring> out;
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

}  // namespace

// Exact-case extensions, files directly in "stamp" only, folders recorded but not walked into.
TEST(ImageFileList, ListsTheImagesDirectlyInStampWithTheirExactExtension) {
    TestSupport::ScopedWorkDir dir;
    for (const char* f :
         {"stamp/a.png", "stamp/b.PNG", "stamp/c.Png", "stamp/d.txt", "stamp/sub/e.png", "stamp/.png", "stamp/f.gif",
          "stamp/g.JPG", "stamp/h.tga", "stamp/i.dds", "stamp/j.bmp", "stamp/k.png.bak", "stamp/noext", "other/x.png"})
        WriteFile(dir.Path() / f, "12345");
    ImageFileList list;
    list.Search();
    // "c.Png" is left out because mixed case matches no listed extension, and "k.png.bak" because
    // only the last extension counts. ".png" is taken although nothing comes before its dot.
    const std::vector<std::wstring> expected = {L"stamp/.png",  L"stamp/a.png", L"stamp/b.PNG", L"stamp/f.gif",
                                                L"stamp/g.JPG", L"stamp/h.tga", L"stamp/i.dds", L"stamp/j.bmp"};
    EXPECT_EQ(Paths(list.m_arrFile), expected);
    EXPECT_EQ(list.m_FileNum, 8);
    // Eight files of five bytes each; files that were left out do not count.
    EXPECT_EQ(list.m_TotalSize, 40u);
    ASSERT_EQ(list.m_FolderNum, 1);
    // A folder's path and relative path end in a slash, but its name does not.
    EXPECT_EQ(list.m_arrFolder[0].path, L"stamp/sub/");
    EXPECT_EQ(list.m_arrFolder[0].relativePath, L"sub/");
    EXPECT_EQ(list.m_arrFolder[0].name, L"sub");
    EXPECT_EQ(list.m_arrFolder[0].size, 0u);
    EXPECT_EQ(list.m_arrFile[1].relativePath, L"a.png");
    EXPECT_EQ(list.m_arrFile[1].name, L"a.png");
    EXPECT_EQ(list.m_arrFile[1].size, 5u);
    EXPECT_EQ(list.GetFile(2), L"stamp/b.PNG");
    EXPECT_EQ(list.m_DepthLimit, 1);
    EXPECT_EQ(list.m_arrExtension.size(), 12u);
    // 8 equals the file count, so it is the first index out of range.
    EXPECT_FATAL(list.GetFile(8), "i>=0 && i<m_FileNum");
}

// The order is by name without regard to case, the same whatever order the files were made in.
TEST(ImageFileList, OrderIsStableAndIgnoresCase) {
    TestSupport::ScopedWorkDir dir;
    for (const char* f : {"stamp/Zeta.png", "stamp/alpha.PNG", "stamp/Beta.png", "stamp/010_x.png",
                          "stamp/000_none.png", "stamp/beta.png"})
        WriteFile(dir.Path() / f, "");
    ImageFileList list;
    list.Search();
    // "Beta.png" and "beta.png" are equal without regard to case, so a further rule must order
    // them, here capital first. Both can exist only on a file system that tells case apart.
    const std::vector<std::wstring> expected = {L"stamp/000_none.png", L"stamp/010_x.png", L"stamp/alpha.PNG",
                                                L"stamp/Beta.png",     L"stamp/beta.png",  L"stamp/Zeta.png"};
    EXPECT_EQ(Paths(list.m_arrFile), expected);
}

TEST(ImageFileList, MissingFolderSecondSearchAndClear) {
    TestSupport::ScopedWorkDir dir;
    {
        ImageFileList list;
        // "stamp" does not exist yet; the search simply finds nothing.
        list.Search();
        EXPECT_EQ(list.m_FileNum, 0);
        EXPECT_TRUE(list.m_arrFile.empty());
    }
    WriteFile(dir.Path() / "stamp/a.png", "1");
    WriteFile(dir.Path() / "stamp/b.bmp", "1");
    ImageFileList list;
    list.Search();
    list.Search();  // appends the same files again
    // Each search sorts only its own results, so the two runs stay one after the other instead of
    // merging.
    EXPECT_EQ(Paths(list.m_arrFile),
              (std::vector<std::wstring>{L"stamp/a.png", L"stamp/b.bmp", L"stamp/a.png", L"stamp/b.bmp"}));
    EXPECT_EQ(list.m_FileNum, 4);
    list.Clear();
    EXPECT_EQ(list.m_FileNum, 0);
    EXPECT_EQ(list.m_FolderNum, 0);
    EXPECT_EQ(list.m_TotalSize, 0u);
    EXPECT_TRUE(list.m_arrFile.empty());
    EXPECT_EQ(list.m_DepthLimit, 1);  // kept
    // Still 12 after two searches, so a repeated Search does not add its extensions twice, and
    // Clear leaves them in place.
    EXPECT_EQ(list.m_arrExtension.size(), 12u);
}

// The walk by hand: no limit reaches the deeper folders; a root with a "." names one file; an
// empty extension list takes every file.
TEST(ImageFileList, SearchFolderDepthsAndSingleFile) {
    TestSupport::ScopedWorkDir dir;
    for (const char* f : {"pics/a.png", "pics/s1/b.png", "pics/s1/s2/c.png", "pics/n.txt"})
        WriteFile(dir.Path() / f, "");
    ImageFileList all;
    all.SearchFolder(L"pics", L"", 0);  // depth limit -1, no extensions
    EXPECT_EQ(Paths(all.m_arrFile),
              (std::vector<std::wstring>{L"pics/a.png", L"pics/n.txt", L"pics/s1/b.png", L"pics/s1/s2/c.png"}));
    EXPECT_EQ(Paths(all.m_arrFolder), (std::vector<std::wstring>{L"pics/s1/", L"pics/s1/s2/"}));
    // The relative path starts below the root "pics", not below the folder that holds the file.
    EXPECT_EQ(all.m_arrFile[3].relativePath, L"s1/s2/c.png");

    ImageFileList two;
    // "pics" is the first level and "s1" the second, which gives a.png, n.txt and b.png. A fresh
    // list is used because results add up.
    two.m_DepthLimit = 2;
    two.SearchFolder(L"pics", L"", 0);
    EXPECT_EQ(two.m_FileNum, 3);  // s2 is recorded, not walked into
    EXPECT_EQ(two.m_FolderNum, 2);

    ImageFileList one;
    one.SearchFolder(L"pics/a.png", L"", 0);
    ASSERT_EQ(one.m_FileNum, 1);
    EXPECT_EQ(one.m_arrFile[0].path, L"pics/a.png");
    EXPECT_EQ(one.m_arrFile[0].name, L"a.png");

    ImageFileList none;
    // A single file that does not exist adds no entry and raises no error.
    none.SearchFolder(L"pics/zz.png", L"", 0);
    EXPECT_EQ(none.m_FileNum, 0);
}
