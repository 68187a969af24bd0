#include "platform/net/QVOSDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace
{
struct Transfer
{
    const QVOSDownload::ProgressCallback* onProgress = nullptr;
    const QVOSDownload::AbortCheck* shouldAbort = nullptr;
    std::FILE* file = nullptr;
    uint32_t bytes = 0;
    uint32_t total = 0;
    uint32_t lastState = 0;
    bool stopRequested = false;
    bool writeFailed = false;
};

void StartCurl()
{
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
    if (std::fwrite(inData, 1, length, transfer.file) != length)
    {
        transfer.writeFailed = true;
        return 0;
    }
    const bool first = transfer.bytes == 0;
    transfer.bytes += static_cast<uint32_t>(length);
    Report(transfer, first ? QV_DOWNLOAD_BEGIN_DATA : QV_DOWNLOAD_DATA, std::string());
    return transfer.stopRequested ? 0 : length;
}

size_t ReadHeader(char* inData, size_t inSize, size_t inCount, void* inTransfer)
{
    auto& transfer = *static_cast<Transfer*>(inTransfer);
    const size_t length = inSize * inCount;
    static constexpr char contentType[] = "content-type:";
    if (length > sizeof(contentType) - 1 && strncasecmp(inData, contentType, sizeof(contentType) - 1) == 0)
    {
        std::string value(inData + sizeof(contentType) - 1, length - (sizeof(contentType) - 1));
        const size_t first = value.find_first_not_of(" \t");
        const size_t last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        Report(transfer, QV_DOWNLOAD_MIME_TYPE, value);
    }
    return transfer.stopRequested ? 0 : length;
}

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
                                                int32_t inStallSeconds)
{
    QVOSDownloadResult result;
    if (!IsAllowedURL(inURL))
    {
        result.errorText = "Only http and https addresses can be downloaded.";
        return result;
    }
    StartCurl();
    const std::string partial = inDestination + ".part";
    Transfer transfer;
    transfer.onProgress = &inOnProgress;
    transfer.shouldAbort = &inShouldAbort;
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
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, inURL.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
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
    if (inStallSeconds > 0)
    {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(inStallSeconds));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(inStallSeconds));
    }

    Report(transfer, QV_DOWNLOAD_CONNECTING, std::string());
    const CURLcode code = transfer.stopRequested ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    const bool closed = std::fclose(transfer.file) == 0;

    if (code == CURLE_OK && closed && !transfer.writeFailed)
    {
        std::error_code error;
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
        if (transfer.writeFailed || !closed)
            result.errorText = "Cannot write the file " + partial + ".";
        else
            result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    std::remove(partial.c_str());
    return result;
}
