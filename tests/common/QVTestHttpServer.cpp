/*
 * Accepts loopback connections on one thread and answers each on a thread of its own, from a table
 * of routes that a test may extend while the server runs. A connection carries one request and one
 * response, then closes. mLock guards the routes and the open sockets, which the test's thread and
 * the server's threads share. Shutdown depends on order: accepting ends first, then open sockets
 * are shut down to wake their threads, and only then are those threads joined.
 */
#include "common/QVTestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace
{
void SendAll(int inSocket, const std::string& inBytes)
{
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that would
    // end the test process.
    size_t sent = 0;
    while (sent < inBytes.size())
    {
        const ssize_t n = ::send(inSocket, inBytes.data() + sent, inBytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}
} // namespace

QVTestHttpServer::QVTestHttpServer()
{
    mListenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so servers in
    // parallel test runs do not collide.
    address.sin_port = 0;
    ::bind(mListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(mListenSocket, 16);
    socklen_t length = sizeof(address);
    ::getsockname(mListenSocket, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    // Started last, once the socket listens and the port is known.
    mThread = std::thread([this] { Serve(); });
}

QVTestHttpServer::~QVTestHttpServer()
{
    mStopping = true;
    ::shutdown(mListenSocket, SHUT_RDWR);
    // After this join no connection is added, so mConnections can be walked without the lock.
    mThread.join();
    {
        // The lock must be released before the joins below: Answer takes it to remove its socket,
        // and would otherwise wait forever.
        std::lock_guard lock(mLock);
        for (int socket : mOpenSockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (std::thread& connection : mConnections)
        connection.join();
    ::close(mListenSocket);
}

void QVTestHttpServer::AddFile(const std::string& inPath, const std::string& inBody, const std::string& inContentType)
{
    Route route;
    route.body = inBody;
    route.contentType = inContentType;
    route.announcedLength = inBody.size();
    std::lock_guard lock(mLock);
    // A later route for the same path replaces the earlier one.
    mRoutes[inPath] = route;
}

void QVTestHttpServer::AddStall(const std::string& inPath, const std::string& inFirstBytes, size_t inAnnouncedLength)
{
    Route route;
    route.body = inFirstBytes;
    route.contentType = "application/octet-stream";
    route.stall = true;
    // With a length above the size of the first bytes, the client goes on waiting for the rest.
    route.announcedLength = inAnnouncedLength;
    std::lock_guard lock(mLock);
    mRoutes[inPath] = route;
}

void QVTestHttpServer::AddUnsizedFile(const std::string& inPath, const std::string& inBody)
{
    Route route;
    route.body = inBody;
    route.contentType = "application/octet-stream";
    route.sendLength = false;
    std::lock_guard lock(mLock);
    mRoutes[inPath] = route;
}

void QVTestHttpServer::AddRedirect(const std::string& inPath, const std::string& inLocation)
{
    Route route;
    route.location = inLocation;
    std::lock_guard lock(mLock);
    mRoutes[inPath] = route;
}

std::string QVTestHttpServer::GetURL(const std::string& inPath) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + inPath;
}

void QVTestHttpServer::Serve()
{
    while (!mStopping)
    {
        // The 100 ms limit lets the loop look at mStopping even when nobody connects.
        pollfd waiting{mListenSocket, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int socket = ::accept(mListenSocket, nullptr, nullptr);
        if (socket < 0)
            continue;
        // The socket is listed before its thread starts, so Answer finds it there to remove when
        // it ends.
        std::lock_guard lock(mLock);
        mOpenSockets.push_back(socket);
        mConnections.emplace_back([this, socket] { Answer(socket); });
    }
}

void QVTestHttpServer::Answer(int inSocket)
{
    std::string request;
    char buffer[1024];
    // A request may arrive in pieces; the blank line ends its headers, and nothing after them is
    // used.
    while (request.find("\r\n\r\n") == std::string::npos)
    {
        const ssize_t n = ::recv(inSocket, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    // Takes the text between the first two spaces: in "GET /a.txt HTTP/1.0" start is 4 and the
    // next space is at 10, giving the six characters "/a.txt".
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);

    Route route;
    bool found = false;
    {
        std::lock_guard lock(mLock);
        if (auto it = mRoutes.find(path); it != mRoutes.end())
        {
            // Copied so that the lock is not held while sending or stalling, which would block
            // other connections.
            route = it->second;
            found = true;
        }
    }
    if (!found)
    {
        SendAll(inSocket, "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found");
    }
    else if (!route.location.empty())
    {
        SendAll(inSocket, "HTTP/1.0 302 Found\r\nLocation: " + route.location + "\r\nContent-Length: 0\r\n\r\n");
    }
    else
    {
        const std::string length =
            route.sendLength ? "\r\nContent-Length: " + std::to_string(route.announcedLength) : std::string();
        SendAll(inSocket, "HTTP/1.0 200 OK\r\nContent-Type: " + route.contentType + length + "\r\n\r\n" + route.body);
        // A stall keeps the connection open without sending more, until the server stops
        // (bounded to a minute so a failing test cannot hang forever).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (route.stall && !mStopping && std::chrono::steady_clock::now() < deadline)
        {
            // Bytes that arrive are discarded; a result of 0 or less means the client closed or
            // the destructor shut the socket down.
            pollfd closed{inSocket, POLLIN, 0};
            if (::poll(&closed, 1, 100) > 0 && ::recv(inSocket, buffer, sizeof(buffer), 0) <= 0)
                break;
        }
    }
    ::shutdown(inSocket, SHUT_RDWR);
    // Removing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has been closed and reused.
    std::lock_guard lock(mLock);
    std::erase(mOpenSockets, inSocket);
    ::close(inSocket);
}
