#include "platform/shader/QVShaderValidate.h"

#include <spirv-tools/libspirv.hpp>

bool QVShaderValidate(const uint32_t* inWords, size_t inWordCount, std::string& outError)
{
    outError.clear();
    if (!inWords || inWordCount == 0)
    {
        outError = "the program is empty";
        return false;
    }
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
    tools.SetMessageConsumer([&outError](spv_message_level_t, const char*, const spv_position_t&, const char* inMessage) {
        if (outError.empty() && inMessage)
            outError = inMessage;
    });
    spvtools::ValidatorOptions options;
    // The HLSL front end lays constant buffers out by HLSL's packing rules, which Vulkan's
    // block layout rules do not allow; the translator flattens the buffers anyway.
    options.SetSkipBlockLayout(true);
    const bool valid = tools.Validate(inWords, inWordCount, options);
    if (!valid && outError.empty())
        outError = "the program is not valid SPIR-V";
    return valid;
}
