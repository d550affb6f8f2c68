#pragma once
// "Status of Used Devices": per device kind (one tab each), how often the
// active project's ladder cells use each word and bit, coloured by the kind
// of use; a click on a cell lists the cells that use that device with their
// positions. The usage grid answers from the count's cell records through a
// table model, so no cell has an item of its own.

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

#include "main/views/used_devices_count.h"

class CDiagramEditor;
class CVRKDocEntity;
class QTabBar;
class QTableView;
class QTableWidget;

// The usage grid's model: rows 0 (the headers) to the kind's row count.
class CVRKUsedDevicesModel : public QAbstractTableModel {
 public:
  explicit CVRKUsedDevicesModel(const kv::UsedDevicesCount* count, QObject* parent = nullptr)
      : QAbstractTableModel(parent), count_(count) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Tells the views that every row and cell may have changed.
  void Reset();

 private:
  const kv::UsedDevicesCount* count_;
};

class CVRKUsedDevicesDlg : public QDialog {
 public:
  // The project whose program is counted (may be null: labels only) and the
  // ladder editor of its program window that converts cell positions (may
  // be null: the position column stays empty).
  CVRKUsedDevicesDlg(CVRKDocEntity* project, CDiagramEditor* ladderEditor, QWidget* parent = nullptr);
  ~CVRKUsedDevicesDlg() override;

  // The tab selection: counts kind k.
  void SelectKind(int kind);
  // A click in the usage grid: lists the uses of the cell's device.
  void OnUsageCellClicked(int row, int column);

  const kv::UsedDevicesCount& GetCount() const { return *count_; }
  CVRKUsedDevicesModel* GetUsageModel() const { return model_; }
  QTabBar* GetTabs() const { return tabs_; }
  QTableView* GetUsageGrid() const { return usageGrid_; }
  QTableWidget* GetPositionGrid() const { return positionGrid_; }
  QTableWidget* GetLegendGrid() const { return legendGrid_; }

 private:
  void SetUpPositionHeader();

  CVRKDocEntity* project_;
  CDiagramEditor* ladderEditor_;
  std::unique_ptr<kv::UsedDevicesCount> count_;
  CVRKUsedDevicesModel* model_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTableView* usageGrid_ = nullptr;
  QTableWidget* positionGrid_ = nullptr;
  QTableWidget* legendGrid_ = nullptr;
};
