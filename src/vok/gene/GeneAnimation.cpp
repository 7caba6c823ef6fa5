/*
 * Builds, copies and steps one animated element, whose draw state is shared by its five plugin
 * lists. Both copy paths go through CopyList, and UpdatePlugins runs the lists one after another,
 * so a later list sees what an earlier one changed in the same frame.
 */
#include "vok/gene/GeneAnimation.h"

namespace Vok {
namespace {

template <class Plugin>
void CopyList(std::vector<Plugin>& to, const std::vector<Plugin>& from) {
    to.clear();
    // Copying a std::vector need not carry over spare capacity, so the room is reserved
    // explicitly.
    to.reserve(from.capacity());
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

GeneAnimation::GeneAnimation(const GeneDrawInfo& info, int reserveNum) : m_DrawInfo(info) {
    const size_t n = reserveNum > 0 ? static_cast<size_t>(reserveNum) : 0;
    m_arrMovePlugin.reserve(n);
    m_arrScalePlugin.reserve(n);
    m_arrRotPlugin.reserve(n);
    m_arrColorPlugin.reserve(n);
    m_arrImagePlugin.reserve(n);
}

// GeneBase() leaves the element's own m_arrRecord empty; the records inside the draw state are
// copied with it.
GeneAnimation::GeneAnimation(const GeneAnimation& other) : GeneBase(), m_DrawInfo(other.m_DrawInfo) {
    CopyList(m_arrMovePlugin, other.m_arrMovePlugin);
    CopyList(m_arrScalePlugin, other.m_arrScalePlugin);
    CopyList(m_arrRotPlugin, other.m_arrRotPlugin);
    CopyList(m_arrColorPlugin, other.m_arrColorPlugin);
    CopyList(m_arrImagePlugin, other.m_arrImagePlugin);
}

GeneAnimation& GeneAnimation::operator=(const GeneAnimation& other) {
    // CopyList clears its target first, so self-assignment would otherwise lose every plugin.
    if (this == &other) return *this;
    m_DrawInfo = other.m_DrawInfo;
    CopyList(m_arrMovePlugin, other.m_arrMovePlugin);
    CopyList(m_arrScalePlugin, other.m_arrScalePlugin);
    CopyList(m_arrRotPlugin, other.m_arrRotPlugin);
    CopyList(m_arrColorPlugin, other.m_arrColorPlugin);
    CopyList(m_arrImagePlugin, other.m_arrImagePlugin);
    return *this;
}

void GeneAnimation::UpdatePlugins() {
    UpdatePluginList(m_arrMovePlugin);
    UpdatePluginList(m_arrScalePlugin);
    UpdatePluginList(m_arrRotPlugin);
    UpdatePluginList(m_arrColorPlugin);
    UpdatePluginList(m_arrImagePlugin);
}

}  // namespace Vok
