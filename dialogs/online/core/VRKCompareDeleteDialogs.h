#pragma once
// The compare dialog (template 17007) and the two deletion dialogs: PLC
// data (17008) and program / parameters (17009).

#include <QDialog>

class CVRKCommManager;
class CVRKDeviceGroup;
class CVRKMakeCommEx;
class CVRKOnline;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "Verification of Program/Parameter consistency": what to compare and the
// step range; the entry point starts the compare after OK.
class CVRKPLCCompareDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CVRKPLCCompareDialog(QWidget* parent = nullptr);

  int GetProgramFlag() const { return m_nProgram; }
  int GetParamFlag() const { return m_nParam; }
  int GetFromStep() const { return m_nFromStep; }
  int GetToStep() const { return m_nToStep; }

 private:
  void OnOK();

  int m_nProgram = 1;
  int m_nParam = 0;
  int m_nFromStep = 0;
  int m_nToStep = 99999;

  QCheckBox* m_pProgram = nullptr;
  QCheckBox* m_pParam = nullptr;
  QLineEdit* m_pFrom = nullptr;
  QLineEdit* m_pTo = nullptr;
};

// The deletion dialogs share this: one chain sent on OK; the dialog ends
// with OK only once every answer acknowledged its request.
class CVRKOnlineDeleteDialog : public QDialog {
  Q_OBJECT

 public:
  CVRKOnlineDeleteDialog(CVRKCommManager* connection, QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  // Queues the chain; a refused one shows the failure.
  void Send(CVRKMakeCommEx* chain);
  virtual int SuccessMessage() const = 0;

  CVRKCommManager* m_pConnection;
  CVRKOnline* m_pOnline;
};

// "Delete PLC Data": clears the checked device groups' areas.
class CVRKPLCDataDeleteDialog : public CVRKOnlineDeleteDialog {
  Q_OBJECT

 public:
  explicit CVRKPLCDataDeleteDialog(CVRKCommManager* connection, QWidget* parent = nullptr);

  // The "%02X" codes of the checked rows, bit code before word code.
  QString ClearText() const;

 protected:
  int SuccessMessage() const override;

 private:
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void OnOK();

  QTreeWidget* m_pList = nullptr;
  bool m_bSpreading = false;
};

// "Delete Program / Parameter": erases the program (and with it the
// password), the parameters or both.
class CVRKPLCProgParamDeleteDialog : public CVRKOnlineDeleteDialog {
  Q_OBJECT

 public:
  explicit CVRKPLCProgParamDeleteDialog(CVRKCommManager* connection, QWidget* parent = nullptr);

 protected:
  int SuccessMessage() const override;

 private:
  void OnOK();

  QCheckBox* m_pProgram = nullptr;
  QCheckBox* m_pParam = nullptr;
};
