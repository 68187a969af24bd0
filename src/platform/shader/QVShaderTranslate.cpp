/*
 * Turns a SPIR-V program into GLSL 4.50 text through SPIRV-Cross and records the tables its
 * resources are bound by. The module is checked first, then samplers are paired, locations
 * assigned and buffers flattened; these steps only change names and decorations inside the
 * translator, so they have to come before the compile that writes the text. The flattened buffers
 * are then rewritten in the finished text, found by the names given earlier. Locations come from
 * process-wide semantic tables, which is how a vertex and a pixel shader translated apart still
 * agree on their varyings.
 */
#include "platform/shader/QVShaderTranslate.h"

#include "platform/shader/QVShaderResult.h"
#include "platform/shader/QVShaderValidate.h"

#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <atomic>
#include <map>
#include <mutex>

namespace
{
// The process-wide semantic tables (vertex inputs and varyings), guarded by one lock: programs
// are translated on the render thread, but nothing stops a tool from doing it elsewhere.
std::mutex gSemanticLock;
// The keys are in the form QVShaderNormalizeSemantic gives, or a lookup would miss them. The fixed
// entries hold 0 to 4, so QV_SHADER_FIRST_FREE_INPUT must stay above the highest of them.
std::map<std::string, uint32_t> gInputLocations = {
    {"POSITION0", 0}, {"NORMAL0", 1}, {"TEXCOORD0", 2}, {"TEXCOORD1", 3}, {"COLOR0", 4}};
// Only grows: a location once given stays with its semantic for the life of the process.
uint32_t gNextInputLocation = QV_SHADER_FIRST_FREE_INPUT;
// A new entry's location is the map's size before it is added, so erasing an entry would hand out
// a location twice.
std::map<std::string, uint32_t> gVaryingLocations;
// Atomic because it is read and set without gSemanticLock.
std::atomic<QVShaderInputLocationFunction> gInputLocationFunction{nullptr};

// Owns one translator context for the length of a call.
class Context
{
public:
    // A failed creation leaves mContext null, which QVShaderTranslate tests through Get().
    Context() { spvc_context_create(&mContext); }
    // Destroying the context also frees what was made from it: the parsed module, the compiler,
    // the resource lists and the GLSL text. Nothing taken from them may be used after this.
    ~Context()
    {
        if (mContext)
            spvc_context_destroy(mContext);
    }
    // A copy would destroy the same context twice.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    spvc_context Get() const { return mContext; }
    // Returns a copy, so the message outlives the context it came from.
    std::string GetError() const
    {
        const char* text = mContext ? spvc_context_get_last_error_string(mContext) : nullptr;
        return text && *text ? text : "the SPIR-V translator failed";
    }

private:
    spvc_context mContext = nullptr;
};

// The text is taken by value because a caller may pass outResult.mError itself. Only the GLSL is
// cleared: tables filled before the failure stay, so callers have to go by the returned code.
int32_t FailTranslation(QVShaderTranslation& outResult, int32_t inCode, std::string inText)
{
    outResult.mGlsl.clear();
    outResult.mError = std::move(inText);
    return inCode;
}

// A view of memory the translator owns; valid only while the context lives.
struct ResourceList
{
    const spvc_reflected_resource* items = nullptr;
    size_t count = 0;
};

// A failed query gives an empty list, so the loops over it do nothing.
ResourceList GetResources(spvc_resources inResources, spvc_resource_type inType)
{
    ResourceList list;
    if (spvc_resources_get_resource_list_for_type(inResources, inType, &list.items, &list.count) != SPVC_SUCCESS)
        list = ResourceList();
    return list;
}

// A variable without the decoration gives an empty string, which normalizing leaves empty;
// AssignLocations takes that as an error.
std::string GetSemantic(spvc_compiler inCompiler, spvc_variable_id inId)
{
    const char* text = spvc_compiler_get_decoration_string(inCompiler, inId, SpvDecorationUserSemantic);
    return QVShaderNormalizeSemantic(text ? text : "");
}

// Gives each input and output of the stage the location of its semantic.
bool AssignLocations(spvc_compiler inCompiler, spvc_resources inResources, QVShaderStage inStage, bool inDualSource,
                     QVShaderTranslation& ioResult)
{
    const ResourceList inputs = GetResources(inResources, SPVC_RESOURCE_TYPE_STAGE_INPUT);
    for (size_t i = 0; i < inputs.count; ++i)
    {
        const spvc_variable_id id = inputs.items[i].id;
        const std::string semantic = GetSemantic(inCompiler, id);
        // Pixel inputs use the same varying table as vertex outputs below, which is what links the
        // two stages.
        const int32_t location = inStage == QVShaderStage::QV_STAGE_VERTEX ? QVShaderGetInputLocation(semantic)
                                                                            : QVShaderGetVaryingLocation(semantic);
        if (semantic.empty() || location < 0)
        {
            ioResult.mError = "no location left for the input semantic \"" + semantic + "\"";
            return false;
        }
        spvc_compiler_set_decoration(inCompiler, id, SpvDecorationLocation, static_cast<unsigned>(location));
        ioResult.mInputs.push_back({semantic, static_cast<uint32_t>(location)});
    }

    const ResourceList outputs = GetResources(inResources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT);
    for (size_t i = 0; i < outputs.count; ++i)
    {
        const spvc_variable_id id = outputs.items[i].id;
        const std::string semantic = GetSemantic(inCompiler, id);
        // Stays -1 for a pixel output whose semantic does not begin with SV_TARGET, and the
        // translation then fails.
        int32_t location = -1;
        uint32_t index = 0;
        if (inStage == QVShaderStage::QV_STAGE_VERTEX)
            location = QVShaderGetVaryingLocation(semantic);
        else if (semantic.rfind("SV_TARGET", 0) == 0)
        {
            // Skips the nine characters of "SV_TARGET". Normalizing has made sure that a digit
            // follows: "SV_Target" arrives as "SV_TARGET0" and gives 0.
            location = std::atoi(semantic.c_str() + 9);
            // With dual-source blending SV_TARGET1 becomes the second source of target 0. Both
            // outputs are then recorded with location 0.
            if (inDualSource && location == 1)
            {
                location = 0;
                index = 1;
            }
        }
        if (semantic.empty() || location < 0)
        {
            ioResult.mError = "no location for the output semantic \"" + semantic + "\"";
            return false;
        }
        spvc_compiler_set_decoration(inCompiler, id, SpvDecorationLocation, static_cast<unsigned>(location));
        if (index)
            spvc_compiler_set_decoration(inCompiler, id, SpvDecorationIndex, index);
        ioResult.mOutputs.push_back({semantic, static_cast<uint32_t>(location)});
    }
    return true;
}

// Flattens every constant buffer into an array of vec4 registers and records it.
void FlattenBuffers(spvc_compiler inCompiler, spvc_resources inResources, QVShaderStage inStage,
                    std::vector<spvc_variable_id>& outIds, QVShaderTranslation& ioResult)
{
    const ResourceList buffers = GetResources(inResources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER);
    for (size_t i = 0; i < buffers.count; ++i)
    {
        const spvc_reflected_resource& buffer = buffers.items[i];
        QVShaderTranslation::Buffer record;
        record.mName = buffer.name ? buffer.name : "";
        record.mRegister = spvc_compiler_get_decoration(inCompiler, buffer.id, SpvDecorationBinding);
        // Register 2 is binding 2 in a vertex shader and 14 + 2 = 16 in a pixel shader, so buffers
        // of the two stages do not displace each other.
        record.mBinding =
            record.mRegister + (inStage == QVShaderStage::QV_STAGE_PIXEL ? QV_SHADER_PIXEL_FIRST_BUFFER_BINDING : 0);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(inCompiler, spvc_compiler_get_type_handle(inCompiler, buffer.base_type_id),
                                               &size);
        record.mSize = static_cast<uint32_t>(size);
        // Rounds up to whole 16-byte registers: 20 bytes give (20 + 15) / 16 = 2.
        record.mVectors = static_cast<uint32_t>((size + 15) / 16);
        // The flattened array takes the variable's name; a block declared without an instance
        // name would otherwise give an empty one. GL links the uniform blocks of both stages by
        // name, while Direct3D binds each stage's buffers apart (at different bindings here):
        // the stage is part of the name, so the two never meet.
        const std::string name =
            record.mName + (inStage == QVShaderStage::QV_STAGE_VERTEX ? "_vs" : "_ps");
        spvc_compiler_set_name(inCompiler, buffer.id, name.c_str());
        spvc_compiler_set_name(inCompiler, buffer.base_type_id, name.c_str());
        spvc_compiler_flatten_buffer_block(inCompiler, buffer.id);
        // Added in step with mBuffers: QVShaderTranslate pairs the two by index.
        outIds.push_back(buffer.id);
        ioResult.mBuffers.push_back(record);
    }
}

// Makes the texture and sampler pairs and gives each its unit.
void CombineSamplers(spvc_compiler inCompiler, QVShaderStage inStage,
                     const std::map<spvc_variable_id, spvc_type_id>& inImageTypes, QVShaderTranslation& ioResult)
{
    // A texture read without a sampler still needs one to form a pair, so a dummy has to be built
    // before the pairs are. The id stays 0 when the program needs none.
    spvc_variable_id dummy = 0;
    spvc_compiler_build_dummy_sampler_for_combined_images(inCompiler, &dummy);
    spvc_compiler_build_combined_image_samplers(inCompiler);
    const spvc_combined_image_sampler* pairs = nullptr;
    size_t count = 0;
    spvc_compiler_get_combined_image_samplers(inCompiler, &pairs, &count);
    // Units count pairs, not textures: one texture used with two samplers takes two units. The
    // third pair of a vertex shader gets 32 + 2 = 34.
    uint32_t unit = inStage == QVShaderStage::QV_STAGE_VERTEX ? QV_SHADER_VERTEX_FIRST_UNIT : 0;
    for (size_t i = 0; i < count; ++i, ++unit)
    {
        QVShaderTranslation::Sampler record;
        const char* name = spvc_compiler_get_name(inCompiler, pairs[i].image_id);
        record.mName = name ? name : "";
        record.mTextureRegister = spvc_compiler_get_decoration(inCompiler, pairs[i].image_id, SpvDecorationBinding);
        // A pair made with the dummy keeps register -1. When dummy is 0 there is none, and the
        // pair's sampler is a real one.
        if (pairs[i].sampler_id != dummy || dummy == 0)
            record.mSamplerRegister =
                static_cast<int32_t>(spvc_compiler_get_decoration(inCompiler, pairs[i].sampler_id, SpvDecorationBinding));
        record.mUnit = unit;
        // A pair carries only ids, so the image type comes from the map made before pairing. An
        // image not found there leaves both flags false.
        const auto imageType = inImageTypes.find(pairs[i].image_id);
        const spvc_type image =
            imageType != inImageTypes.end() ? spvc_compiler_get_type_handle(inCompiler, imageType->second) : nullptr;
        record.mMultisampled = image && spvc_type_get_image_multisampled(image);
        if (image)
        {
            const spvc_type texel = spvc_compiler_get_type_handle(inCompiler, spvc_type_get_image_sampled_type(image));
            const spvc_basetype base = texel ? spvc_type_get_basetype(texel) : SPVC_BASETYPE_FP32;
            record.mInteger = base == SPVC_BASETYPE_INT32 || base == SPVC_BASETYPE_UINT32;
        }
        spvc_compiler_set_decoration(inCompiler, pairs[i].combined_id, SpvDecorationDescriptorSet, 0);
        // The unit goes into the GLSL as the sampler's binding, so the text and mUnit agree.
        spvc_compiler_set_decoration(inCompiler, pairs[i].combined_id, SpvDecorationBinding, unit);
        ioResult.mSamplers.push_back(record);
    }
}

// "uniform vec4 NAME[N];" becomes a std140 block at the buffer's binding, so the CPU image of
// the constant buffer can be bound as it is.
bool RewriteBlock(std::string& ioGlsl, const std::string& inName, const QVShaderTranslation::Buffer& inBuffer)
{
    // For name "A_vs", binding 0 and 8 registers, "uniform vec4 A_vs[8];" becomes "layout(std140,
    // binding = 0) uniform A_vs_cb { vec4 A_vs[8]; };". The block has no instance name, so the
    // shader's uses of A_vs[i] still resolve unchanged. The closing "[" keeps a longer name with
    // the same beginning from matching. A declaration in any other form gives false.
    const std::string head = "uniform vec4 " + inName + "[";
    const size_t begin = ioGlsl.find(head);
    if (begin == std::string::npos)
        return false;
    const size_t end = ioGlsl.find("];", begin);
    if (end == std::string::npos)
        return false;
    const std::string count = ioGlsl.substr(begin + head.size(), end - begin - head.size());
    const std::string block = "layout(std140, binding = " + std::to_string(inBuffer.mBinding) + ") uniform " + inName +
                              "_cb { vec4 " + inName + "[" + count + "]; };";
    // The + 2 takes in the "];" that end points at.
    ioGlsl.replace(begin, end + 2 - begin, block);
    return true;
}
} // namespace

