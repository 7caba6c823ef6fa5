#include "vok/gene/Animation.h"

namespace Vok {
namespace {

// Room for 16 plugins before the first appends, so repeated appends do not reallocate each time.
template <class Plugin>
void Append(std::vector<Plugin>& list, const Plugin& plugin) {
    if (list.capacity() < 2) list.reserve(16);
    list.push_back(plugin);
}

}  // namespace

Animation::Animation(const GeneAnimation& gene) { m_arrGene.push_back(gene); }

void Animation::Update() {
    for (auto it = m_arrGene.begin(); it != m_arrGene.end();) {
        GeneDrawInfo& d = it->m_DrawInfo;
        if (d.keep != 1 && d.life != 0 && d.age >= d.life) {
            it = m_arrGene.erase(it);
            continue;
        }
        ++d.age;
        if (d.age >= d.delay) it->UpdatePlugins();
        ++it;
    }
}

void Animation::SetPos(Point pos) {
    for (auto& gene : m_arrGene) {
        gene.m_DrawInfo.x = pos.x;
        gene.m_DrawInfo.y = pos.y;
    }
}

void Animation::AddMove(int32_t type, float speedX, float speedY, float accelX, float accelY, int32_t life) {
    const GeneAnimePluginMove plugin(type, speedX, speedY, accelX, accelY, life);
    for (auto& gene : m_arrGene) Append(gene.m_arrMovePlugin, plugin);
}

void Animation::AddImage(int32_t type, float pos, float speed, int32_t limit, int32_t mode) {
    const GeneAnimePluginImage plugin(type, pos, speed, limit, mode);
    for (auto& gene : m_arrGene) Append(gene.m_arrImagePlugin, plugin);
}

const GeneDrawInfo& Animation::GetDrawInfo() const {
    static const GeneDrawInfo defaultInfo;
    if (m_arrGene.empty()) return defaultInfo;
    return m_arrGene.front().m_DrawInfo;
}

}  // namespace Vok
