#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"

#include <string>
#include <vector>

// The vertex layout of one input slot layout: each element at the location of its semantic
// (QVGpuGetSemanticLocation). On the GL thread it becomes a vertex array object, made at its
// first draw.
class QVGpuInputLayout : public QVGpuObject
{
public:
    struct Element
    {
        std::string mSemantic;
        uint32_t mSemanticIndex = 0;
        uint32_t mFormat = QV_FORMAT_UNKNOWN;
        uint32_t mSlot = 0;
        uint32_t mOffset = 0;
        int32_t mLocation = 0;
        bool mPerInstance = false;
        uint32_t mStepRate = 0;
    };

    explicit QVGpuInputLayout(std::vector<Element> inElements) : mElements(std::move(inElements)) {}
    ~QVGpuInputLayout() override;

    const std::vector<Element>& GetElements() const { return mElements; }
    // GL thread: the vertex array object, made on first use.
    uint32_t GetGLVertexArray();

private:
    std::vector<Element> mElements;
    uint32_t mVertexArray = 0;
};
