#pragma once
// The numbered texture slots: the one owner of the program's image textures. Each slot is filled
// from an image file and remembers its path, so every slot can be loaded again from its file.
#include <string>

#include "platform/Device.h"
#include "vok/utile/_Template.h"

namespace Vok {

constexpr int MAX_TEXTURE_NUM = 1024;

struct TEX_DATA {
    int width = 0;  // level-0 size of the texture (padded to powers of two), 0 while empty
    int height = 0;
    Platform::Texture* texture = nullptr;  // owned, null while empty
    std::wstring path;                     // as given, relative to the working directory
};

class TextureManager {
public:
    // The single instance for a device, with 1024 empty slots; nothing when it exists.
    static void Create(Platform::Device* pDevice);
    // The instance; the fatal report without one.
    static TextureManager& Get();
    // The teardown's step: deletes the instance (every texture released).
    static void Destroy();

    ~TextureManager();

    // Loads an image file into a slot, replacing what it held; a file that cannot be loaded ends
    // the program (its path into log.txt, then the fatal report).
    void AddTexture(const std::wstring& path, int texIdx);
    // A texture from an image file, owned by the caller; the image unscaled at the top left of a
    // texture padded to powers of two, opaque magenta made transparent black.
    bool LoadTexture(const std::wstring& path, Platform::Texture*& texture);
    void ReloadAll();
    void ReleaseAll();
    void Release(int texIdx);
    const std::wstring& GetFilePath(int texIdx);
    // The slot's texture (null for an empty slot); a number outside 0 to 1023 is a fatal report.
    Platform::Texture* GetTexture(int texIdx);
    // The slot's recorded size.
    int GetWidth(int texIdx);
    int GetHeight(int texIdx);

private:
    explicit TextureManager(Platform::Device* pDevice);

    Platform::Device* m_pDevice;
    Array<TEX_DATA> m_arrTexData;
};

}  // namespace Vok
