#pragma once
// One animated element: a draw state and its five lists of per-frame effects.
#include <vector>

#include "vok/gene/GeneAnimePluginColor.h"
#include "vok/gene/GeneAnimePluginImage.h"
#include "vok/gene/GeneAnimePluginMove.h"
#include "vok/gene/GeneAnimePluginRot.h"
#include "vok/gene/GeneAnimePluginScale.h"
#include "vok/gene/GeneBase.h"
#include "vok/gene/GeneDrawInfo.h"

namespace Vok {

class GeneAnimation : public GeneBase {
public:
    // A copy of info with five empty plugin lists, each with room for reserveNum plugins.
    GeneAnimation(const GeneDrawInfo& info, int reserveNum);
    // Copies the draw state and the plugins; each list keeps at least the source's room.
    GeneAnimation(const GeneAnimation& other);
    GeneAnimation& operator=(const GeneAnimation& other);
    ~GeneAnimation() override = default;

    bool QueryA(int) override { return false; }
    bool QueryB(int) override { return false; }
    void Notify() override {}
    void SetText(int, const std::wstring&) override {}
    std::wstring GetText(int) override { return std::wstring(); }

    // Runs one list for one frame: a plugin whose update returns false is removed, and the one
    // behind it still runs in this frame.
    template <class Plugin>
    void UpdatePluginList(std::vector<Plugin>& list) {
        for (size_t i = 0; i < list.size();) {
            if (list[i].Update(m_DrawInfo)) ++i;
            else list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // The five lists in the order the animation runs them: Move, Scale, Rot, Color, Image.
    void UpdatePlugins();

    GeneDrawInfo m_DrawInfo;
    std::vector<GeneAnimePluginMove> m_arrMovePlugin;
    std::vector<GeneAnimePluginScale> m_arrScalePlugin;
    std::vector<GeneAnimePluginRot> m_arrRotPlugin;
    std::vector<GeneAnimePluginColor> m_arrColorPlugin;
    std::vector<GeneAnimePluginImage> m_arrImagePlugin;
};

}  // namespace Vok
