/*
 * Fetches an http or https URL with libcurl into a ".part" file and renames it over the
 * destination once everything has succeeded. A Transfer on the caller's stack is handed to the
 * curl callbacks, which write the body, report progress and record why they stopped. After curl
 * returns, those flags and the curl code together decide the result. The fault hook is the one
 * piece of state shared between threads that callers can change, and a mutex guards it.
 */
#include "platform/net/QVOSDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace
{
// State of one running download, reached by every curl callback through its user pointer. The
// flags matter because a callback can only tell curl to stop, not why.
struct Transfer
{
    // Both point at the caller's function objects, which must outlive the transfer; the objects
    // themselves may be empty and are tested before each call.
    const QVOSDownload::ProgressCallback* onProgress = nullptr;
    const QVOSDownload::AbortCheck* shouldAbort = nullptr;
    std::FILE* file = nullptr;
    CURL* curl = nullptr;
    uint64_t maxBytes = QVOSDownload::QV_MAX_BYTES;
    uint32_t bytes = 0;
    uint32_t total = 0;
    uint32_t lastState = 0;
    bool stopRequested = false;
    bool writeFailed = false;
    bool tooLarge = false;
};

std::mutex gFaultLock;
QVOSDownload::FaultHook gFaultHook;

QVOSDownload::Fault AskFaultHook(const std::string& inURL)
{
    // The hook runs with the lock held, so it must not call SetFaultHook itself.
    std::lock_guard lock(gFaultLock);
    return gFaultHook ? gFaultHook(inURL) : QVOSDownload::Fault::QV_NO_FAULT;
}

void StartCurl()
{
    // Global curl setup must happen once before any handle is made, and downloads may start on
    // several threads together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reports a progress step; a refusal stops the transfer at the next chance.
void Report(Transfer& ioTransfer, uint32_t inState, const std::string& inText)
{
    ioTransfer.lastState = inState;
    if (*ioTransfer.onProgress && !(*ioTransfer.onProgress)(ioTransfer.bytes, ioTransfer.total, inState, inText))
        ioTransfer.stopRequested = true;
}

size_t WriteBody(char* inData, size_t inSize, size_t inCount, void* inTransfer)
{
    auto& transfer = *static_cast<Transfer*>(inTransfer);
    const size_t length = inSize * inCount;
    // Checked before writing, so the counts never wrap and nothing past the limit reaches disk.
    if (transfer.bytes + static_cast<uint64_t>(length) > transfer.maxBytes)
    {
        // With a limit of 100, 90 bytes stored and a block of 20, the whole block is refused.
        // Returning a count other than the block's length makes curl fail with a general write
        // error, so the flag keeps the real cause.
        transfer.tooLarge = true;
        return 0;
    }
    if (std::fwrite(inData, 1, length, transfer.file) != length)
    {
        transfer.writeFailed = true;
        return 0;
    }
    // Taken before the count grows, so that the first block is reported as the beginning of the
    // data.
    const bool first = transfer.bytes == 0;
    transfer.bytes += static_cast<uint32_t>(length);
    // The announced length is known from the headers on; the progress clock may not have told
    // us yet, and a transfer that stalls now would never report it.
    curl_off_t announced = -1;
    if (transfer.total == 0 && curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0)
        transfer.total = static_cast<uint32_t>(announced);
    Report(transfer, first ? QV_DOWNLOAD_BEGIN_DATA : QV_DOWNLOAD_DATA, std::string());
    return transfer.stopRequested ? 0 : length;
}

size_t ReadHeader(char* inData, size_t inSize, size_t inCount, void* inTransfer)
{
    auto& transfer = *static_cast<Transfer*>(inTransfer);
    const size_t length = inSize * inCount;
    static constexpr char contentType[] = "content-type:";
    // Header data is not null-terminated, so the length is checked before comparing. Header names
    // are case-insensitive.
    if (length > sizeof(contentType) - 1 && strncasecmp(inData, contentType, sizeof(contentType) - 1) == 0)
    {
        std::string value(inData + sizeof(contentType) - 1, length - (sizeof(contentType) - 1));
        const size_t first = value.find_first_not_of(" \t");
        const size_t last = value.find_last_not_of(" \t\r\n");
        // " text/html" followed by CR LF has first = 1 and last = 9, which leaves "text/html". A
        // value of blanks alone becomes an empty string.
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        Report(transfer, QV_DOWNLOAD_MIME_TYPE, value);
    }
    return transfer.stopRequested ? 0 : length;
}

// Curl calls this regularly even when no data arrives, which is what lets the abort check stop a
// silent transfer. It stores the total but reports nothing, so idle ticks never reach the progress
// callback. A nonzero return ends the transfer as aborted by callback.
int CheckProgress(void* inTransfer, curl_off_t inTotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(inTransfer);
    if (inTotal > 0)
        transfer.total = static_cast<uint32_t>(inTotal);
    if (*transfer.shouldAbort && (*transfer.shouldAbort)())
        transfer.stopRequested = true;
    return transfer.stopRequested ? 1 : 0;
}

int BeforeRequest(void* inTransfer, char*, char*, int, int)
{
    auto& transfer = *static_cast<Transfer*>(inTransfer);
    Report(transfer, QV_DOWNLOAD_SENDING_REQUEST, std::string());
    return transfer.stopRequested ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}
} // namespace

bool QVOSDownload::IsAllowedURL(const std::string& inURL)
{
    return strncasecmp(inURL.c_str(), "http://", 7) == 0 || strncasecmp(inURL.c_str(), "https://", 8) == 0;
}

QVOSDownloadResult QVOSDownload::DownloadToFile(const std::string& inURL, const std::string& inDestination,
                                                const ProgressCallback& inOnProgress, const AbortCheck& inShouldAbort,
                                                int32_t inStallSeconds, uint64_t inMaxBytes)
{
    QVOSDownloadResult result;
    if (!IsAllowedURL(inURL))
    {
        result.errorText = "Only http and https addresses can be downloaded.";
        return result;
    }
    if (AskFaultHook(inURL) == Fault::QV_OUT_OF_MEMORY)
    {
        result.outOfMemory = true;
        result.errorText = "Out of memory.";
        return result;
    }
    StartCurl();
    // Keeping the partial file in the destination's directory lets the final step be a rename
    // instead of a copy. The name is fixed, so simultaneous downloads need different destinations.
    const std::string partial = inDestination + ".part";
    Transfer transfer;
    transfer.onProgress = &inOnProgress;
    transfer.shouldAbort = &inShouldAbort;
    // Asking for 5000000000 bytes gives a limit of 4294967295, the most the 32-bit counts can
    // hold.
    transfer.maxBytes = inMaxBytes < QV_MAX_BYTES ? inMaxBytes : QV_MAX_BYTES;
    transfer.file = std::fopen(partial.c_str(), "wb");
    if (!transfer.file)
    {
        result.errorText = "Cannot write the file " + partial + ".";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl)
    {
        std::fclose(transfer.file);
        std::remove(partial.c_str());
        result.outOfMemory = true;
        result.errorText = "Out of memory.";
        return result;
    }
    transfer.curl = curl;
    // Curl keeps pointers to this buffer and to transfer, so both must live until
    // curl_easy_cleanup. It starts empty so that a missing message can be detected later.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, inURL.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Treats HTTP statuses of 400 and above as failures, so that an error page is not saved as the
    // requested file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Refuses an announced length past the limit before any byte; WriteBody checks the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
    // Worker threads must not get signals from the resolver.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, BeforeRequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
    // Ends a transfer that stays below one byte per second for this long, and bounds the
    // connection phase equally. Zero or less leaves curl's own defaults.
    if (inStallSeconds > 0)
    {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(inStallSeconds));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(inStallSeconds));
    }

    Report(transfer, QV_DOWNLOAD_CONNECTING, std::string());
    // A refusal of the connecting report skips the network entirely and is given the code an abort
    // during the transfer would have.
    const CURLcode code = transfer.stopRequested ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Closing flushes buffered data, so a full disk may show up only here; the result counts as
    // part of the download's success.
    const bool closed = std::fclose(transfer.file) == 0;

    if (code == CURLE_OK && closed && !transfer.writeFailed)
    {
        std::error_code error;
        // Runs after the close, so the destination receives a complete file. The error_code form
        // reports failure without throwing.
        std::filesystem::rename(partial, inDestination, error);
        if (!error)
        {
            Report(transfer, QV_DOWNLOAD_END_DATA, std::string());
            result.succeeded = true;
            return result;
        }
        result.errorText = "Cannot replace " + inDestination + ": " + error.message();
    }
    else
    {
        result.aborted = transfer.stopRequested || code == CURLE_ABORTED_BY_CALLBACK;
        result.outOfMemory = code == CURLE_OUT_OF_MEMORY;
        result.tooLarge = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
        // The size limit is tested first because a block refused in WriteBody also surfaces as a
        // curl write error, whose text would hide the cause.
        if (result.tooLarge)
            result.errorText = "The file is larger than the limit of " + std::to_string(transfer.maxBytes) + " bytes.";
        else if (transfer.writeFailed || !closed)
            result.errorText = "Cannot write the file " + partial + ".";
        else
            result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    // Each failure after the file was opened and curl was created ends here, including a failed
    // rename, so no partial file is meant to remain.
    std::remove(partial.c_str());
    return result;
}

void QVOSDownload::SetFaultHook(FaultHook inHook)
{
    std::lock_guard lock(gFaultLock);
    gFaultHook = std::move(inHook);
}
