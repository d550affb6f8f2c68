// The communication kind dialog, its serial, USB and Ethernet pages, with
// the search's socket, listener and host look-up recorded by fakes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "dialogs/user_dialog/core/AddressField.h"
#include "dialogs/user_dialog/core/VRKCOMMKindSetDialog.h"
#include "dialogs/user_dialog/core/VRKEthernetSetDialog.h"
#include "dialogs/user_dialog/testing/fake_search.h"
#include "dialogs/user_dialog/tests/settings_fixture.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

using namespace user_dialog_test;
using kv::testing::FakeSearch;

// Clicks a radio on its indicator (the middle of a wide radio is no hit).
void clickRadio(QWidget* dialog, const char* id) {
  auto* radio = child<QRadioButton>(dialog, id);
  // The click lands 8 pixels from the left edge at half height; without the radio nothing is
  // clicked.
  if (radio != nullptr) QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

QStringList itemsOf(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

QStringList rowsOf(QTableWidget* list) {
  QStringList rows;
  // A row without an item gives an empty string, so the result still has one entry for each row.
  for (int r = 0; r < list->rowCount(); ++r) rows << (list->item(r, 0) ? list->item(r, 0)->text() : QString());
  return rows;
}

// Packs the four parts with the first in the top byte: ip(192, 168, 0, 5) gives 0xC0A80005. The
// casts come before the shifts because 192 << 24 does not fit a signed int. Each part must be
// between 0 and 255.
constexpr quint32 ip(int a, int b, int c, int d) {
  return (static_cast<quint32>(a) << 24) | (static_cast<quint32>(b) << 16) | (static_cast<quint32>(c) << 8) |
         static_cast<quint32>(d);
}

using KindDialog = SetupTest;

TEST_F(KindDialog, StoredKindChoosesRadioAndPage) {
  // The kind in use: none stored (or one not known) is the controller
  // inside the program, and the note beside the radios says so; USB
  // reaches it too.
  const struct {
    const char* stored;  // null: absent
    const char* radio;   // null: none checked
    const char* page;    // null: no page
    const char* note;    // null: no note
  } cases[] = {
      {nullptr, nullptr, nullptr, "No communication type is set: the controller simulated inside the program is used."},
      {"USB", "20020", "17020", "USB reaches the controller simulated inside the program."},
      {"ETHERNET", "20019", "17019", nullptr},
      {"SERIAL", "20021", "17012", nullptr},
      {"FOO", nullptr, nullptr, "No communication type is set: the controller simulated inside the program is used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    // Each case starts from an empty section, or keys from the case before would decide the kind.
    clearSetup();
    if (c.stored) setKey("COMM_KIND", QString::fromLatin1(c.stored));
    // Declared before the dialog and so destroyed after it: the listener's destructor still writes
    // into this object.
    FakeSearch search;
    // The dialog is never shown in this test, so radio, page and note must all be right once the
    // constructor returns.
    CVRKCOMMKindSetDialog dialog(0, search.environment());
    for (const char* id : {"20019", "20020", "20021"}) {
      const bool expected = c.radio != nullptr && QByteArray(c.radio) == id;
      EXPECT_EQ(child<QRadioButton>(&dialog, id)->isChecked(), expected) << id;
    }
    if (c.page == nullptr) {
      EXPECT_EQ(dialog.Page(), nullptr);
    } else {
      ASSERT_NE(dialog.Page(), nullptr);
      EXPECT_EQ(dialog.Page()->objectName(), QString::fromLatin1(c.page));
      EXPECT_EQ(dialog.Page()->pos(), QPoint(25, 150));
      // The dialog holds the page.
      EXPECT_TRUE(dialog.rect().contains(dialog.Page()->geometry()));
    }
    if (c.stored && QByteArray(c.stored) == "USB") {
      auto* list = child<QListWidget>(dialog.Page(), "17081");
      ASSERT_NE(list, nullptr);
      // isHidden() tells an explicit hide apart from a parent that is not shown yet; isVisible()
      // would be false either way.
      EXPECT_TRUE(list->isHidden());
    }
    // A listener may exist only while the Ethernet page is the current one.
    EXPECT_EQ(search.listenersAlive, c.page && QByteArray(c.page) == "17019" ? 1 : 0);
    auto* note = child<QLabel>(&dialog, "kindNote");
    ASSERT_NE(note, nullptr);
    // Asks whether the note would be visible if the dialog were, since the dialog itself is not on
    // the screen.
    EXPECT_EQ(note->isVisibleTo(&dialog), c.note != nullptr);
    if (c.note != nullptr) {
      // Only the beginning of the note is fixed here; the text may go on after it.
      EXPECT_TRUE(note->text().startsWith(QString::fromLatin1(c.note))) << note->text().toStdString();
    }
  }
}

// With no kind stored, choosing one and OK stores it and the note goes.
TEST_F(KindDialog, NoKindStoredThenAChosenKindIsStored) {
  clearSetup();
  FakeSearch search;
  CVRKCOMMKindSetDialog dialog(0, search.environment());
  dialog.show();
  // The geometry checks and the mouse clicks below need a window that is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* note = child<QLabel>(&dialog, "kindNote");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  // The note lies beside the radios, within the dialog.
  for (const char* id : {"20019", "20020", "20021"}) {
    EXPECT_FALSE(note->geometry().intersects(child<QRadioButton>(&dialog, id)->geometry())) << id;
  }
  clickRadio(&dialog, "20021");
  // The note goes with the click on the radio, before OK has stored anything.
  EXPECT_FALSE(note->isVisible());
  QTest::mouseClick(child<QPushButton>(&dialog, "17084"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(setupKeys().value(QStringLiteral("COMM_KIND")), QStringLiteral("SERIAL"));
}

TEST_F(KindDialog, OkWithoutAKindWritesNothingAndStaysOpen) {
  setKey("COMM_KIND", QStringLiteral("FOO"));
  FakeSearch search;
  CVRKCOMMKindSetDialog dialog(0, search.environment());
  dialog.show();
  QTest::mouseClick(child<QPushButton>(&dialog, "17084"), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  // 0 is both the starting result and the value of QDialog::Rejected, so the visibility check
  // above is the one that proves the dialog was not closed.
  EXPECT_EQ(dialog.result(), 0);
  // Comparing the whole section shows that the unknown kind was neither replaced nor removed and
  // that no other key was added.
  EXPECT_EQ(setupKeys(), (Keys{{QStringLiteral("COMM_KIND"), QStringLiteral("FOO")}}));
  // Once a kind is chosen, OK works.
  clickRadio(&dialog, "20020");
  QTest::mouseClick(child<QPushButton>(&dialog, "17084"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(setupKeys(), (Keys{{QStringLiteral("COMM_KIND"), QStringLiteral("USB")}}));
}

TEST_F(KindDialog, SwitchingFromEthernetEndsTheListenerBeforeTheSerialPageAndCancelWritesNothing) {
  setKey("COMM_KIND", QStringLiteral("ETHERNET"));
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5)};
  CVRKCOMMKindSetDialog dialog(138, search.environment());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_EQ(search.listenersAlive, 1);
  // -1 means the hook has not run. A 0 afterwards proves that it ran, and that no serial page
  // existed yet at that moment.
  int serialPagesWhenDeleted = -1;
  // The hook runs inside the listener's destructor. It stays set and runs again at Cancel below,
  // while the dialog and the counter it refers to still exist.
  search.onListenerDeleted = [&] {
    serialPagesWhenDeleted = static_cast<int>(dialog.findChildren<QWidget*>(QStringLiteral("17012")).size());
  };
  clickRadio(&dialog, "20021");
  EXPECT_EQ(serialPagesWhenDeleted, 0);
  EXPECT_EQ(search.stops, 1);
  EXPECT_EQ(search.listenersAlive, 0);
  ASSERT_NE(dialog.Page(), nullptr);
  EXPECT_EQ(dialog.Page()->objectName(), QStringLiteral("17012"));
  // The old page must be deleted at once; one merely hidden or left for deferred deletion would
  // still be found among the children.
  EXPECT_EQ(dialog.findChildren<QWidget*>(QStringLiteral("17019")).size(), 0);

  // Back to Ethernet and closed with Cancel: nothing written, the listener gone
  // with the dialog's end.
  clickRadio(&dialog, "20019");
  // Going back builds a new Ethernet page with a listener of its own; the first one is not kept
  // for reuse.
  EXPECT_EQ(search.listenersAlive, 1);
  QTest::mouseClick(child<QPushButton>(&dialog, "17085"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(search.listenersAlive, 0);
  // Cancel itself takes the page down: the listener is gone while the dialog object still exists.
  EXPECT_EQ(dialog.Page(), nullptr);
  EXPECT_EQ(setupKeys(), (Keys{{QStringLiteral("COMM_KIND"), QStringLiteral("ETHERNET")}}));
}

// ---- Serial page ----

using SerialPage = SetupTest;

TEST_F(SerialPage, ListsAndDefaults) {
  setKey("COMM_KIND", QStringLiteral("SERIAL"));
  FakeSearch search;
  CVRKCOMMKindSetDialog dialog(0, search.environment());
  QWidget* page = dialog.Page();
  ASSERT_NE(page, nullptr);
  QStringList ports;
  for (int n = 1; n <= 32; ++n) ports << QStringLiteral("COM%1").arg(n);
  EXPECT_EQ(itemsOf(child<QComboBox>(page, "17065")), ports);
  // The speeds run from high to low, so index 0 is 115200 and index 6 is 9600, which a case in the
  // next test relies on.
  EXPECT_EQ(itemsOf(child<QComboBox>(page, "17066")),
            QString("115200 57600 56000 38400 19200 14400 9600 4800 2400 1200 600 300 110").split(' '));
  EXPECT_EQ(itemsOf(child<QComboBox>(page, "17068")), QString("NONE ODD EVEN").split(' '));
  EXPECT_EQ(itemsOf(child<QComboBox>(page, "17069")), QString("1 2").split(' '));
  EXPECT_EQ(child<QComboBox>(page, "17065")->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(child<QComboBox>(page, "17066")->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(child<QComboBox>(page, "17068")->currentText(), QStringLiteral("NONE"));
  EXPECT_EQ(child<QComboBox>(page, "17069")->currentText(), QStringLiteral("1"));
  // The page has buttons of its own, but inside the kind dialog they are hidden and the dialog's
  // 17084 does the saving.
  EXPECT_TRUE(child<QPushButton>(page, "1")->isHidden());
  EXPECT_TRUE(child<QPushButton>(page, "2")->isHidden());
  child<QPushButton>(&dialog, "17084")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Values shown only as defaults are not written: OK on an untouched page stores no port, speed,
  // parity or stop bits.
  EXPECT_EQ(setupKeys(), (Keys{{QStringLiteral("COMM_KIND"), QStringLiteral("SERIAL")}}));
}

TEST_F(SerialPage, StoredValuesShownAndOnlyChangesWritten) {
  const struct {
    const char* name;
    Keys stored;
    // Plays what happens between opening and OK; null leaves the page untouched.
    std::function<void(QWidget* page)> act;
    // Shown before OK: port, speed, parity, stop bits.
    QStringList shown;
    // Parity is stored as 0 for NONE, 1 for ODD and 2 for EVEN. An unknown parity such as 5 is
    // shown as NONE and written back as 0, and a stored stop bit of 1 is shown and written back as
    // 2. With the speed 12345, which is not in the list, no speed is selected, and OK then writes
    // the port but leaves the parity at 5.
    Keys after;  // the whole section after OK
  } cases[] = {
      {"unknown port added and kept",
       {{"COMPORT", "COM40"}},
       [](QWidget* page) {
         // Changed behind the page's back: an unchanged port is not written again.
         setKey("COMPORT", QStringLiteral("COM7"));
         // COM40 is not among the 32 fixed ports, so the page adds it as entry 33 to be able to
         // show it.
         EXPECT_EQ(child<QComboBox>(page, "17065")->count(), 33);
       },
       {"COM40", "115200", "NONE", "1"},
       {{"COMPORT", "COM7"}, {"COMM_KIND", "SERIAL"}}},
      {"odd codes",
       {{"PARITY", "5"}, {"STOPBIT", "1"}},
       nullptr,
       {"COM1", "115200", "NONE", "2"},
       {{"PARITY", "0"}, {"STOPBIT", "2"}, {"COMM_KIND", "SERIAL"}}},
      {"stored codes",
       {{"PARITY", "1"}, {"STOPBIT", "2"}, {"BAUDRATE", "9600"}},
       nullptr,
       {"COM1", "9600", "ODD", "2"},
       {{"PARITY", "1"}, {"STOPBIT", "2"}, {"BAUDRATE", "9600"}, {"COMM_KIND", "SERIAL"}}},
      {"port and speed chosen",
       {},
       [](QWidget* page) {
         // Index 2 is COM3, because the list starts at COM1.
         child<QComboBox>(page, "17065")->setCurrentIndex(2);
         child<QComboBox>(page, "17066")->setCurrentIndex(6);
       },
       {"COM3", "9600", "NONE", "1"},
       {{"COMPORT", "COM3"}, {"BAUDRATE", "9600"}, {"COMM_KIND", "SERIAL"}}},
      {"S Series Default",
       {},
       [](QWidget* page) { QTest::mouseClick(child<QPushButton>(page, "17099"), Qt::LeftButton); },
       {"COM1", "115200", "EVEN", "1"},
       {{"PARITY", "2"}, {"COMM_KIND", "SERIAL"}}},
      {"no speed selected: only the port",
       {{"BAUDRATE", "12345"}, {"PARITY", "5"}},
       [](QWidget* page) { child<QComboBox>(page, "17065")->setCurrentIndex(1); },
       {"COM2", "", "NONE", "1"},
       {{"BAUDRATE", "12345"}, {"PARITY", "5"}, {"COMPORT", "COM2"}, {"COMM_KIND", "SERIAL"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearSetup();
    setKey("COMM_KIND", QStringLiteral("SERIAL"));
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
      setKey(it.key().toLatin1().constData(), it.value());
    FakeSearch search;
    CVRKCOMMKindSetDialog dialog(0, search.environment());
    dialog.show();
    QWidget* page = dialog.Page();
    ASSERT_NE(page, nullptr);
    // Runs after the page has read the store, so a key changed here is not seen by the page.
    if (c.act) c.act(page);
    const QStringList shown{
        child<QComboBox>(page, "17065")->currentText(), child<QComboBox>(page, "17066")->currentText(),
        child<QComboBox>(page, "17068")->currentText(), child<QComboBox>(page, "17069")->currentText()};
    EXPECT_EQ(shown, c.shown);
    child<QPushButton>(&dialog, "17084")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The whole section is compared, so a key written without need fails the case as well.
    EXPECT_EQ(setupKeys(), c.after);
  }
}

// ---- Ethernet page ----

using EthernetPage = SetupTest;

TEST_F(EthernetPage, OpeningReadsSettingsListsCardsAndSendsOneRequest) {
  FakeSearch search;
  // The loopback comes first on purpose: the page has to skip it, not just take the first card.
  search.cards = {ip(127, 0, 0, 1), ip(192, 168, 0, 5), ip(10, 0, 0, 7)};
  CVRKEthernetSetDialog page(search.environment());
  // Without the kind dialog around it, the page is opened by the test itself.
  page.Open();
  EXPECT_EQ(child<QLineEdit>(&page, "17096")->text(), QStringLiteral("0.0.0.0"));
  // A page on its own starts with port 10000 when none is stored. Inside the kind dialog the
  // series has a say too, as SeriesDecidesThePort shows with 9000.
  EXPECT_EQ(child<QLineEdit>(&page, "17097")->text(), QStringLiteral("10000"));
  EXPECT_EQ(search.listenersMade, 1);
  EXPECT_EQ(search.runs, 1);
  // The listener must be given the page itself, as this is where the tests send the answers.
  EXPECT_EQ(search.notify(), &page);
  auto* cards = child<QComboBox>(&page, "17094");
  EXPECT_EQ(itemsOf(cards), (QStringList{QStringLiteral("192.168.0.5"), QStringLiteral("10.0.0.7")}));
  EXPECT_EQ(cards->currentIndex(), 0);
  auto* list = child<QTableWidget>(&page, "17092");
  EXPECT_EQ(list->columnCount(), 1);
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("IP ADDRESS"));
  EXPECT_EQ(list->columnWidth(0), 323);
  EXPECT_EQ(list->rowCount(), 0);

  ASSERT_EQ(search.sends.size(), 1u);
  const FakeSearch::Send& s = search.sends[0];
  EXPECT_EQ(s.datagram, QByteArray("PhxwbvdpIA230"));
  // The request is the text alone, 13 bytes without a closing zero.
  EXPECT_EQ(s.datagram.size(), 13);
  // Bound to the first card in the list, so the broadcast leaves through the network the user sees
  // selected.
  EXPECT_EQ(s.boundTo, ip(192, 168, 0, 5));
  EXPECT_TRUE(s.broadcast);
  EXPECT_EQ(s.to, 0xFFFFFFFFu);
  EXPECT_EQ(s.port, 9000);
  EXPECT_TRUE(s.closed);

  // Stored values.
  clearSetup();
  setKey("ETHERNET", QStringLiteral("10.1.2.3"));
  setKey("ETHERNET_PORT", QStringLiteral("10001"));
  // Opening the same page again must read the store afresh and replace the texts in both fields.
  page.Open();
  EXPECT_EQ(child<QLineEdit>(&page, "17096")->text(), QStringLiteral("10.1.2.3"));
  EXPECT_EQ(child<QLineEdit>(&page, "17097")->text(), QStringLiteral("10001"));
}

TEST_F(EthernetPage, SeriesDecidesThePort) {
  // Series 138 shows the port and stores S-SERIES as 0. Series 130 hides it and stores 1, whatever
  // was there before. The hidden port still counts, since OK writes it: 10001 is kept where
  // S-SERIES was 0, while a stored 1 gives 9000 in a disabled field.
  const struct {
    int series;
    Keys stored;
    bool portShown;
    bool portEnabled;
    const char* portText;
    Keys after;
  } cases[] = {
      {138,
       {},
       true,
       true,
       "9000",
       {{"COMM_KIND", "ETHERNET"}, {"ETHERNET", "0.0.0.0"}, {"ETHERNET_PORT", "9000"}, {"S-SERIES", "0"}}},
      {130,
       {{"ETHERNET_PORT", "10001"}, {"S-SERIES", "0"}},
       false,
       true,
       "10001",
       {{"COMM_KIND", "ETHERNET"}, {"ETHERNET", "0.0.0.0"}, {"ETHERNET_PORT", "10001"}, {"S-SERIES", "1"}}},
      {130,
       {{"S-SERIES", "1"}},
       false,
       false,
       "9000",
       {{"COMM_KIND", "ETHERNET"}, {"ETHERNET", "0.0.0.0"}, {"ETHERNET_PORT", "9000"}, {"S-SERIES", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.series);
    clearSetup();
    setKey("COMM_KIND", QStringLiteral("ETHERNET"));
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
      setKey(it.key().toLatin1().constData(), it.value());
    FakeSearch search;
    CVRKCOMMKindSetDialog dialog(c.series, search.environment());
    QWidget* page = dialog.Page();
    ASSERT_NE(page, nullptr);
    auto* port = child<QLineEdit>(page, "17097");
    // Hidden and disabled are checked separately, because the second case has a port that is
    // hidden but still enabled.
    EXPECT_EQ(!port->isHidden(), c.portShown);
    EXPECT_EQ(!child<QLabel>(page, "17101")->isHidden(), c.portShown);
    EXPECT_EQ(port->isEnabled(), c.portEnabled);
    EXPECT_EQ(port->text(), QString::fromLatin1(c.portText));
    // The check box is hidden in all three cases, so here the user cannot overrule what the series
    // decides.
    EXPECT_TRUE(child<QCheckBox>(page, "17098")->isHidden());
    child<QPushButton>(&dialog, "17084")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setupKeys(), c.after);
  }
}

TEST_F(EthernetPage, OkWritesTheAddressAsDottedText) {
  setKey("COMM_KIND", QStringLiteral("ETHERNET"));
  FakeSearch search;
  CVRKCOMMKindSetDialog dialog(138, search.environment());
  dialog.show();
  auto* address = child<kv::userdlg::AddressField>(dialog.Page(), "17096");
  // Emptied first, so that the typed keys build the address from nothing.
  address->clear();
  // After "30" a further 0 would make 300, above 255, so that key is refused. The keys after it
  // are still taken, which gives 192.168.30.1.
  QTest::keyClicks(address, QStringLiteral("192.168.300.1"));  // "300" cannot be typed
  EXPECT_EQ(address->text(), QStringLiteral("192.168.30.1"));
  // setText() can put in an unfinished address; OK then fills the absent parts with 0, so "10.0"
  // is stored as 10.0.0.0.
  address->setText(QStringLiteral("10.0"));
  child<QLineEdit>(dialog.Page(), "17097")->setText(QStringLiteral("10005"));
  child<QPushButton>(&dialog, "17084")->click();
  EXPECT_EQ(setupKeys().value(QStringLiteral("ETHERNET")), QStringLiteral("10.0.0.0"));
  EXPECT_EQ(setupKeys().value(QStringLiteral("ETHERNET_PORT")), QStringLiteral("10005"));
}

TEST_F(EthernetPage, AnswersGoToTheTopOnce) {
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5)};
  // The listener's address and the host's address differ here, so the test shows that each of them
  // is filtered out.
  search.server = ip(192, 168, 0, 5);
  search.host = ip(192, 168, 0, 9);
  CVRKEthernetSetDialog page(search.environment());
  page.Open();
  auto* list = child<QTableWidget>(&page, "17092");
  const struct {
    quint32 sender;
    QStringList rows;
  } steps[] = {
      {ip(192, 168, 0, 9), {}},  // the host itself
      {ip(192, 168, 0, 5), {}},  // the listener's own address
      {ip(192, 168, 0, 20), {"192.168.0.20"}},
      {ip(192, 168, 0, 21), {"192.168.0.21", "192.168.0.20"}},
      {ip(192, 168, 0, 20), {"192.168.0.20", "192.168.0.21"}},
  };
  for (const auto& s : steps) {
    kv::post<kv::wm::UM_CONTROLLER_FOUND>(search.notify(), {}, s.sender);
    // A posted message waits in the queue, so the page handles it only here.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(list), s.rows) << kv::userdlg::dottedAddress(s.sender).toStdString();
    if (!s.rows.isEmpty()) {
      // The newest answer is also made the current and selected row, even when an older row was
      // selected before.
      EXPECT_EQ(list->currentRow(), 0);
      EXPECT_TRUE(list->item(0, 0)->isSelected());
    }
  }
  // Five answers led to a single look-up, so the page keeps the host's address between answers.
  EXPECT_EQ(search.hostLookUps, 1);  // once for the opening
  page.Open();
  kv::post<kv::wm::UM_CONTROLLER_FOUND>(search.notify(), {}, ip(192, 168, 0, 20));
  QCoreApplication::processEvents();
  // A new opening drops the kept address and looks it up once more.
  EXPECT_EQ(search.hostLookUps, 2);
}

TEST_F(EthernetPage, SearchMessages) {
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5)};
  CVRKEthernetSetDialog page(search.environment());
  page.Open();
  ASSERT_EQ(search.sends.size(), 1u);
  // The cards change before the message, so the test can tell a real restart from a page that
  // keeps its old list.
  search.cards = {ip(10, 0, 0, 7)};
  // Code 1: the page starts over with a new listener.
  kv::postWithData<kv::wm::UM_SEARCH_MESSAGE>(search.notify(), QByteArray("socket failed"), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(search.listenersMade, 2);
  // Two listeners were made but only one is alive: the old one was stopped and deleted.
  EXPECT_EQ(search.listenersAlive, 1);
  EXPECT_EQ(search.stops, 1);
  EXPECT_EQ(itemsOf(child<QComboBox>(&page, "17094")), QStringList{QStringLiteral("10.0.0.7")});
  ASSERT_EQ(search.sends.size(), 2u);
  // The new request must leave from the new card, not from the address used before the restart.
  EXPECT_EQ(search.sends[1].boundTo, ip(10, 0, 0, 7));

  // Another code: the text in a box.
  kv::testing::ScopedMessageBoxes boxes;
  // The text travels as code page bytes, which the page has to turn back into a string for the
  // box.
  kv::postWithData<kv::wm::UM_SEARCH_MESSAGE>(search.notify(), MultiByteFromWide(QStringLiteral("x")), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("x"));
  // Showing the text must not restart the search, so there is still no third listener.
  EXPECT_EQ(search.listenersMade, 2);
}

TEST_F(EthernetPage, RefreshAndAnotherCardSearchAgain) {
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5), ip(10, 0, 0, 7)};
  CVRKEthernetSetDialog page(search.environment());
  page.show();
  page.Open();
  auto* list = child<QTableWidget>(&page, "17092");
  const auto answer = [&](quint32 sender) {
    // send() delivers the message before it returns, so the list can be checked without running
    // the event loop.
    kv::send<kv::wm::UM_CONTROLLER_FOUND>(search.notify(), {}, sender);
  };
  answer(ip(192, 168, 0, 20));
  ASSERT_EQ(list->rowCount(), 1);
  QTest::mouseClick(child<QPushButton>(&page, "17093"), Qt::LeftButton);
  // Refresh empties the list and sends its request at once, before any new answer can come.
  EXPECT_EQ(list->rowCount(), 0);
  ASSERT_EQ(search.sends.size(), 2u);

  answer(ip(192, 168, 0, 20));
  auto* cards = child<QComboBox>(&page, "17094");
  cards->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice by the user,
  // so the test emits it.
  emit cards->activated(1);
  EXPECT_EQ(list->rowCount(), 0);
  // Choosing a card searches at once; this is the third request, after opening and refresh.
  ASSERT_EQ(search.sends.size(), 3u);
  EXPECT_EQ(search.sends[2].boundTo, ip(10, 0, 0, 7));
  answer(ip(192, 168, 0, 21));  // heard during the wait
  EXPECT_EQ(list->rowCount(), 1);
  // The fourth request comes when the wait is over, through the event loop. The 30000 ms are only
  // an upper limit, as the wait itself is set to 0 here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return search.sends.size() == 4u; }, 30000));
  // The search after the wait clears the list again, so the answer heard in between is dropped.
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(search.sends[3].boundTo, ip(10, 0, 0, 7));
  // A second card change restarts the wait: one more search each, no more.
  emit cards->activated(1);
  emit cards->activated(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return search.sends.size() >= 7u; }, 30000));
  // Four requests so far, one at once for each of the two choices and one after the restarted wait
  // make 7. If each choice kept its own wait, there would be 8.
  EXPECT_EQ(search.sends.size(), 7u);
}

TEST_F(EthernetPage, ClosingThePageCancelsTheWait) {
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5)};
  auto environment = search.environment();
  // A wait longer than 0 leaves time to destroy the page while the second search is still due.
  environment.cardChangeWaitMs = 20;
  // Held by pointer, so that the test decides when the page ends.
  auto page = std::make_unique<CVRKEthernetSetDialog>(environment);
  page->Open();
  page->CardChosen();
  // One request from opening and one from the card choice; the one due after the wait has not been
  // sent.
  ASSERT_EQ(search.sends.size(), 2u);
  page.reset();
  // Destroying the page must take its listener along, with no dialog around it to do so.
  EXPECT_EQ(search.listenersAlive, 0);
  // Past the moment the card-change wait would have ended: its search never comes.
  kv::testing::RunTimersStartedBefore(environment.cardChangeWaitMs);
  EXPECT_EQ(search.sends.size(), 2u);
}

TEST_F(EthernetPage, DoubleClickTakesTheAddressAndSSeriesLocksThePort) {
  FakeSearch search;
  search.cards = {ip(192, 168, 0, 5)};
  CVRKEthernetSetDialog page(search.environment());
  page.resize(370, 290);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.Open();
  kv::send<kv::wm::UM_CONTROLLER_FOUND>(search.notify(), {}, ip(192, 168, 0, 20));

  auto* list = child<QTableWidget>(&page, "17092");
  // Lets the table lay out the new row, as the cell rectangle below depends on it.
  QCoreApplication::processEvents();
  const QRect cell = list->visualItemRect(list->item(0, 0));
  ASSERT_FALSE(cell.isEmpty());
  // The clicks go to the viewport because visualItemRect() gives its coordinates, not those of the
  // whole table with its header.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(child<QLineEdit>(&page, "17096")->text(), QStringLiteral("192.168.0.20"));

  auto* sSeries = child<QCheckBox>(&page, "17098");
  auto* port = child<QLineEdit>(&page, "17097");
  // A port other than 9000 is needed to see that ticking the box changes it.
  port->setText(QStringLiteral("10001"));
  QTest::mouseClick(sSeries, Qt::LeftButton);
  EXPECT_TRUE(sSeries->isChecked());
  // Ticking the box sets the port to 9000 and locks the field.
  EXPECT_EQ(port->text(), QStringLiteral("9000"));
  EXPECT_FALSE(port->isEnabled());
  QTest::mouseClick(sSeries, Qt::LeftButton);
  EXPECT_FALSE(sSeries->isChecked());
  // Clearing the box makes the port editable again.
  EXPECT_TRUE(port->isEnabled());
}

TEST_F(EthernetPage, OnlyTheLoopbackSendsNothingButStillListsAnswers) {
  FakeSearch search;
  search.cards = {ip(127, 0, 0, 1)};
  CVRKEthernetSetDialog page(search.environment());
  page.Open();
  // The loopback is kept out of the list, so there is no card to send from.
  EXPECT_EQ(child<QComboBox>(&page, "17094")->count(), 0);
  EXPECT_TRUE(search.sends.empty());
  QTest::mouseClick(child<QPushButton>(&page, "17093"), Qt::LeftButton);
  // Refresh has no card either and must not send from some other address.
  EXPECT_TRUE(search.sends.empty());
  kv::post<kv::wm::UM_CONTROLLER_FOUND>(search.notify(), {}, ip(192, 168, 0, 20));
  QCoreApplication::processEvents();
  // The listener works without a chosen card, so an answer that arrives anyway is still listed.
  EXPECT_EQ(rowsOf(child<QTableWidget>(&page, "17092")), QStringList{QStringLiteral("192.168.0.20")});
}

TEST(AddressField, NormalizedText) {
  // Missing parts and parts that are not numbers become 0, parts above 255 are cut to 255, a fifth
  // part is dropped and outer blanks are ignored. 300 turns into 255 here, although the field
  // refuses it when typed.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"192.168.0.1", "192.168.0.1"}, {"", "0.0.0.0"},        {"10.0", "10.0.0.0"},
               {"300.1.2.3", "255.1.2.3"},     {"a.b.c.d", "0.0.0.0"}, {"1.2.3.4.5", "1.2.3.4"},
               {" 7.8.9.10 ", "7.8.9.10"}};
  for (const auto& c : cases) {
    EXPECT_EQ(kv::userdlg::AddressField::normalized(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
        << c.in;
  }
}

}  // namespace
