#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "game/QVGameServices.h"
#include "render/shaders/QVShaderCompiler.h"

#include <gtest/gtest.h>

// The default services make the engine's shader compiler the process's instance and delete the
// one they made; a compiler installed before them is left alone.
TEST(QVGameServices, DefaultServicesOwnTheProcessShaderCompiler)
{
    QVTempFolder folder;
    QVScopedCurrentPath current(folder.GetPath());
    {
        QVGameServices services;
        ASSERT_EQ(QVShaderCompiler::GetInstance(), nullptr);
        services.CreateShaderCompiler();
        QVShaderCompiler* made = QVShaderCompiler::GetInstance();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->HasCompileFunction());
        services.CreateShaderCompiler();
        EXPECT_EQ(QVShaderCompiler::GetInstance(), made);
        services.DeleteShaderCompiler();
        EXPECT_EQ(QVShaderCompiler::GetInstance(), nullptr);
        services.DeleteShaderCompiler();
    }
    {
        QVShaderCompiler own;
        QVShaderCompiler::SetInstance(&own);
        QVGameServices services;
        services.CreateShaderCompiler();
        services.DeleteShaderCompiler();
        EXPECT_EQ(QVShaderCompiler::GetInstance(), &own);
    }
    EXPECT_EQ(QVShaderCompiler::GetInstance(), nullptr);
}
