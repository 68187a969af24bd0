// The texts of the GPU result codes in reports.
#include "platform/shader/QVShaderResult.h"
#include "render/renderer/QVResultText.h"
#include "runtime/core/QVErrorReporter.h"

#include <gtest/gtest.h>

#include <string>

// The lookup gives a fixed description for a code it knows. For one it doesn't know, it puts the
// code itself, in hexadecimal, into the text, so a report still tells which code came back.
TEST(QVResultText, DescribesKnownAndUnknownCodes)
{
    EXPECT_EQ(QVGetResultText(QV_E_INVALIDARG), QVString("An invalid parameter was passed to the returning function"));
    EXPECT_EQ(QVGetResultText(static_cast<QVResult>(0x80001234u)), QVString("Unknown error 0x80001234"));
    // Long descriptions fit the 256-character report buffer.
    EXPECT_LE(QVGetResultText(static_cast<QVResult>(0x887A0002u)).Length(), 255);
}

// Every code the GPU, shader and tool-kit layers return reads as a text in both kinds of
// report, never as "Unknown error".
TEST(QVResultText, EveryCodeOfTheLayersHasBothTexts)
{
    struct Case
    {
        QVResult code;
        // Null means that the exact system wording isn't pinned down; such a code is still checked
        // for a text that is neither empty nor the unknown-code fallback.
        const char* systemText;
    };
    const Case cases[] = {
        {QV_S_FALSE, nullptr},
        {QV_E_FAIL, "Unspecified error"},
        {QV_E_INVALIDARG, "The parameter is incorrect."},
        {QV_E_OUTOFMEMORY, nullptr},
        {QV_E_NOINTERFACE, nullptr},
        {QV_E_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {QV_E_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {QV_E_ACCESS_DENIED, "Access is denied."},
        {QV_E_DISK_FULL, "There is not enough space on the disk."},
        {QV_DXGI_ERROR_NOT_FOUND, nullptr},
        {QV_DXGI_ERROR_UNSUPPORTED, nullptr},
        {QV_DXGI_ERROR_WAS_STILL_DRAWING, nullptr},
        {QV_SHADER_E_FAIL, nullptr},
        {QV_SHADER_E_INVALIDARG, nullptr},
        {QV_SHADER_E_OUTOFMEMORY, nullptr},
        {QV_SHADER_E_FILE_NOT_FOUND, nullptr},
        {QV_SHADER_E_PATH_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string description = QVGetResultText(c.code).GetStd();
        const std::string system = QVGetHResultText(c.code).GetStd();
        // A search backwards from position 0 can only match at the start, so this is a prefix
        // test: "Unknown error 0x80001234" fails it.
        EXPECT_FALSE(description.empty() || description.rfind("Unknown error", 0) == 0) << std::hex << c.code;
        EXPECT_FALSE(system.empty() || system.rfind("Unknown error", 0) == 0) << std::hex << c.code;
        // The guard is needed because comparing a std::string with a null character pointer is
        // undefined behaviour.
        if (c.systemText)
        {
            EXPECT_EQ(system, c.systemText) << std::hex << c.code;
        }
    }
}
