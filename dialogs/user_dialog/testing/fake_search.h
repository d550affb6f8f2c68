#pragma once
// Recording stand-ins for what the Ethernet page searches with: every
// request the page sends, every listener it makes, the cards and addresses
// the listener reports.
//
//   kv::testing::FakeSearch search;
//   search.cards = {0x7F000001, 0xC0A80005};
//   CVRKEthernetSetDialog page(search.environment());
//   page.Open();
//   search.sends.size();          // one request, from 192.168.0.5
//   search.notify();              // the page, as the listener reports to it

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "dialogs/user_dialog/core/SearchSeams.h"

namespace kv::testing {

class FakeSearch {
 public:
  struct Send {
    quint32 boundTo = 0;
    bool broadcast = false;
    QByteArray datagram;
    quint32 to = 0;
    quint16 port = 0;
    bool closed = false;
  };

  // The environment whose parts record into this object (which must outlive
  // the pages made with it).
  kv::userdlg::SearchEnvironment environment();

  // Set by the test.
  std::vector<quint32> cards;  // what the listener reports as network cards
  quint32 server = 0;          // the listener's own address
  quint32 host = 0;            // the host name's address
  std::function<void()> onListenerDeleted;

  // Recorded.
  std::vector<Send> sends;
  int listenersMade = 0;
  int listenersAlive = 0;
  int runs = 0;
  int stops = 0;
  int hostLookUps = 0;
  QObject* notify() const { return notify_.data(); }

 private:
  friend class FakeListener;
  friend class FakeSender;
  QPointer<QObject> notify_;
};

}  // namespace kv::testing
