#include "game/QVGameServices.h"

#include "render/shaders/QVShaderCompiler.h"

void QVGameServices::CreateShaderCompiler()
{
    if (QVShaderCompiler::GetInstance())
        return;
    mpOwnedCompiler = new QVShaderCompiler();
    QVShaderCompiler::SetInstance(mpOwnedCompiler);
}

void QVGameServices::DeleteShaderCompiler()
{
    // The compiler's destructor takes itself out as the process's instance.
    delete mpOwnedCompiler;
    mpOwnedCompiler = nullptr;
}
