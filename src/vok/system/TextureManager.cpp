/*
 * Loads image files into numbered slots and hands out their textures, paths and sizes by number.
 * Create has to run before Get, and Destroy releases what the slots still hold through the
 * destructor. AddTexture fills a slot through LoadTexture, and ReloadAll sends the remembered
 * paths through AddTexture again. Release clears the texture pointer but keeps path and size, so a
 * released slot can still be reloaded.
 */
#include "vok/system/TextureManager.h"

#include <utility>

#include "platform/ImageRead.h"
#include "platform/Path.h"
#include "vok/system/AssertReport.h"

namespace Vok {

namespace {
TextureManager* g_pInstance = nullptr;
constexpr uint32_t COLOR_KEY = 0xFFFF00FF;
}  // namespace

void TextureManager::Create(Platform::Device* pDevice) {
    if (g_pInstance) return;
    g_pInstance = new TextureManager(pDevice);
}

TextureManager& TextureManager::Get() {
    VOK_ASSERT(g_pInstance);
    return *g_pInstance;
}

void TextureManager::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

TextureManager::TextureManager(Platform::Device* pDevice) : m_pDevice(pDevice), m_arrTexData(MAX_TEXTURE_NUM) {}

TextureManager::~TextureManager() { ReleaseAll(); }

void TextureManager::AddTexture(const std::wstring& path, int texIdx) {
    if (texIdx < 0 || texIdx >= MAX_TEXTURE_NUM) VOK_FAIL();
    TEX_DATA& slot = m_arrTexData[texIdx];
    // LoadTexture overwrites the pointer without looking at it, so the old texture has to go first
    // or it would leak.
    if (slot.texture) Release(texIdx);
    if (LoadTexture(path, slot.texture)) {
        slot.path = path;
        slot.width = slot.texture->GetWidth();
        slot.height = slot.texture->GetHeight();
    }
}

bool TextureManager::LoadTexture(const std::wstring& path, Platform::Texture*& texture) {
    // The Windows loader took at most 259 characters of the path: longer paths never load.
    Platform::DecodedImage image;
    // A null device counts as a failed load, and the file is not read then.
    bool ok = m_pDevice != nullptr && path.size() < 260 && Platform::ReadImageFile(Platform::NativePath(path), image);
    if (ok) {
        // Padding comes before the texture is made, so slots record the padded size: a 100 x 60
        // image becomes 128 x 64.
        Platform::KeyAndPadToPowerOfTwo(image, COLOR_KEY);
        texture = new Platform::Texture(image.width, image.height, std::move(image.pixels));
        return true;
    }
    AppendLog(path);
    VOK_FAIL();
}

void TextureManager::ReloadAll() {
    for (int i = 0; i < MAX_TEXTURE_NUM; ++i) {
        // An empty path marks a slot that no load has filled; released slots still have theirs and
        // are loaded again.
        if (m_arrTexData[i].path.empty()) continue;
        const std::wstring path = m_arrTexData[i].path;
        AddTexture(path, i);
    }
}

void TextureManager::ReleaseAll() {
    for (int i = 0; i < MAX_TEXTURE_NUM; ++i)
        if (m_arrTexData[i].texture) Release(i);
}

void TextureManager::Release(int texIdx) {
    VOK_ASSERT(texIdx>=0 && texIdx<MAX_TEXTURE_NUM);
    TEX_DATA& slot = m_arrTexData[texIdx];
    if (slot.texture) {
        slot.texture->Release();
        slot.texture = nullptr;
    }
}

const std::wstring& TextureManager::GetFilePath(int texIdx) {
    VOK_ASSERT(texIdx>=0 && texIdx<MAX_TEXTURE_NUM);
    return m_arrTexData[texIdx].path;
}

Platform::Texture* TextureManager::GetTexture(int texIdx) {
    VOK_ASSERT(texIdx>=0 && texIdx<MAX_TEXTURE_NUM);
    return m_arrTexData[texIdx].texture;
}

int TextureManager::GetWidth(int texIdx) {
    VOK_ASSERT(texIdx>=0 && texIdx<MAX_TEXTURE_NUM);
    return m_arrTexData[texIdx].width;
}

int TextureManager::GetHeight(int texIdx) {
    VOK_ASSERT(texIdx>=0 && texIdx<MAX_TEXTURE_NUM);
    return m_arrTexData[texIdx].height;
}

}  // namespace Vok
