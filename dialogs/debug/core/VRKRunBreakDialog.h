#pragma once
// The break-point list dialogs: "Debug-Bit" (template 19002) and
// "Debug-Word" (19003). They read the controller's list, let the user
// register, edit and delete rows, write the rows back, and leave the rows in
// the project's list when they close.
//
// Until a list read succeeds the rows are the project's own records. After
// a transfer that failed, or a WriteComm that refused a chain, the dialog no
// longer uses the connection: Refresh and Apply to PLC stay disabled.

#include <QDialog>

#include <memory>

#include "dialogs/debug/core/BreakList.h"

class CObArray;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKMakeCommEx;
class QPushButton;
class QTreeWidget;

class CVRKRunBreakDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKRunBreakDialog(kv::debug::BreakKind kind, CVRKDeviceContainer* devices, CVRKCommManager* connection,
                     CObArray* breaks, QWidget* parent = nullptr);
  ~CVRKRunBreakDialog() override;

  const kv::debug::BreakList& rows() const { return *m_pList; }
  // False once the connection failed.
  bool IsConnectionUsable() const { return !m_bConnectionDead; }

  // Every way of closing: the rows become the project's list.
  void done(int result) override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void OnRegister();
  void OnEdit();
  void OnDelete();
  void OnDeleteAll();
  void OnRefresh();
  void OnApply();

  void SendRead();
  void OnReadReply(const CVRKMakeCommEx* chain);
  void Write(CVRKMakeCommEx* chain);
  void ConnectionLost();
  void ShowRows();
  int FirstSelectedRow() const;
  bool IsBit() const { return m_pList->kind() == kv::debug::BreakKind::Bit; }
  int ReadReplyId() const;
  int SetReplyId() const;

  CVRKDeviceContainer* m_pDevices;
  CVRKCommManager* m_pConnection;
  bool m_bConnected;  // when the dialog opened
  CObArray* m_pBreaks;
  std::unique_ptr<kv::debug::BreakList> m_pList;
  bool m_bConnectionDead = false;
  bool m_bClosed = false;

  QTreeWidget* m_pRows = nullptr;
  QPushButton* m_pRefresh = nullptr;
  QPushButton* m_pApply = nullptr;
};

class CVRKRunBitDialog : public CVRKRunBreakDialog {
  Q_OBJECT

 public:
  CVRKRunBitDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks,
                   QWidget* parent = nullptr)
      : CVRKRunBreakDialog(kv::debug::BreakKind::Bit, devices, connection, breaks, parent) {}
};

class CVRKRunWordDialog : public CVRKRunBreakDialog {
  Q_OBJECT

 public:
  CVRKRunWordDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks,
                    QWidget* parent = nullptr)
      : CVRKRunBreakDialog(kv::debug::BreakKind::Word, devices, connection, breaks, parent) {}
};
