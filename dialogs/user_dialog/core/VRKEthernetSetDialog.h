#pragma once
// The Ethernet page of the communication kind dialog (17019): the
// controller's address and port, and the search of the local network for
// controllers. While the page lives it keeps a listener that reports answers
// to it (UM_CONTROLLER_FOUND, UM_SEARCH_MESSAGE); the page ends it when it
// goes.

#include <QTimer>
#include <QWidget>

#include <memory>

#include "dialogs/user_dialog/core/SearchSeams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kv::userdlg {
class AddressField;
}

class CVRKEthernetSetDialog : public QWidget {
 public:
  explicit CVRKEthernetSetDialog(kv::userdlg::SearchEnvironment environment, QWidget* parent = nullptr);
  ~CVRKEthernetSetDialog() override;

  // The opening: stored settings, a new listener, the network cards, a
  // search. Run again when the listener asks for it.
  void Open();
  // The port as the controller series needs it: 138 shows it with "9000";
  // others hide it and set "S Series". The check box itself stays hidden.
  void PlaceForSeries(int series);
  // OK: ETHERNET, ETHERNET_PORT and S-SERIES from the page.
  void OnOK() const;

  // Sends one request from the chosen card. Returns the send's result, -1
  // when nothing was sent (no card, or the socket could not be bound).
  qint64 Search();
  // "Refresh": the list emptied, then a search.
  void Refresh();
  // Another card chosen: empty and search, and once the wait is over empty
  // and search again.
  void CardChosen();
  // The listener of the page, null once stopped.
  kv::userdlg::SearchListener* Listener() const { return listener_.get(); }

 protected:
  bool event(QEvent* e) override;

 private:
  void stopListener();
  void controllerFound(quint32 sender);
  void searchMessage(const QByteArray& text, qintptr code);
  void clearList();

  kv::userdlg::SearchEnvironment environment_;
  std::unique_ptr<kv::userdlg::SearchListener> listener_;
  QTableWidget* found_;
  QComboBox* cards_;
  kv::userdlg::AddressField* destination_;
  QLabel* portLabel_;
  QLineEdit* port_;
  QCheckBox* sSeries_;
  QTimer searchAgain_;
  // The host's own address, looked up once per opening (0: not yet).
  bool hostKnown_ = false;
  QString host_;
};
