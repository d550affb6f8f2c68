/*
 * Replaces the search's sender, listener and host look-up with objects that open no socket and
 * note what is done to them in one shared FakeSearch. The factories from environment() tie each
 * object to it: a sender gathers one request and hands it over on close(), a listener counts
 * itself in and out. No answers arrive by themselves; a test plays them through notify().
 */
#include "dialogs/user_dialog/testing/fake_search.h"

namespace kv::testing {

class FakeSender : public kv::userdlg::SearchSender {
 public:
  explicit FakeSender(FakeSearch& search) : search_(search) {}
  bool bind(quint32 address) override {
    send_.boundTo = address;
    return true;
  }
  void setBroadcast(bool on) override { send_.broadcast = on; }
  qint64 send(const QByteArray& datagram, quint32 address, quint16 port) override {
    send_.datagram = datagram;
    send_.to = address;
    send_.port = port;
    sent_ = true;
    return datagram.size();
  }
  void close() override {
    send_.closed = true;
    // A sender closed without a send leaves no record, so the list counts requests, not senders.
    if (sent_) search_.sends.push_back(send_);
  }

 private:
  FakeSearch& search_;
  FakeSearch::Send send_;
  bool sent_ = false;
};

class FakeListener : public kv::userdlg::SearchListener {
 public:
  FakeListener(FakeSearch& search, QObject* notify) : search_(search) {
    ++search_.listenersMade;
    ++search_.listenersAlive;
    search_.notify_ = notify;
  }
  ~FakeListener() override {
    --search_.listenersAlive;
    // Called after the count drops, so a hook already sees this listener as gone.
    if (search_.onListenerDeleted) search_.onListenerDeleted();
  }
  int run() override {
    ++search_.runs;
    return 1;
  }
  void stop() override { ++search_.stops; }
  void interfaces(std::vector<quint32>& addresses) override { addresses = search_.cards; }
  quint32 serverAddress() override { return search_.server; }

 private:
  FakeSearch& search_;
};

kv::userdlg::SearchEnvironment FakeSearch::environment() {
  kv::userdlg::SearchEnvironment e;
  e.makeSender = [this] { return std::make_unique<FakeSender>(*this); };
  e.makeListener = [this](QObject* notify) { return std::make_unique<FakeListener>(*this, notify); };
  e.hostAddress = [this] {
    ++hostLookUps;
    return host;
  };
  e.cardChangeWaitMs = 0;
  return e;
}

}  // namespace kv::testing
