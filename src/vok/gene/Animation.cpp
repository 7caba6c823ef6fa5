/*
 * Keeps a list of genes, each with its own draw settings and plugins, and moves them through two
 * passes a frame. Update ages the genes, drops the expired ones and runs plugins, and Draw turns
 * the resulting settings into quads, batched by texture. The position and plugin calls reach only
 * the genes in the list at that moment.
 */
#include "vok/gene/Animation.h"

#include "vok/graphics/Draw2D.h"
#include "vok/system/TextureManager.h"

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
        // The test comes before the age step: a gene with life 3, starting at age 0, gets three
        // updates and is erased by the fourth. A life of 0 or a keep of 1 prevents removal.
        if (d.keep != 1 && d.life != 0 && d.age >= d.life) {
            it = m_arrGene.erase(it);
            continue;
        }
        ++d.age;
        // The delay holds back only the plugins; Draw does not look at it, so a waiting gene is
        // still drawn.
        if (d.age >= d.delay) it->UpdatePlugins();
        ++it;
    }
}

void Animation::Draw() {
    bool queued = false;  // something was queued since the last Begin
    int32_t texIdx = 0;
    for (auto it = m_arrGene.begin(); it != m_arrGene.end(); ++it) {
        const GeneDrawInfo& d = it->m_DrawInfo;
        // The first gene must open a batch even when its texture index equals the initial 0. Only
        // neighbours in the list share a batch, so list order is kept.
        if (it == m_arrGene.begin() || d.texIdx != texIdx) {
            if (queued) Draw2D::End();
            texIdx = d.texIdx;
            Draw2D::Begin(texIdx >= 0 ? TextureManager::Get().GetTexture(texIdx) : nullptr, 1);
            queued = false;
        }
        Draw2D::SetBlend(d.blend);
        Draw2D::SetPriority(TruncToInt32(d.priority));
        Draw2D::SetCamera(m_pCamera);
        Draw2D::SetColor(d.color);
        const int32_t left = WrapAdd(d.x, d.offsetX);
        const int32_t top = WrapAdd(d.y, d.offsetY);
        if (d.texIdx < 0) {
            Draw2D::FillRectRot(left, top, d.w, d.h, 0, 0, 0.0f, d.color, d.color, d.color, d.color);
        } else {
            // (x, y) is the top-left of a box of the source's size; the drawn quad is centred
            // on that box and turned about its centre. Halves round toward negative infinity.
            const int32_t cx = left + (d.srcW >> 1);
            const int32_t cy = top + (d.srcH >> 1);
            // With left 100, srcW 32 and w 64, cx is 116 and the quad starts at 84, so scaling
            // grows it evenly to both sides.
            Draw2D::BltRectFlipRotScale(cx - (d.w >> 1), cy - (d.h >> 1), d.w, d.h, d.srcX, d.srcY, d.srcW, d.srcH, cx,
                                        cy, d.rot);
        }
        queued = true;
    }
    if (queued) Draw2D::End();
    Draw2D::SetCamera(nullptr);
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
    // The reference points into the list, so it must not be held across an Update that may erase
    // genes.
    return m_arrGene.front().m_DrawInfo;
}

}  // namespace Vok
