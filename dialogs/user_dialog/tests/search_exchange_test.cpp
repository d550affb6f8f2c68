// One real search over UDP: the page's socket and listener against kvsim's
// responder on 127.0.0.2, none of the host's own addresses.

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>

#include "comm/testing/kvsim_process.h"
#include "dialogs/user_dialog/core/VRKEthernetSetDialog.h"
#include "dialogs/user_dialog/tests/settings_fixture.h"

namespace {

using namespace user_dialog_test;

// The real listener, reporting one card of the test's choosing.
class ListenerWithCards : public kv::userdlg::SearchListener {
 public:
  ListenerWithCards(QObject* notify, quint16 port, std::vector<quint32> cards)
      : real_(notify, port), cards_(std::move(cards)) {}
  int run() override { return real_.run(); }
  void stop() override { real_.stop(); }
  void interfaces(std::vector<quint32>& addresses) override { addresses = cards_; }
  quint32 serverAddress() override { return real_.serverAddress(); }

 private:
  kv::userdlg::BroadCastListener real_;
  std::vector<quint32> cards_;
};

using SearchExchange = SetupTest;

TEST_F(SearchExchange, KvsimIsListed) {
  quint16 port = 0;
  {
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    port = probe.localPort();
  }
  kv::testing::KvsimProcess sim({QStringLiteral("--search-address"), QStringLiteral("127.0.0.2"),
                                 QStringLiteral("--search-port"), QString::number(port)});
  ASSERT_TRUE(sim.started());

  kv::userdlg::SearchEnvironment environment = kv::userdlg::SearchEnvironment::program(port);
  environment.makeListener = [port](QObject* notify) {
    return std::make_unique<ListenerWithCards>(notify, port, std::vector<quint32>{0x7F000003u});
  };
  environment.destinationAddress = 0x7F000002u;
  environment.destinationPort = port;
  CVRKEthernetSetDialog page(environment);
  page.Open();  // listens on the port and sends the request from 127.0.0.3
  auto* list = page.findChild<QTableWidget*>(QStringLiteral("17092"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() > 0; }, 30000));
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("127.0.0.2"));
}

}  // namespace
