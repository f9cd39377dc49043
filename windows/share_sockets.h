// The radio-sharing port's sockets on Windows: Winsock, non-blocking, every socket's events posted to
// the main window as one message (WSAAsyncSelect), so that no thread of our own is needed.
#pragma once

#include <winsock2.h>

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ptt/share_sockets.h"

namespace tavilo {

class ShareSocketsWin final : public ShareSockets {
 public:
  // `window` receives `message` for every socket event; its procedure hands it to event().
  ShareSocketsWin(HWND window, UINT message) : window_(window), message_(message) {}
  ~ShareSocketsWin() override;
  ShareSocketsWin(const ShareSocketsWin&) = delete;
  ShareSocketsWin& operator=(const ShareSocketsWin&) = delete;

  void attach(ShareSocketEvents& events) { events_ = &events; }
  // The window's message: wParam the socket, lParam the event and its error.
  void event(WPARAM wParam, LPARAM lParam);

  std::optional<ShareListenFailure> listen(std::uint16_t port) override;
  void stopListening() override;
  std::size_t send(ShareClientId client, std::string_view bytes) override;
  void close(ShareClientId client) override;

 private:
  struct Client {
    SOCKET socket = INVALID_SOCKET;
    std::string unsent;  // what the connection has not yet taken
  };

  bool started();
  void accept(SOCKET listener);
  // One read; true when it brought bytes.
  bool readFrom(ShareClientId id);
  void flush(Client& client);
  // The client leaves the table and its socket is closed; `tell`: the core hears of it.
  void drop(ShareClientId id, bool tell);
  std::optional<ShareClientId> clientOf(SOCKET socket) const;

  HWND window_;
  UINT message_;
  bool started_ = false;
  ShareSocketEvents* events_ = nullptr;
  std::vector<SOCKET> listeners_;
  std::map<ShareClientId, Client> clients_;
  ShareClientId lastClient_ = 0;
};

}  // namespace tavilo
