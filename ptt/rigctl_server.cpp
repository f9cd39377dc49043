// The radio-sharing port's clients: their requests in order, their questions to the radio, their limits.
#include "ptt/rigctl_server.h"

#include <utility>
#include <variant>
#include <vector>

#include "ptt/rigctl_kenwood.h"
#include "ptt/rigctl_reply.h"

namespace tavilo {

std::optional<std::string> RigctlServer::start(std::uint16_t port) {
  stop();
  const auto failure = sockets_.listen(port);
  listening_ = !failure;
  if (!failure) return std::nullopt;
  return shareListenFailureText(*failure);
}

void RigctlServer::stop() {
  if (listening_) sockets_.stopListening();
  listening_ = false;
  std::vector<ShareClientId> ids;
  for (const auto& [id, client] : clients_) ids.push_back(id);
  for (const ShareClientId id : ids) forget(id, false);
}

RigctlServer::Client* RigctlServer::find(ShareClientId id) {
  const auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : &it->second;
}

void RigctlServer::clientConnected(ShareClientId id, std::string_view peer) {
  if (!listening_ || clients_.size() >= kMostClients || find(id) != nullptr) {
    sockets_.close(id);
    return;
  }
  if (clients_.empty()) owner_.startClientTimer(kClientTick);
  clients_[id].peer = std::string(peer);
}

void RigctlServer::clientBytes(ShareClientId id, std::string_view bytes) {
  Client* client = find(id);
  if (client == nullptr) return;
  for (RigRequest& request : client->protocol.feed(bytes)) {
    client->waiting.push_back(std::move(request));
  }
  if (client->waiting.size() > kMostWaitingRequests) {
    forget(id, true);
    return;
  }
  // A line completed (a request, or a line that held none): the client speaks. A line too long is not
  // complete until its '\n': a client that never sends one is as quiet as one that sends nothing.
  if (!client->protocol.midLine() || !client->waiting.empty()) {
    client->spoken = true;
    client->quietTicks = 0;
  }
  serveNext(id);
}

void RigctlServer::clientClosed(ShareClientId id) {
  if (find(id) != nullptr) forget(id, false);
}

void RigctlServer::clientTimerElapsed() {
  std::vector<ShareClientId> quiet;
  for (auto& [id, client] : clients_) {
    const bool mayBeQuiet = client.spoken && !client.protocol.midLine();
    if (mayBeQuiet) {
      client.quietTicks = 0;
    } else if (++client.quietTicks >= kMostQuietTicks) {
      quiet.push_back(id);
    }
  }
  for (const ShareClientId id : quiet) forget(id, true);
  if (!clients_.empty()) owner_.startClientTimer(kClientTick);
}

void RigctlServer::serveNext(ShareClientId id) {
  // Looked up afresh each time: answering may end the client (quit, a reply it does not read).
  for (Client* client = find(id); client != nullptr && !client->busy && !client->waiting.empty(); client = find(id)) {
    const RigRequest request = std::move(client->waiting.front());
    client->waiting.pop_front();
    answer(id, *client, request);
  }
}

void RigctlServer::answer(ShareClientId id, Client& client, const RigRequest& request) {
  const RigCommand& command = request.command;
  if (const auto local = client.protocol.replyWithoutRadio(request)) {
    if (reply(id, *local) && endsRigSession(request)) forget(id, true);
    return;
  }
  if (std::holds_alternative<rigcmd::GetVfo>(command)) {
    (void)reply(id, formatRigReply(request, rigans::CurrentVfo{client.vfo}));
    return;
  }
  if (const auto* set = std::get_if<rigcmd::SetVfo>(&command)) {
    client.vfo = set->vfo;
    (void)reply(id, formatRigReply(request, rigans::Done{}));
    return;
  }
  if (const auto* set = std::get_if<rigcmd::SetPtt>(&command)) {
    const std::string peer = client.peer;  // the client may be gone once the lamp has changed
    const bool sent = owner_.keyForClient(set->transmit(), id, peer);
    (void)reply(id, formatRigReply(request, sent ? RigResult{rigans::Done{}} : RigResult{RigError::IoError}));
    return;
  }
  if (std::holds_alternative<rigcmd::GetPtt>(command) && !owner_.confirmsWithRadio()) {
    (void)reply(id, formatRigReply(request, rigans::Ptt{owner_.sentTransmit()}));
    return;
  }
  const auto question = kenwoodQuestion(command, client.vfo);
  if (!question) {
    (void)reply(id, formatRigReply(request, RigError::NotAvailable));
    return;
  }
  client.busy = true;
  const RadioQuestions::Question asked{question->command, question->answer,
                                       answerTimeLimit(comport_, question->command.size(), question->answerBytes)};
  // The result may come from inside ask() (a closed port): the client is looked up again there.
  const RadioQuestions::Ticket ticket = questions_.ask(
      asked, [this, id, request](const RadioQuestions::Result& result) { answered(id, request, result); });
  if (Client* still = find(id); still != nullptr && still->busy) still->asked = ticket;
}

void RigctlServer::answered(ShareClientId id, const RigRequest& request, const RadioQuestions::Result& result) {
  Client* client = find(id);
  if (client == nullptr) return;
  client->busy = false;
  client->asked = 0;
  if (!reply(id, formatRigReply(request, kenwoodResult(request.command, client->vfo, result)))) return;
  serveNext(id);
}

bool RigctlServer::reply(ShareClientId id, std::string_view text) {
  if (sockets_.send(id, text) <= kMostUnread) return true;
  forget(id, true);
  return false;
}

void RigctlServer::forget(ShareClientId id, bool closeSocket) {
  const auto it = clients_.find(id);
  if (it == clients_.end()) return;
  const RadioQuestions::Ticket asked = it->second.asked;
  clients_.erase(it);
  if (closeSocket) sockets_.close(id);
  // Its question is moot: answered() finds no client and drops the answer.
  questions_.withdraw(asked);
  if (clients_.empty()) owner_.cancelClientTimer();
  owner_.clientLeft(id);
}

}  // namespace tavilo
