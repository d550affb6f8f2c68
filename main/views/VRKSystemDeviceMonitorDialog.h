#pragma once
// The modeless system-device monitor (dialog 241 "Device monitor"): a tab per
// device kind, a 4 by 4 grid of live words redrawn every 500 ms, paging,
// pause, double words and four number formats. The page logic lives in
// kv::SystemDevicePage; this file holds the widgets.
//
//   auto* dialog = new CVRKSystemDeviceMonitorDialog(frame);
//   dialog->SetDeviceContainer(connection->GetOrvane());
//   dialog->SetMainFrame(frame, project ? project->GetSystemMonitorList() : nullptr);
//   dialog->OnInitDialog();
//   dialog->show();
// kv::SystemMonitorHost (system_monitor_host.h) does this for the main frame.

#include <QDialog>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include "main/views/system_device_page.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceGroup;
class CVRKSystemDeviceMonitorDialog;

namespace kv {
class SpreadGrid;
}

// The tab control (1104): a tab per device kind, each carrying its group,
// with the grid (1000) as its child; it passes the grid's notifications to
// its owner.
class CVRKSystemDeviceTab : public QWidget {
 public:
  explicit CVRKSystemDeviceTab(QWidget* parent = nullptr);
  ~CVRKSystemDeviceTab() override;

  void SetOwner(CVRKSystemDeviceMonitorDialog* dialog);
  void InsertItem(int index, const QString& text, CVRKDeviceGroup* group);
  int GetItemCount() const;
  CVRKDeviceGroup* GetGroup(int index) const;
  void SetMinTabWidth(int width);
  int GetMinTabWidth() const;
  QTabBar* Bar() const { return bar; }
  kv::SpreadGrid* Grid() const { return grid; }

  // Where the grid sits in the tab control.
  static constexpr int kGridLeft = 15;
  static constexpr int kGridTop = 49;
  static constexpr int kGridRight = 415;
  static constexpr int kGridBottom = 238;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class MinWidthBar;
  QTabBar* bar;
  kv::SpreadGrid* grid;
  CVRKSystemDeviceMonitorDialog* owner = nullptr;
};

class CVRKSystemDeviceMonitorDialog : public QDialog {
 public:
  static constexpr int kTimerMs = 500;

  explicit CVRKSystemDeviceMonitorDialog(QWidget* parent = nullptr);
  // Stops the timer and, while the main frame exists, empties the
  // system-monitor list and flags it.
  ~CVRKSystemDeviceMonitorDialog() override;

  // Set-up, before OnInitDialog: the connection's device map (not owned),
  // and the main frame with the active project's system-monitor list (null
  // without an active project; not owned). A null frame is ignored.
  void SetDeviceContainer(CVRKDeviceContainer* map);
  void SetMainFrame(QWidget* frame, CVRKDataArray* systemMonitorList);
  // Builds the tabs, starts the timer and shows the first kind.
  void OnInitDialog();

  // Control handlers (public so that tests can drive them directly).
  void OnTimer();
  void OnSelectTab(int index);
  void OnViewOption(int index);
  void OnDoubleWord(bool checked);
  void OnRun();
  void OnPause();
  void OnPageBack();
  void OnPageForward();
  void OnCloseButton();
  // Grid notifications.
  void OnGridDoubleClick();
  void OnGridEditEnded();

  kv::SystemDevicePage& Page() { return page; }
  CVRKSystemDeviceTab* Tab() const { return tab; }
  kv::SpreadGrid* Grid() const;
  const QTimer& Timer() const { return timer; }
  CVRKDeviceContainer* GetDeviceContainer() const { return page.GetDeviceContainer(); }
  CVRKDataArray* GetMonitorList() const { return page.GetMonitorList(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateControls();

  CVRKSystemDeviceTab* tab;
  QComboBox* viewCombo;
  QCheckBox* doubleWordBox;
  QPushButton* runButton;
  QPushButton* pauseButton;
  QPushButton* backButton;
  QPushButton* forwardButton;
  QPushButton* closeButton;
  kv::SystemDevicePage page;
  QPointer<QWidget> mainFrame;
  QTimer timer;
};
