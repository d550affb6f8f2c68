#pragma once
// The new-project dialog ("Project Information"): the controller series and
// type, the programming language and the project's descriptive texts.
//
// CVRKNewProjectChoice holds what the dialog decides, without widgets;
// CVRKProjectInfoDlg is the dialog around it. Controls carry their numbers as
// object names: "10002" series and "10003" type combo box, "10004" Ladder
// and "10005" Mnemonic radio button, edits "10006" written date, "10007"
// title, "10008" company, "10009" writer, "10010" comment, buttons "1" OK and
// "2" Cancel, group boxes "16000" and "16001".

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

#include "file_manager/core/VRKNewProjectValues.h"
#include "file_manager/core/VRKPLCSeriesType.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class CVRKProjectProperty;

class CVRKNewProjectChoice {
 public:
  // Reads the installed controller list; 1 on success (failures show their
  // messages, see VRKPLCSeriesType.h).
  int LoadList();

  // The names of the valid series, in the order the sorted combo box shows
  // them.
  QStringList SeriesNames() const;
  // The names of the valid types of the series of that name, sorted likewise.
  QStringList TypeNames(const QString& seriesName) const;

  // OK with the two selected texts: 1 when the series and its type exist;
  // the codes, names and deviceInfoPath ("8a41\deviceinfo.xml", lower-case
  // hex, also written into the type's entry) are then kept. Otherwise shows
  // message 6011 and gives 0.
  int Confirm(const QString& seriesText, const QString& typeText);

  // Today's date as the dialog proposes it: "YYYY/MM/DD".
  static QString ProposedDate();
  // The clock of ProposedDate; an empty function restores the local date.
  // Returns the previous one.
  static std::function<QDate()> SetClock(std::function<QDate()> clock);

  CVRKPLCSeriesType plcList;
  QString seriesName;
  QString typeName;
  QString deviceInfoPath;
  int seriesCode = 0;
  int typeCode = 0;
};

class CVRKProjectInfoDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  explicit CVRKProjectInfoDlg(QWidget* parent = nullptr);
  ~CVRKProjectInfoDlg() override;

  // Prepares the controls (OnInitDialog) and runs the dialog; kOk or kCancel.
  int DoModal();
  // Loads the controller list into the combo boxes, proposes the date when
  // none is set and checks "Ladder".
  void OnInitDialog();
  // The OK button: takes the controls' values and closes when the choice is
  // complete (see CVRKNewProjectChoice::Confirm).
  void OnOK();

  // The dialog's values (after OK), and a property filled from them (see
  // CVRKNewProjectValues).
  CVRKNewProjectValues Values() const;
  void FillProperty(CVRKProjectProperty& property) const { Values().FillProperty(property); }

  QString writer;
  QString company;
  QString writtenDate;
  QString comment;
  QString title;
  int seriesIndex = -1;
  int typeIndex = -1;
  CVRKNewProjectChoice choice;  // the controller list and the chosen controller
  QString seriesName;
  QString typeName;
  QString deviceInfoPath;
  int seriesCode = 0;
  int typeCode = 0;
  int language = 0;  // 0 ladder, 1 mnemonic

 private:
  void FillTypes();

  QComboBox* seriesBox_;
  QComboBox* typeBox_;
  QRadioButton* ladder_;
  QRadioButton* mnemonic_;
  QLineEdit* dateEdit_;
  QLineEdit* titleEdit_;
  QLineEdit* companyEdit_;
  QLineEdit* writerEdit_;
  QLineEdit* commentEdit_;
};
