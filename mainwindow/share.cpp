// Sharing the radio with the operator's other programs: the menu's choice, the port it opens, and a
// client's transmit requests, served as the host's are, with the lamp's tooltip naming who keyed.
#include <string>
#include <utility>

#include "mainwindow/form.h"
#include "ptt/lamp.h"
#include "settings/keys.h"

namespace tavilo {

ShareSocketEvents& Form::shareThrough(ShareSockets& sockets) {
  share_.emplace(sockets, questions_, comport_, shareOwner_);
  return *share_;
}

void Form::toggleSharing() {
  // In force at once, whether or not the store takes it.
  sharePort_ = sharePort_ ? std::nullopt : std::optional<std::uint16_t>(kOfferedRigctlPort);
  (void)saveSetting(kRigctlPortKey, sharePort_ ? std::to_string(kOfferedRigctlPort) : "0");
  applySharing();
  showMenuChecks();
}

void Form::applySharing() {
  std::string note;
  if (sharePort_) {
    const std::string port = std::to_string(*sharePort_);
    if (!share_) {
      note = "The radio is not shared on port " + port + ": this program has no sockets";
    } else if (const auto failure = share_->start(*sharePort_)) {
      note = "The radio is not shared on port " + port + ": " + *failure;
    }
  } else if (share_) {
    // Every client goes, and one that keyed the radio releases it as it goes.
    share_->stop();
  }
  if (note != shareNote_) {
    shareNote_ = std::move(note);
    if (!shareNote_.empty()) window_.reportProblem(shareNote_);
    showNotes();
  }
  showKeyer();
}

void Form::showKeyer() {
  std::string note;
  if (keyer_ && sharing()) {
    switch (keyer_->kind) {
      case Requester::Kind::host:
        note = "Keyed by the host";
        break;
      case Requester::Kind::click:
        note = "Keyed by a click";
        break;
      case Requester::Kind::client:
        note = "Keyed by " + keyer_->peer;
        break;
    }
  }
  if (note == keyerNote_) return;
  keyerNote_ = std::move(note);
  showNotes();
}

bool Form::ShareOwner::keyForClient(bool transmit, ShareClientId client, std::string_view peer) {
  if (form_.ended_) return false;
  return form_.serve(transmit ? 1 : 0, {Requester::Kind::client, client, std::string(peer)});
}

bool Form::ShareOwner::sentTransmit() const { return form_.lamp_ == kLampRed; }

void Form::ShareOwner::clientLeft(ShareClientId client) {
  // A client that keyed the radio and is gone cannot release it: the program does, unless someone
  // else has asked for transmit since.
  const auto& keyer = form_.keyer_;
  if (!form_.ended_ && keyer && keyer->kind == Requester::Kind::client && keyer->client == client &&
      form_.lamp_ == kLampRed) {
    (void)form_.serve(0);
  }
  form_.showKeyer();
}

}  // namespace tavilo
