/*
 * Turns the recorded vertex elements into one GL vertex array object and keeps its name for later
 * draws. The object holds only formats and slot numbers, no vertex buffers.
 */
#include "platform/gpu/QVGpuInputLayout.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFormat.h"

QVGpuInputLayout::~QVGpuInputLayout()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_VERTEX_ARRAY, mVertexArray);
}

uint32_t QVGpuInputLayout::GetGLVertexArray()
{
    if (mVertexArray != 0)
        return mVertexArray;
    glCreateVertexArrays(1, &mVertexArray);
    for (const Element& element : mElements)
    {
        const QVGpuFormatInfo* info = QVGpuFindFormat(element.mFormat);
        const GLuint location = static_cast<GLuint>(element.mLocation);
        glEnableVertexArrayAttrib(mVertexArray, location);
        glVertexArrayAttribFormat(mVertexArray, location, info->vertexComponents, info->vertexType,
                                  info->vertexNormalized ? GL_TRUE : GL_FALSE, element.mOffset);
        glVertexArrayAttribBinding(mVertexArray, location, element.mSlot);
        // The divisor belongs to the slot's binding, not to the attribute, so elements that share
        // a slot also share its step rate. Per-vertex slots keep GL's default of 0.
        if (element.mPerInstance)
            glVertexArrayBindingDivisor(mVertexArray, element.mSlot, element.mStepRate);
    }
    return mVertexArray;
}
