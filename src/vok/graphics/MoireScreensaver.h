#pragma once
// The moire effect: one of three meshes, textured with a tiling pattern, drawn twice with
// additive blending, each pass with its own slowly scaling and rotating texture transform and its
// own colour, over a plain background, so that the two patterns make moire fringes. Every few
// seconds the mesh, the texture index and the colour scheme change at random, with fades. It
// renders on the device directly (its own clear, begin and end of the scene).
//
// A host creates it with its settings, selects a device record and restores it after the device
// is made, invalidates it before the device goes, and calls Proc then Draw each frame. The
// program itself creates none: g_pMoireScreensaver stays null unless a host sets it, and the
// teardown of the system services deletes what it holds.
#include <cstdint>
#include <memory>

#include "vok/utile/_Template.h"

namespace Platform {
class Device;
class Device3D;
class Texture;
class VertexBuffer;
}  // namespace Platform

namespace Vok {

struct MoireRect {
    int32_t left, top, right, bottom;
};

// The creator's settings.
struct MoireSettings {
    uint32_t meshInterval = 0;        // seconds between mesh changes
    uint32_t textureInterval = 0;     // seconds between texture changes
    uint32_t schemeInterval = 0;      // seconds between colour-scheme changes
    int32_t colorMode = 0;            // 0 or other: the two families of scheme colours
    float speedFactor = 1.0f;         // how fast the texture transforms run
    int32_t projectionReference = 0;  // not 0: the projection is centred on the render rectangle
    MoireRect screen{0, 0, 0, 0};
    MoireRect render{0, 0, 0, 0};
};

class CMoireScreensaver {
public:
    static constexpr int DEVICE_RECORD_NUM = 10;
    static constexpr int MESH_NUM = 3;
    static constexpr int TEXTURE_NUM = 4;
    static constexpr int SCHEME_NUM = 4;
    // Result codes.
    static constexpr int32_t RESULT_OK = 0;
    static constexpr int32_t RESULT_FAIL = static_cast<int32_t>(0x80004005u);

    struct Color {
        float r, g, b, a;
    };
    // The device objects of one device record, owned.
    struct DeviceRecord {
        Platform::VertexBuffer* pMesh[MESH_NUM] = {nullptr, nullptr, nullptr};
        Platform::Texture* pTexture[TEXTURE_NUM] = {nullptr, nullptr, nullptr, nullptr};
    };
    // One switching index (mesh, texture or colour scheme).
    struct Switch {
        uint32_t interval = 0;
        int index = 0;
        int previous = -1;        // -1: none
        float nextChange = 0.0f;  // 0: not armed
        float fadeStart = 0.0f;   // 0: no fade running
    };

    CMoireScreensaver(Platform::Device* pDevice, const MoireSettings& settings);
    virtual ~CMoireScreensaver();
    CMoireScreensaver(const CMoireScreensaver&) = delete;
    CMoireScreensaver& operator=(const CMoireScreensaver&) = delete;

    // The record (0 to 9) becomes the current one; returns it.
    virtual int SelectDevice(int record);
    // Builds the view and the device objects of the current record; RESULT_OK, or RESULT_FAIL
    // when a vertex buffer cannot be made. Nothing happens without a device.
    virtual int32_t RestoreDevice();
    // Releases the device objects of the current record.
    virtual int32_t InvalidateDevice();
    virtual int32_t Draw();
    virtual int32_t Proc();

    // The device a host hands over after making a new one (not owned).
    void SetDevice(Platform::Device* pDevice);

    // What the drawing reads, for a host's checks.
    int GetCurrentRecord() const { return m_CurrentRecord; }
    const DeviceRecord& GetRecord(int record) const { return m_aRecord[record]; }
    int GetVertexNum(int mesh) const { return m_aVertexNum[mesh]; }
    const Switch& GetMeshSwitch() const { return m_Mesh; }
    const Switch& GetTextureSwitch() const { return m_Texture; }
    const Switch& GetSchemeSwitch() const { return m_Scheme; }
    const Color& GetColor1() const { return m_Color1; }
    const Color& GetColor2() const { return m_Color2; }
    const Color& GetBackColor() const { return m_BackColor; }
    float GetTime() const { return m_Time; }

    // Steps of Proc with the current time given, for Proc and for checks.
    void Advance(float now);
    // The scheme's three colours at the time t.
    void SchemeColors(int scheme, float t, Color* c1, Color* c2, Color* back) const;
    // A new value for index among n values, never the value it had.
    static void RandomChange(int& index, int n);

private:
    void ReleaseRecord(DeviceRecord& record);
    void StepFade(Switch& s, int choices, float now);
    void ScaleColors(float k);

    Platform::Device* m_pDevice;
    Array<DeviceRecord> m_aRecord;
    int m_CurrentRecord = 0;
    int m_aVertexNum[MESH_NUM] = {0, 0, 0};
    Switch m_Mesh;
    Switch m_Texture;
    Switch m_Scheme;
    int32_t m_ColorMode;
    float m_Scale1 = 1.0f, m_Scale2 = 1.0f, m_Angle1 = 0.0f, m_Angle2 = 0.0f;
    Color m_Color1{0, 0, 0, 1};
    Color m_Color2{0, 0, 0, 1};
    Color m_BackColor{0, 0, 0, 1};
    float m_SpeedFactor;
    float m_Time = 0.0f;
    int32_t m_ProjectionReference;
    MoireRect m_ScreenRect;
    MoireRect m_RenderRect;
    // The device's 3-D path, made for the device on restore.
    std::unique_ptr<Platform::Device3D> m_p3D;
};

extern CMoireScreensaver* g_pMoireScreensaver;

}  // namespace Vok
