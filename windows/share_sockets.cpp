// The radio-sharing port on Winsock: the loopback listeners, the clients' reads and writes as their
// events arrive on the window's message loop, and a client that leaves told to the core once.
#include "windows/share_sockets.h"

#include <ws2tcpip.h>

#include <array>

#include "windows/system_words.h"

namespace tavilo {
namespace {

// What one read of a client takes: a client that floods holds the window no longer than this takes,
// and Winsock posts another read event while more waits.
constexpr int kReadChunk = 64 * 1024;

std::string addressText(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    return shareAddressText({host, ntohs(v6->sin6_port), true});
  }
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
  inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
  return shareAddressText({host, ntohs(v4->sin_port), false});
}

}  // namespace

ShareSocketsWin::~ShareSocketsWin() {
  stopListening();
  if (started_) WSACleanup();
}

bool ShareSocketsWin::started() {
  if (!started_) {
    WSADATA data{};
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  return started_;
}

std::optional<ShareListenFailure> ShareSocketsWin::listen(std::uint16_t port) {
  stopListening();
  if (!started()) return ShareListenFailure{{}, ShareListenFailure::Cause::noSockets, {}};
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(port);
  v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(port);
  v6.sin6_addr = in6addr_loopback;
  const std::array<const sockaddr*, 2> loopbacks = {reinterpret_cast<const sockaddr*>(&v4),
                                                    reinterpret_cast<const sockaddr*>(&v6)};
  const std::array<int, 2> sizes = {sizeof v4, sizeof v6};
  for (std::size_t i = 0; i < loopbacks.size(); ++i) {
    const sockaddr* address = loopbacks[i];
    const bool isV6 = address->sa_family == AF_INET6;
    SOCKET s = socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP);
    int error = s == INVALID_SOCKET ? WSAGetLastError() : 0;
    if (s != INVALID_SOCKET) {
      // No other program may bind this port over ours while we listen.
      BOOL exclusive = TRUE;
      (void)setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
      if (bind(s, address, sizes[i]) != 0 || ::listen(s, SOMAXCONN) != 0 ||
          WSAAsyncSelect(s, window_, message_, FD_ACCEPT) != 0) {
        error = WSAGetLastError();
        closesocket(s);
      }
    }
    if (error == 0) {
      listeners_.push_back(s);
      continue;
    }
    // A computer without IPv6 has no ::1: 127.0.0.1 alone is this computer then.
    if (isV6 && (error == WSAEAFNOSUPPORT || error == WSAEADDRNOTAVAIL || error == WSAEPROTONOSUPPORT)) continue;
    ShareListenFailure failure{{isV6 ? "::1" : "127.0.0.1", port, isV6}, ShareListenFailure::Cause::other, {}};
    if (error == WSAEADDRINUSE) {
      failure.cause = ShareListenFailure::Cause::inUse;
    } else if (error == WSAEACCES) {
      failure.cause = ShareListenFailure::Cause::denied;
    } else {
      failure.systemWords = systemWords(static_cast<DWORD>(error));
    }
    stopListening();
    return failure;
  }
  return std::nullopt;
}

void ShareSocketsWin::stopListening() {
  for (SOCKET s : listeners_) closesocket(s);
  listeners_.clear();
  while (!clients_.empty()) drop(clients_.begin()->first, false);
}

std::optional<ShareClientId> ShareSocketsWin::clientOf(SOCKET socket) const {
  for (const auto& [id, client] : clients_) {
    if (client.socket == socket) return id;
  }
  return std::nullopt;
}

void ShareSocketsWin::event(WPARAM wParam, LPARAM lParam) {
  const auto socket = static_cast<SOCKET>(wParam);
  const WORD what = WSAGETSELECTEVENT(lParam);
  if (what == FD_ACCEPT) {
    for (SOCKET listener : listeners_) {
      if (listener == socket) accept(listener);
    }
    return;
  }
  // An event still queued for a socket that was closed since names no client, or a newer one that
  // got its number: a read then finds nothing, and only a read that finds the end ends a client.
  const auto id = clientOf(socket);
  if (!id) return;
  if (what == FD_READ) {
    (void)readFrom(*id);
  } else if (what == FD_CLOSE) {
    // The last bytes come before the end, and no read event follows this one.
    while (readFrom(*id)) {
    }
  } else if (what == FD_WRITE) {
    flush(clients_[*id]);
  }
}

void ShareSocketsWin::accept(SOCKET listener) {
  for (;;) {
    sockaddr_storage peer{};
    int size = sizeof peer;
    SOCKET s = ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &size);
    if (s == INVALID_SOCKET) return;  // none left waiting
    if (WSAAsyncSelect(s, window_, message_, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
      closesocket(s);
      continue;
    }
    const ShareClientId id = ++lastClient_;
    clients_[id].socket = s;
    if (events_ != nullptr) events_->clientConnected(id, addressText(reinterpret_cast<const sockaddr*>(&peer)));
  }
}

bool ShareSocketsWin::readFrom(ShareClientId id) {
  static std::array<char, kReadChunk> buffer;
  const auto it = clients_.find(id);
  if (it == clients_.end()) return false;
  const int n = recv(it->second.socket, buffer.data(), static_cast<int>(buffer.size()), 0);
  if (n > 0) {
    if (events_ != nullptr) events_->clientBytes(id, {buffer.data(), static_cast<std::size_t>(n)});
    return true;
  }
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return false;
  // The end of what it sends (also a half-close), or a connection that failed.
  drop(id, true);
  return false;
}

void ShareSocketsWin::flush(Client& client) {
  while (!client.unsent.empty()) {
    const int n = ::send(client.socket, client.unsent.data(), static_cast<int>(client.unsent.size()), 0);
    if (n <= 0) return;  // the connection takes more once it signals FD_WRITE, or it failed
    client.unsent.erase(0, static_cast<std::size_t>(n));
  }
}

std::size_t ShareSocketsWin::send(ShareClientId client, std::string_view bytes) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return 0;
  it->second.unsent += bytes;
  flush(it->second);
  return it->second.unsent.size();
}

void ShareSocketsWin::close(ShareClientId client) {
  const auto it = clients_.find(client);
  if (it == clients_.end()) return;
  flush(it->second);
  drop(client, false);
}

void ShareSocketsWin::drop(ShareClientId id, bool tell) {
  const auto it = clients_.find(id);
  if (it == clients_.end()) return;
  const SOCKET s = it->second.socket;
  clients_.erase(it);
  // No more events for it; what the system took of our bytes still leaves, what it did not is dropped.
  WSAAsyncSelect(s, window_, 0, 0);
  shutdown(s, SD_SEND);
  closesocket(s);
  if (tell && events_ != nullptr) events_->clientClosed(id);
}

}  // namespace tavilo
