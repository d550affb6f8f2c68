#pragma once
// "Device selection" (template 19016) picks consecutive devices by name for
// the time chart; "Time chart device" (19014) edits the chart's device rows
// and its sampling interval.

#include <QDialog>

#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace kv::debug {

// The devices a device selection picks: message 0, or the number that
// refuses the input (4030 empty name, 4031 count below 1 or no number, 4032
// unknown name). A count above 8 is taken as 8.
struct ChartDevicePick {
  int message = 0;
  std::vector<CVRKDeviceEntity*> chosen;  // the named device and the next addresses that exist
};
ChartDevicePick PickChartDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                 int isBit);

// The sampling intervals offered, in milliseconds.
inline constexpr int kChartIntervals[] = {10, 50, 100, 200, 500, 1000};
inline constexpr int kChartDefaultInterval = 200;
inline constexpr int kChartMaxDevices = 8;

}  // namespace kv::debug

class CVRKDeviceSelection : public QDialog {
  Q_OBJECT

 public:
  // A preset device is being replaced: its name is shown, the kind follows
  // it and the count is disabled.
  CVRKDeviceSelection(CVRKDeviceContainer* devices, CVRKDeviceEntity* preset, QWidget* parent = nullptr);

  const std::vector<CVRKDeviceEntity*>& GetChosen() const { return m_chosen; }
  void accept() override;

 private:
  CVRKDeviceContainer* m_pDevices;
  std::vector<CVRKDeviceEntity*> m_chosen;
  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pCount = nullptr;
  QRadioButton* m_pBit = nullptr;
  QRadioButton* m_pWord = nullptr;
};

class CVRKTimeChartDevice : public QDialog {
  Q_OBJECT

 public:
  CVRKTimeChartDevice(CVRKDeviceContainer* devices, const std::vector<CVRKDeviceEntity*>& chosen, int interval,
                      QWidget* parent = nullptr);

  // After OK: the rows' devices in row order, and the interval.
  const std::vector<CVRKDeviceEntity*>& GetDevices() const { return m_devices; }
  int GetInterval() const { return m_nInterval; }

  void accept() override;

  // The buttons' and list's actions.
  void OnDevice();
  void OnEditRow(int row);
  void OnUp();
  void OnDown();
  void OnDelete();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddRow(CVRKDeviceEntity* device, int at = -1);
  void SetRow(int row, CVRKDeviceEntity* device);
  void MoveRow(int from, int to);
  CVRKDeviceEntity* RowDevice(int row) const;

  CVRKDeviceContainer* m_pDevices;
  std::vector<CVRKDeviceEntity*> m_devices;
  int m_nInterval;
  QTreeWidget* m_pList = nullptr;
  QComboBox* m_pInterval = nullptr;
};
