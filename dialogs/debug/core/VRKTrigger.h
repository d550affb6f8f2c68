#pragma once
// "Trigger" (template 19009) picks a bit device and an edge; "Execute
// triggers" (19010) polls the device every millisecond until the edge comes.

#include <QDialog>
#include <QTimer>

#include "dialogs/debug/core/TimeChartModel.h"

class CVRKCommManager;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QLabel;
class QLineEdit;
class QProgressBar;

class CVRKTriggerDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKTriggerDialog(CVRKDeviceContainer* devices, CVRKDataArray* list, QWidget* parent = nullptr);

  CVRKDeviceEntity* GetDevice() const { return m_pDevice; }
  kv::debug::Edge GetEdge() const { return m_edge; }
  void accept() override;

 private:
  void SetEdge(kv::debug::Edge edge);

  CVRKDeviceContainer* m_pDevices;
  CVRKDataArray* m_pList;
  CVRKDeviceEntity* m_pDevice = nullptr;
  kv::debug::Edge m_edge = kv::debug::Edge::Rising;
  QLineEdit* m_pName = nullptr;
  QLabel* m_pDescription = nullptr;
};

class CVRKTriggerRunDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKTriggerRunDialog(CVRKCommManager* connection, CVRKDeviceEntity* device, kv::debug::Edge edge,
                       quint32 lastValue, QWidget* parent = nullptr);

  // One tick of the 1 ms timer.
  void OnTimer();
  // "Change Present value".
  void OnChangeValue();
  const QTimer& Timer() const { return m_timer; }

  void done(int result) override;

 protected:
  bool event(QEvent* e) override;

 private:
  CVRKCommManager* m_pConnection;
  bool m_bConnected;  // the watch began on a connection
  CVRKDeviceEntity* m_pDevice;
  kv::debug::EdgeWatch m_watch;
  QTimer m_timer;
  QProgressBar* m_pProgress = nullptr;
};
