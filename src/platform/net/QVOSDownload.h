#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Progress states of a download, numbered as the Windows download service numbers them.
constexpr uint32_t QV_DOWNLOAD_FINDING_RESOURCE = 1;
constexpr uint32_t QV_DOWNLOAD_CONNECTING = 2;
constexpr uint32_t QV_DOWNLOAD_BEGIN_DATA = 4;
constexpr uint32_t QV_DOWNLOAD_DATA = 5;
constexpr uint32_t QV_DOWNLOAD_END_DATA = 6;
constexpr uint32_t QV_DOWNLOAD_SENDING_REQUEST = 11;
constexpr uint32_t QV_DOWNLOAD_MIME_TYPE = 13;

// How a download ended.
struct QVOSDownloadResult
{
    bool succeeded = false;
    bool aborted = false;      // the abort check asked to stop
    bool outOfMemory = false;  // the transfer ran out of memory
    bool tooLarge = false;     // the body passed the size limit
    std::string errorText;     // what went wrong, when it did not succeed
};

// Downloads a URL to a file on the calling thread (libcurl), blocking until it ends.
// - Only http:// and https:// URLs are fetched, also across redirects.
// - The body goes to a temporary file beside the destination, which replaces the destination
//   only when the whole download succeeded, so a failed download never damages an existing file.
// - inOnProgress is called on real progress only (new bytes or a new state), never for idle
//   ticks, with bytes so far, the expected total (0 while unknown), the state and its text.
//   Returning false aborts.
// - inShouldAbort is polled at least once a second, progress or not; true aborts. A transfer that
//   receives nothing for inStallSeconds is ended by the layer itself as a safety net.
// - A body longer than inMaxBytes (announced or received) ends the transfer. Byte counts are
//   32-bit, so the limit never goes past QV_MAX_BYTES, whatever is asked.
class QVOSDownload
{
public:
    static constexpr uint64_t QV_MAX_BYTES = 0xFFFFFFFFu;

    using ProgressCallback = std::function<bool(uint32_t inBytes, uint32_t inTotal, uint32_t inState, const std::string& inText)>;
    using AbortCheck = std::function<bool()>;

    static QVOSDownloadResult DownloadToFile(const std::string& inURL, const std::string& inDestination,
                                             const ProgressCallback& inOnProgress, const AbortCheck& inShouldAbort,
                                             int32_t inStallSeconds, uint64_t inMaxBytes = QV_MAX_BYTES);

    // True when the URL names the http or https scheme.
    static bool IsAllowedURL(const std::string& inURL);

    // Failing on purpose in tests: while a hook is set it is asked before each transfer with the
    // URL; an answer other than QV_NO_FAULT ends that transfer with the failure it names, before
    // anything is fetched or written. Null removes it.
    enum class Fault
    {
        QV_NO_FAULT,
        QV_OUT_OF_MEMORY,
    };
    using FaultHook = std::function<Fault(const std::string& inURL)>;
    static void SetFaultHook(FaultHook inHook);
};
