#pragma once
// "Read  PLC information" (template 17005): the controller's model, version,
// extension modules, scan times and run mode, read with one request chain
// when the dialog opens.

#include <QDialog>
#include <QPointer>

#include <vector>

class CVRKCommManager;
class CVRKOnline;
class CVRKCommAnal;
class QLabel;
class QTreeWidget;

class CVRKLoadPLCInfoDialog : public QDialog {
  Q_OBJECT

 public:
  // Sends the chain at once; `connection` belongs to the main frame.
  explicit CVRKLoadPLCInfoDialog(CVRKCommManager* connection, QWidget* parent = nullptr);
  ~CVRKLoadPLCInfoDialog() override;

 protected:
  bool event(QEvent* e) override;

 private:
  enum class Answer { ModelCode, Version, ModelName, Modules, ScanTimes, Mode };
  struct Expected {
    Answer what;
    int code;
  };

  void SendRequest();
  bool Show(int index, int requestCode, const CVRKCommAnal& answer);
  void AddModuleRow(int slot, int number, const QString& text, const QString& ioType);

  CVRKCommManager* m_pConnection;
  CVRKOnline* m_pOnline;
  std::vector<Expected> m_expected;  // the chain sent, in order

  QLabel* m_pModelName = nullptr;
  QLabel* m_pVersion = nullptr;
  QTreeWidget* m_pModules = nullptr;
  QLabel* m_pScan[4] = {nullptr, nullptr, nullptr, nullptr};
  QLabel* m_pMode = nullptr;
};