std::string QVShaderNormalizeSemantic(const std::string& inSemantic)
{
    std::string result = inSemantic;
    // Through unsigned char, since toupper is undefined for negative values.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "texcoord" becomes "TEXCOORD0", while "TEXCOORD3" and an empty text stay as they are.
    // Normalizing twice changes nothing, so callers may pass either form.
    if (!result.empty() && !std::isdigit(static_cast<unsigned char>(result.back())))
        result += '0';
    return result;
}

void QVShaderSetInputLocationFunction(QVShaderInputLocationFunction inFunction)
{
    // Affects later lookups only; the translator's own table keeps its entries, and programs
    // already translated keep their locations.
    gInputLocationFunction.store(inFunction);
}

int32_t QVShaderGetInputLocation(const std::string& inSemantic)
{
    const std::string semantic = QVShaderNormalizeSemantic(inSemantic);
    // Loaded once into a local, so a change by another thread between the test and the call does
    // no harm. The call is made without gSemanticLock.
    if (const QVShaderInputLocationFunction function = gInputLocationFunction.load())
    {
        // "TEXCOORD12" is the name "TEXCOORD" with index 12.
        size_t digits = semantic.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
            --digits;
        const std::string name = semantic.substr(0, digits);
        const uint32_t index = static_cast<uint32_t>(std::strtoul(semantic.c_str() + digits, nullptr, 10));
        // The answer is passed on as it is; a negative one makes AssignLocations fail.
        return function(name.c_str(), index);
    }
    // Held over both search and insertion, so two threads meeting the same new semantic get one
    // location.
    std::lock_guard<std::mutex> lock(gSemanticLock);
    const auto found = gInputLocations.find(semantic);
    if (found != gInputLocations.end())
        return static_cast<int32_t>(found->second);
    // Semantics already in the table are still answered when it is full; only new ones get -1.
    if (gNextInputLocation >= QV_SHADER_MAX_INPUTS)
        return -1;
    gInputLocations.emplace(semantic, gNextInputLocation);
    return static_cast<int32_t>(gNextInputLocation++);
}

