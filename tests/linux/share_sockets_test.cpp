// The radio-sharing port's Qt sockets against real loopback connections: a client connected when the
// port stops listening has its connection closed, and the core hears nothing more of it.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linux/share_sockets.h"

namespace tavilo {
namespace {

// What the sockets told the core, in order.
class Recorded final : public ShareSocketEvents {
 public:
  void clientConnected(ShareClientId client, std::string_view) override {
    events.push_back("connected " + std::to_string(client));
  }
  void clientBytes(ShareClientId client, std::string_view bytes) override {
    events.push_back("bytes " + std::to_string(client) + " " + std::string(bytes));
  }
  void clientClosed(ShareClientId client) override { events.push_back("closed " + std::to_string(client)); }
  std::vector<std::string> events;
};

// Runs the event loop, as the window's thread does, until `until` holds (asked every 5 ms) or 5 s pass.
bool runEventsUntil(const std::function<bool()>& until) {
  QEventLoop loop;
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (until()) loop.quit();
  });
  check.start(5);
  loop.exec();
  return until();
}

std::uint16_t freePort() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  return probe.serverPort();
}

class ShareSocketsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sockets.attach(recorded);
    port = freePort();
    ASSERT_EQ(sockets.listen(port), std::nullopt);
  }
  // A client that has connected and said one line, as the core has heard.
  QTcpSocket& spokenClient() {
    auto& client = *clients.emplace_back(std::make_unique<QTcpSocket>());
    client.connectToHost(QHostAddress::LocalHost, port);
    const std::size_t before = recorded.events.size();
    EXPECT_TRUE(runEventsUntil([&] { return recorded.events.size() > before; })) << "no connection";
    client.write("f\n");
    EXPECT_TRUE(runEventsUntil([&] { return recorded.events.size() > before + 1; })) << "no bytes";
    return client;
  }
  Recorded recorded;
  ShareSocketsQt sockets;
  std::uint16_t port = 0;
  std::vector<std::unique_ptr<QTcpSocket>> clients;
};

TEST_F(ShareSocketsQtTest, StoppingClosesEveryClientAndTellsTheCoreNothingMore) {
  QTcpSocket& first = spokenClient();
  QTcpSocket& second = spokenClient();
  const std::vector<std::string> heard = {"connected 1", "bytes 1 f\n", "connected 2", "bytes 2 f\n"};
  ASSERT_EQ(recorded.events, heard);
  sockets.stopListening();
  const auto closed = [](const QTcpSocket& c) { return c.state() == QAbstractSocket::UnconnectedState; };
  EXPECT_TRUE(runEventsUntil([&] { return closed(first) && closed(second); })) << "their connections are closed";
  EXPECT_EQ(recorded.events, heard) << "no event follows for them";
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(late.waitForConnected(2000)) << "nothing listens";
}

TEST_F(ShareSocketsQtTest, AClientBeingClosedWhenTheListeningStopsGoesToo) {
  QTcpSocket& client = spokenClient();
  sockets.send(1, "RPRT 0\n");
  sockets.close(1);
  sockets.stopListening();
  EXPECT_TRUE(runEventsUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }))
      << "its connection is closed";
  const std::vector<std::string> heard = {"connected 1", "bytes 1 f\n"};
  EXPECT_EQ(recorded.events, heard);
}

TEST_F(ShareSocketsQtTest, ClientsStillConnectedAtTheEndAreFreedWithTheSockets) {
  spokenClient();
  spokenClient();
  sockets.close(2);
  // The destructor after this: LeakSanitizer would name any socket left behind.
}

}  // namespace
}  // namespace tavilo
