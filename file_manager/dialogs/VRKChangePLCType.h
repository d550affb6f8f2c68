#pragma once
// The change-of-controller dialog ("Change PLC type").
//
// CVRKChangePLCTypeChoice holds what the dialog decides, without widgets;
// CVRKChangePLCType is the dialog around it. Controls carry their numbers as
// object names: "16002" series and "16003" type combo box (each entry holds
// its code as item data), buttons "1" and "2".

#include <QDialog>
#include <QString>

#include <vector>

#include "file_manager/core/VRKPLCSeriesType.h"

class QComboBox;
class CVRKProjectInfo;

class CVRKChangePLCTypeChoice {
 public:
  struct Entry {
    QString name;
    int code = 0;
  };
  enum class Outcome { Stay, Ok, Cancel };

  // Reads the installed controller list; 1 on success.
  int LoadList();
  // The valid series, and the valid types of one series, in the order the
  // sorted combo boxes show them.
  std::vector<Entry> SeriesEntries() const;
  std::vector<Entry> TypeEntries(int seriesCode) const;

  // The entry to select when the dialog opens: the one whose name is
  // `name`, or better the one whose code is `code`; -1 for none.
  static int SelectSeries(const std::vector<Entry>& entries, const QString& name, int code);
  // The entry whose name is `name`; -1 for none.
  static int SelectType(const std::vector<Entry>& entries, const QString& name);

  // OK with the selected entries. The current controller again closes with
  // Cancel; from series 138 to 130 is refused ("It is not possible to change
  // from A Series to S Series") and closes with Cancel; otherwise the new
  // codes and texts are kept and "Do you want to change a PLC type?" is asked
  // (Yes, No, Cancel): Yes closes with OK, No with Cancel, Cancel stays.
  Outcome Confirm(const Entry& series, const Entry& type);

  CVRKPLCSeriesType plcList;
  int currentSeries = 0;
  int currentType = 0;
  int newSeries = 0;
  int newType = 0;
  QString newSeriesName;
  QString newTypeName;
};

class CVRKChangePLCType : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  // `info`'s property gives the current series and type names; the codes are
  // given. `info` is not owned.
  CVRKChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode, QWidget* parent = nullptr);
  ~CVRKChangePLCType() override;

  int DoModal();
  void OnInitDialog();
  void OnOK();

  CVRKChangePLCTypeChoice choice;  // the list, the current and the chosen controller
  CVRKProjectInfo* projectInfo;

 private:
  void FillTypes();
  static CVRKChangePLCTypeChoice::Entry entryAt(const QComboBox* box);

  QComboBox* seriesBox_;
  QComboBox* typeBox_;
};
