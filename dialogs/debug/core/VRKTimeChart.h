#pragma once
// "Time chart" (template 19011): up to eight devices sampled at an interval
// into channel windows, bit devices drawn as traces and word devices as
// five-digit numbers.

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "dialogs/debug/core/TimeChartModel.h"

class CVRKCommManager;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QPainter;
class QPushButton;
class QScrollBar;

// One channel window: window text "TimeChart", objectName its control id.
class CVRKTimeChartEntity : public QWidget {
  Q_OBJECT

 public:
  CVRKTimeChartEntity(int id, int row, CVRKDeviceEntity* device, QWidget* parent);

  int GetId() const { return m_nId; }
  int GetRow() const { return m_nRow; }
  void SetRow(int row) { m_nRow = row; }
  CVRKDeviceEntity* GetDevice() const { return m_pDevice; }
  const kv::debug::ChartSamples& GetSamples() const { return m_samples; }
  kv::debug::ChartSamples& Samples() { return m_samples; }
  int GetCellCount() const { return kv::debug::ChartCellCount(width()); }

  // Appends the device's current value (nothing without a device).
  void Sample();
  // Repaints when the position changed.
  void SetViewPosition(int position);

  // Draws a plan into the rectangle.
  static void Paint(QPainter& painter, const QRect& rect, const kv::debug::ChartPlan& plan);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_nId;
  int m_nRow;
  CVRKDeviceEntity* m_pDevice;
  kv::debug::ChartSamples m_samples;
};

class CVRKTimeChartDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;

  CVRKTimeChartDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection, CVRKDataArray* list,
                      QWidget* parent = nullptr);
  ~CVRKTimeChartDialog() override;

  void OnStart();
  void OnStop();
  void OnSettings();
  // One tick of the 10 ms timer.
  void OnTimer();
  // Settings' result: the chosen devices in row order and the interval.
  void ApplySettings(const std::vector<CVRKDeviceEntity*>& chosen, int interval);

  bool IsRunning() const { return m_bRunning; }
  int GetInterval() const { return m_nInterval; }
  CVRKTimeChartEntity* Channel(int row) const;
  const QTimer& Timer() const { return m_timer; }
  const kv::debug::ChartIdPool& Pool() const { return m_pool; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CVRKTimeChartEntity* NewChannel(int row, CVRKDeviceEntity* device);
  void PlaceChannel(CVRKTimeChartEntity* channel, int row);
  void UpdateButtons();
  void ApplyScroll();
  int ChannelWidth() const;

  CVRKDeviceContainer* m_pDevices;
  CVRKCommManager* m_pConnection;
  CVRKDataArray* m_pList;
  std::array<CVRKTimeChartEntity*, kRows> m_channels{};  // children of the dialog
  std::array<QPushButton*, kRows> m_rowButtons{};
  int m_nInterval = 200;
  kv::debug::ChartIdPool m_pool;
  bool m_bRunning = false;
  bool m_bConnected = false;  // the run began on a connection
  std::optional<qint64> m_lastSample;
  QTimer m_timer;
  QScrollBar* m_pScroll = nullptr;
  QPushButton* m_pStart = nullptr;
  QPushButton* m_pStop = nullptr;
  QPushButton* m_pClose = nullptr;
  QPushButton* m_pSettings = nullptr;
};
