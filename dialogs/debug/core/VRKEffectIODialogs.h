#pragma once
// The forced-I/O dialogs: "Forced I/O Settings" (template 19006) edits and
// writes the controller's whole forced-I/O table, "Forced I/O Device"
// (19007) picks the devices to list, and the single-device dialog (19018)
// forces one device from an editor's popup. "PLC mode" (19012) chooses the
// controller's run mode.

#include <QDialog>
#include <QTimer>

#include <vector>

#include "dialogs/debug/core/ForcedIO.h"

class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKMakeCommEx;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CVRKEffectIODeviceDialog : public QDialog {
  Q_OBJECT

 public:
  // `listed`: the rows the chosen devices join. In change mode the name is
  // preset and the count fixed at 1.
  CVRKEffectIODeviceDialog(CVRKDeviceContainer* devices, int listed, const QString& name = QString(),
                           bool changeMode = false, bool hideCount = false, QWidget* parent = nullptr);

  const std::vector<CVRKDeviceEntity*>& GetChosen() const { return m_chosen; }
  QString GetName() const;

 private:
  void OnOK();

  CVRKDeviceContainer* m_pDevices;
  int m_nListed;
  std::vector<CVRKDeviceEntity*> m_chosen;
  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pCount = nullptr;
};

class CVRKPLCModeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVRKPLCModeDialog(const QString& mode, QWidget* parent = nullptr);
  QString GetMode() const { return m_strMode; }

 private:
  QString m_strMode;
  QString m_strOpened;
};

class CVRKEffectIOSetupDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKEffectIOSetupDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, QWidget* parent = nullptr);

  const kv::debug::ForcedIOList& list() const { return m_list; }
  // The mode letter the mode dialog opens with ("" when unknown).
  QString GetPLCMode() const { return m_strMode; }

  // Closes the dialog as Close does once the connection it was opened on
  // has ended: the table it shows is no longer the controller's.
  void CheckConnection();
  // The connection ended while the dialog was up: the "not connected"
  // message, and the dialog closes. False while it goes on.
  bool ConnectionEnded();
  const QTimer& ConnectionWatch() const { return m_connectionWatch; }

 protected:
  bool event(QEvent* e) override;

 private:
  void OnRegistration();
  void OnChange();
  void OnDelete();
  void OnDeleteAll();
  void OnState(int state, bool all);
  void OnRefresh();
  void OnApplication();
  void OnPLCMode();
  void OnReply(const CVRKMakeCommEx* chain);

  void Send(CVRKMakeCommEx* chain, bool write);
  void ShowRows();
  void UpdateButtons();
  std::vector<int> SelectedRows() const;

  CVRKDeviceContainer* m_pDevices;
  CVRKCommManager* m_pConnection;
  bool m_bConnected;  // opened on a connection
  QTimer m_connectionWatch;
  kv::debug::ForcedIOList m_list;
  QString m_strMode;

  QTreeWidget* m_pRows = nullptr;
  QPushButton* m_pRegistration = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pDeleteAll = nullptr;
  QPushButton* m_pChange = nullptr;
  std::vector<QPushButton*> m_stateButtons;
};

class CVRKEffectIOWriteDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKEffectIOWriteDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, CVRKDeviceEntity* device,
                          QWidget* parent = nullptr);

 protected:
  bool event(QEvent* e) override;

 private:
  void ApplyKind(bool word);
  void OnOK();

  CVRKDeviceContainer* m_pDevices;
  CVRKCommManager* m_pConnection;
  bool m_bConnected;  // when the dialog opened
  CVRKDeviceEntity* m_pDevice;
  int m_nState = 0;
  std::vector<QRadioButton*> m_states;
  QLineEdit* m_pValue = nullptr;
};
