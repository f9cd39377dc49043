// The radio-sharing port: rigctld's protocol for the operator's other programs, on this computer only.
// Each client's requests are answered in order, one at a time; what needs the radio is asked through
// the one queue of questions (one on the line at a time, each with its time limit), "T" goes through
// the one operation that keys the radio, and no client can hold up the window, the host or another
// client: every limit drops the client that passes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ptt/rigctl_client.h"
#include "ptt/rigctl_command.h"
#include "ptt/share_sockets.h"
#include "serial/comport.h"
#include "serial/radio_questions.h"

namespace tavilo {

class RigctlServer final : public ShareSocketEvents {
 public:
  // What the server asks of the rest of the program.
  class Owner {
   public:
    Owner() = default;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    virtual ~Owner() = default;
    // "T 1" or "T 0" from this client, served as the host's request and the lamp's click are: true when
    // the command went out whole.
    virtual bool keyForClient(bool transmit, ShareClientId client, std::string_view peer) = 0;
    // What the program last sent the radio in full was "TX;" (the lamp is red).
    virtual bool sentTransmit() const = 0;
    // "Confirm with the radio" is on: "t" asks the radio whether it transmits.
    virtual bool confirmsWithRadio() const = 0;
    // The client's connection has ended: closed by it, dropped, or the port stopped.
    virtual void clientLeft(ShareClientId client) = 0;
    // The one timer of the clients' limits: after `delay`, clientTimerElapsed() once.
    virtual void startClientTimer(std::chrono::milliseconds delay) = 0;
    virtual void cancelClientTimer() = 0;
  };

  // Clients served at once; a connection beyond them is closed as it comes.
  static constexpr std::size_t kMostClients = 32;
  // A client's requests waiting behind the one being answered; more, and it is dropped (a client that
  // waits for its answers, as every Hamlib program does, has one at a time).
  static constexpr std::size_t kMostWaitingRequests = 32;
  // Bytes of replies a client has not taken; more, and it is dropped.
  static constexpr std::size_t kMostUnread = 64 * 1024;
  // How often the quiet clients are looked at, and after how many looks a client that has not yet sent
  // a whole line, or holds an unfinished one, is dropped (10 to 12 s of silence). A Hamlib program
  // speaks as it connects; one that has spoken may then stay quiet as long as it likes.
  static constexpr std::chrono::milliseconds kClientTick{2000};
  static constexpr int kMostQuietTicks = 5;

  RigctlServer(ShareSockets& sockets, RadioQuestions& questions, const Comport& comport, Owner& owner)
      : sockets_(sockets), questions_(questions), comport_(comport), owner_(owner) {}
  RigctlServer(const RigctlServer&) = delete;
  RigctlServer& operator=(const RigctlServer&) = delete;

  // Listens at this port on the loopback addresses; empty when it does, else why not, in the user's words.
  std::optional<std::string> start(std::uint16_t port);
  // Closes the port and every client (each one told to the owner as gone).
  void stop();
  bool listening() const { return listening_; }
  std::size_t clients() const { return clients_.size(); }

  void clientConnected(ShareClientId client, std::string_view peer) override;
  void clientBytes(ShareClientId client, std::string_view bytes) override;
  void clientClosed(ShareClientId client) override;
  void clientTimerElapsed();

 private:
  struct Client {
    std::string peer;
    RigctlClient protocol;
    std::deque<RigRequest> waiting;
    bool busy = false;  // a request of its own is with the radio
    RadioQuestions::Ticket asked = 0;
    Vfo vfo = Vfo::A;  // the VFO its "f" and "F" read and set
    bool spoken = false;
    int quietTicks = 0;
  };

  Client* find(ShareClientId id);
  // Answers the client's waiting requests in order until one waits for the radio, or none is left.
  void serveNext(ShareClientId id);
  void answer(ShareClientId id, Client& client, const RigRequest& request);
  void answered(ShareClientId id, const RigRequest& request, const RadioQuestions::Result& result);
  // False when the client was dropped for the bytes it has not read.
  bool reply(ShareClientId id, std::string_view text);
  // Ends the client: `closeSocket` when the server ends it, not the client.
  void forget(ShareClientId id, bool closeSocket);

  ShareSockets& sockets_;
  RadioQuestions& questions_;
  const Comport& comport_;
  Owner& owner_;
  std::map<ShareClientId, Client> clients_;
  bool listening_ = false;
};

}  // namespace tavilo
