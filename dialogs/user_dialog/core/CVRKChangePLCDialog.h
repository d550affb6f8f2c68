#pragma once
// "Change PLC type" (17000): a controller series and type from the installed
// controller list, confirmed with message 12001. The choice is neither
// stored nor returned.

#include <QDialog>

#include "file_manager/core/VRKPLCSeriesType.h"

class QComboBox;

class CVRKChangePLCDialog : public QDialog {
 public:
  // `listPath` defaults to the installed list beside the program.
  explicit CVRKChangePLCDialog(const QString& listPath = CVRKPLCSeriesType::DefaultListPath(),
                               QWidget* parent = nullptr);

  void accept() override;

 private:
  void fillTypes();

  CVRKPLCSeriesType list_;
  QComboBox* series_ = nullptr;
  QComboBox* types_ = nullptr;
};
