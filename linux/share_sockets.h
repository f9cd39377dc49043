// The radio-sharing port's sockets on Linux: QTcpServer on 127.0.0.1 and ::1, a QTcpSocket for each
// client, all on the window's thread.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ptt/share_sockets.h"

namespace tavilo {

class ShareSocketsQt final : public ShareSockets {
 public:
  ShareSocketsQt() = default;
  ~ShareSocketsQt() override;

  // Where the clients' events go; none are taken before.
  void attach(ShareSocketEvents& events) { events_ = &events; }

  std::optional<ShareListenFailure> listen(std::uint16_t port) override;
  void stopListening() override;
  std::size_t send(ShareClientId client, std::string_view bytes) override;
  void close(ShareClientId client) override;

 private:
  void accept(QTcpServer& server);
  // The socket leaves our table: nothing it does afterwards reaches the core.
  QTcpSocket* release(ShareClientId client);

  ShareSocketEvents* events_ = nullptr;
  std::vector<std::unique_ptr<QTcpServer>> servers_;
  std::map<ShareClientId, QTcpSocket*> clients_;
  ShareClientId lastClient_ = 0;
};

}  // namespace tavilo
