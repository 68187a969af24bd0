#pragma once

// Checks translated GLSL the way a GL driver would before drawing: both stages compile as
// GLSL 4.50 core and link into one program (matching varyings, uniform blocks that agree
// across stages). Runs glslang's GLSL front end, so it needs no GL context.

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <string>

inline bool QVLinkGlsl(const std::string& inVertex, const std::string& inPixel, std::string& outLog)
{
    glslang::InitializeProcess();
    glslang::TShader vertex(EShLangVertex);
    glslang::TShader pixel(EShLangFragment);
    glslang::TShader* shaders[] = {&vertex, &pixel};
    const std::string* sources[] = {&inVertex, &inPixel};
    glslang::TProgram program;
    bool ok = true;
    for (int i = 0; i < 2; ++i)
    {
        const char* text = sources[i]->c_str();
        shaders[i]->setStrings(&text, 1);
        const EShLanguage stage = i == 0 ? EShLangVertex : EShLangFragment;
        shaders[i]->setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientOpenGL, 450);
        shaders[i]->setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
        if (!shaders[i]->parse(GetDefaultResources(), 450, ECoreProfile, false, false, EShMsgDefault))
        {
            outLog += shaders[i]->getInfoLog();
            ok = false;
        }
        program.addShader(shaders[i]);
    }
    if (ok && !program.link(EShMsgDefault))
    {
        outLog += program.getInfoLog();
        ok = false;
    }
    glslang::FinalizeProcess();
    return ok;
}
