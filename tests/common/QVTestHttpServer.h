#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.0 server on 127.0.0.1 for download tests. Routes answer with a fixed body (with
// or without its length), a redirect, or a stall (headers and the first bytes, then nothing until
// the server stops); any other path answers 404. The server runs on its own thread and stops,
// closing every connection, when it is destroyed.
class QVTestHttpServer
{
public:
    QVTestHttpServer();
    ~QVTestHttpServer();

    void AddFile(const std::string& inPath, const std::string& inBody, const std::string& inContentType = "text/plain");
    // Sends the headers (with the full length) and inFirstBytes of the body, then stalls.
    void AddStall(const std::string& inPath, const std::string& inFirstBytes, size_t inAnnouncedLength);
    // Sends the body without a length; the end of the connection ends the body.
    void AddUnsizedFile(const std::string& inPath, const std::string& inBody);
    // Answers "302 Found" with inLocation as the new address.
    void AddRedirect(const std::string& inPath, const std::string& inLocation);

    int GetPort() const { return mPort; }
    std::string GetURL(const std::string& inPath) const;

private:
    struct Route
    {
        std::string body;
        std::string contentType;
        bool stall = false;
        size_t announcedLength = 0;
        bool sendLength = true;
        std::string location; // a redirect when not empty
    };

    void Serve();
    void Answer(int inSocket);

    int mListenSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::mutex mLock;
    std::map<std::string, Route> mRoutes;
    std::vector<int> mOpenSockets;
    std::vector<std::thread> mConnections;
    std::thread mThread;
};