// Locations follow the order in which the process meets the semantics, so the same program can get
// different ones in another run.
int32_t QVShaderGetVaryingLocation(const std::string& inSemantic)
{
    const std::string semantic = QVShaderNormalizeSemantic(inSemantic);
    std::lock_guard<std::mutex> lock(gSemanticLock);
    const auto found = gVaryingLocations.find(semantic);
    if (found != gVaryingLocations.end())
        return static_cast<int32_t>(found->second);
    if (gVaryingLocations.size() >= QV_SHADER_MAX_VARYINGS)
        return -1;
    const uint32_t location = static_cast<uint32_t>(gVaryingLocations.size());
    gVaryingLocations.emplace(semantic, location);
    return static_cast<int32_t>(location);
}

int32_t QVShaderTranslate(const uint32_t* inWords, size_t inWordCount, QVShaderStage inStage, bool inDualSource,
                          QVShaderTranslation& outResult)
{
    // Drops the tables of an earlier call, as the steps below append to them.
    outResult = QVShaderTranslation();
    // Five words are the length of the SPIR-V header; the count is in words, not bytes.
    if (!inWords || inWordCount < 5 || inWords[0] != QV_SHADER_SPIRV_MAGIC)
        return FailTranslation(outResult, QV_SHADER_E_INVALIDARG, "the program is not SPIR-V");
    // The translator trusts the module's ids and instruction lengths: only a valid module
    // reaches it.
    std::string invalid;
    if (!QVShaderValidate(inWords, inWordCount, invalid))
        return FailTranslation(outResult, QV_SHADER_E_INVALIDARG, "the program is not valid SPIR-V: " + invalid);

    Context context;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    // The compiler takes ownership of ir, which must not be used afterwards. GetError also copes
    // with a context that was not created.
    if (!context.Get() || spvc_context_parse_spirv(context.Get(), inWords, inWordCount, &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(context.Get(), SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS)
        return FailTranslation(outResult, QV_SHADER_E_INVALIDARG, context.GetError());

    const SpvExecutionModel model = spvc_compiler_get_execution_model(compiler);
    const SpvExecutionModel expected =
        inStage == QVShaderStage::QV_STAGE_VERTEX ? SpvExecutionModelVertex : SpvExecutionModelFragment;
    // The stage selects the location table, the first unit and the buffer bindings, so a wrong one
    // would give wrong tables without an error.
    if (model != expected)
        return FailTranslation(outResult, QV_SHADER_E_INVALIDARG, "the program is for another stage");

    // The texture types, from the resources as the program declares them.
    spvc_resources declared = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &declared) != SPVC_SUCCESS)
        return FailTranslation(outResult, QV_SHADER_E_FAIL, context.GetError());
    std::map<spvc_variable_id, spvc_type_id> imageTypes;
    const ResourceList images = GetResources(declared, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE);
    for (size_t i = 0; i < images.count; ++i)
        imageTypes[images.items[i].id] = images.items[i].base_type_id;
    CombineSamplers(compiler, inStage, imageTypes, outResult);

    spvc_resources resources = nullptr;
    if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
        return FailTranslation(outResult, QV_SHADER_E_FAIL, context.GetError());
    if (!AssignLocations(compiler, resources, inStage, inDualSource, outResult))
        return FailTranslation(outResult, QV_SHADER_E_FAIL, outResult.mError);
    std::vector<spvc_variable_id> bufferIds;
    FlattenBuffers(compiler, resources, inStage, bufferIds, outResult);

    spvc_compiler_options options = nullptr;
    if (spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS)
        return FailTranslation(outResult, QV_SHADER_E_FAIL, context.GetError());
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // Off, so the instance index is gl_InstanceID without the draw's base instance added.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SUPPORT_NONZERO_BASE_INSTANCE, SPVC_FALSE);
    // Together with the next option this leaves the position as the program writes it: y is not
    // flipped and depth is not remapped from 0..w to -w..w.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_FALSE);
    // The options take effect only once installed, so this has to come before the compile.
    spvc_compiler_install_compiler_options(compiler, options);

    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl)
        return FailTranslation(outResult, QV_SHADER_E_FAIL, context.GetError());
    // Copied because the context owns the text, and because RewriteBlock edits it.
    outResult.mGlsl = glsl;

    for (size_t i = 0; i < bufferIds.size(); ++i)
    {
        // Asked for again after the compile, since the translator may have altered the name that
        // was set.
        const char* name = spvc_compiler_get_name(compiler, bufferIds[i]);
        if (!name || !RewriteBlock(outResult.mGlsl, name, outResult.mBuffers[i]))
            return FailTranslation(outResult, QV_SHADER_E_FAIL,
                        "the constant buffer \"" + outResult.mBuffers[i].mName + "\" was not flattened");
    }
    return QV_SHADER_S_OK;
}
