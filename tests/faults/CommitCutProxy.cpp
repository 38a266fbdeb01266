/*
 * Relays TCP bytes between clients on loopback and a server port, one socket pair per connection,
 * and can drop a connection once its COMMIT has been answered. The constructor opens the listener
 * and the wake pipe, then starts one thread whose poll loop accepts clients and passes bytes. That
 * thread alone touches the pairs until the destructor has joined it; other threads reach it
 * through the two atomic flags and the pipe.
 */
#include "tests/faults/CommitCutProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A write may take fewer bytes than asked, so this repeats from where the last one stopped; false
// means the peer can't be written to.
bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

TCommitCutProxy::TCommitCutProxy(int serverPort) : FServerPort(serverPort)
{
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into address. On
    // a failure here FPort stays 0 and no thread starts.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(FWake) != 0)
        return;
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Relay(); });
}

TCommitCutProxy::~TCommitCutProxy()
{
    if (FThread.joinable()) {
        const char stop = 0;
        (void)::write(FWake[1], &stop, 1);
        // The join must precede the closes below: the relay may still be polling these descriptors
        // and changing FPairs.
        FThread.join();
    }
    for (const TPair& pair : FPairs) {
        ::close(pair.Client);
        ::close(pair.Server);
    }
    for (int fd : {FListen, FWake[0], FWake[1]})
        if (fd >= 0)
            ::close(fd);
}

void TCommitCutProxy::Relay()
{
    for (;;) {
        std::vector<pollfd> fds{{FWake[0], POLLIN, 0}, {FListen, POLLIN, 0}};
        for (const TPair& pair : FPairs) {
            fds.push_back({pair.Client, POLLIN, 0});
            fds.push_back({pair.Server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents)
            Accept();
        // Pairs from the back, so that ending one leaves the others' places.
        for (size_t i = (fds.size() - 2) / 2; i-- > 0;) {
            // Pair i sits at entries 2 + 2i and 3 + 2i, so pair 1 has 4 and 5. A pair accepted in
            // this round is appended behind them and waits for the next poll.
            const bool client = fds[2 + 2 * i].revents != 0, server = fds[3 + 2 * i].revents != 0;
            if (i >= FPairs.size() || (!client && !server))
                continue;
            if ((client && !Pass(FPairs[i], true)) || (server && !Pass(FPairs[i], false))) {
                ::close(FPairs[i].Client);
                ::close(FPairs[i].Server);
                FPairs.erase(FPairs.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

void TCommitCutProxy::Accept()
{
    const int client = ::accept(FListen, nullptr, nullptr);
    if (client < 0)
        return;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(FServerPort);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    FPairs.push_back({client, server});
}

bool TCommitCutProxy::Pass(TPair& pair, bool fromClient)
{
    char buffer[65536];
    const ssize_t read = ::read(fromClient ? pair.Client : pair.Server, buffer, sizeof buffer);
    if (read <= 0)
        return false;
    if (!fromClient && pair.Cutting) { // the server answered the COMMIT: saved, and the client never hears it
        // Set before Relay closes the sockets, so a client that sees its connection end already
        // finds HasCut true.
        FCut = true;
        return false;
    }
    if (fromClient && FArmed && std::string_view(buffer, static_cast<size_t>(read)).find("COMMIT") != std::string_view::npos) {
        // Disarming here limits the cut to one pair; a later COMMIT passes until armed again.
        FArmed = false;
        pair.Cutting = true;
    }
    return WriteAll(fromClient ? pair.Server : pair.Client, buffer, read);
}
