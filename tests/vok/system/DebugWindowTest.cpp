/*
 * Checks the debug text output in two parts: the window's list, which holds a fixed number of
 * recent lines, and the printer, which draws flushed lines onto the screen. The printer test draws
 * into a real GL context and reads the pixels back.
 */
#include <gtest/gtest.h>

#include "platform/TextFont.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/system/DebugWindow.h"

using Vok::DebugWindow;

TEST(DebugWindow, KeepsTheLastTenLines) {
    DebugWindow::Create();
    DebugWindow& w = DebugWindow::Get();
    ASSERT_EQ(w.GetList().size(), 10u);
    w.AddList(L"line 1\n");
    EXPECT_EQ(w.GetList().front(), L"");
    EXPECT_EQ(w.GetList().back(), L"line 1\n");
    for (int i = 2; i <= 12; ++i) w.AddList(L"line " + std::to_wstring(i) + L"\n");
    ASSERT_EQ(w.GetList().size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.GetList()[i], L"line " + std::to_wstring(i + 3) + L"\n");
    DebugWindow::Destroy();
    EXPECT_FATAL(DebugWindow::Get(), "Func=Vok::DebugWindow::Get\nmes=g_pInstance");
}

TEST(DebugPrinter, FlushedLinesStandTwentyPixelsApart) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    auto font = Platform::TextFont::Create(&gl.Device(), L"id-懐欧体P", 16);
    ASSERT_TRUE(font);
    gl.Device().Clear(0xFF000000);
    gl.Device().BeginScene();
    DebugPrinter p(font.get());
    p << L"first " << 12;
    p.Flush();
    p.Flush();  // an empty line still advances
    p << "x=" << 3.5;
    p.Flush();
    gl.Device().EndScene();
    EXPECT_EQ(p.GetLine(), 3);
    const auto px = gl.ReadPixels();
    // Counts lit pixels, not rows, between y0 and y1 and reports the leftmost lit column. With
    // nothing lit, minX stays at 1 << 30.
    auto litRows = [&](int y0, int y1, int* minX) {
        int n = 0;
        *minX = 1 << 30;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 640; ++x)
                if ((px[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) != 0) {
                    ++n;
                    *minX = std::min(*minX, x);
                }
        return n;
    };
    int minX = 0;
    EXPECT_GT(litRows(0, 20, &minX), 10);
    EXPECT_GE(minX, 2);
    // The empty second line owns this band.
    EXPECT_EQ(litRows(20, 40, &minX), 0);
    EXPECT_GT(litRows(40, 60, &minX), 10);
    EXPECT_EQ(litRows(60, 480, &minX), 0);
}
