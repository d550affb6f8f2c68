#pragma once
// The base of the ladder cells' property dialogs: a modal Qt dialog that is
// also the cell's PropertyDialog. It keeps the cell it edits and the edit
// context of the next run (device map, output cell array, output function,
// second array, new-cell flag) and a window to repaint at once on request.
//
// A run ends with 1 (IDOK) when the output array holds new cells the caller
// now owns, otherwise with 2 (IDCANCEL); closing the window or Escape is
// Cancel.

#include <QDialog>
#include <QPointer>

#include "ladder_editor/model/PropertyDialog.h"

class CDiagramEntity;
class CObArray;
class CVRKDeviceContainer;
class CVRKUserFuncEntity;

class CDiagramPropertyDlg : public QDialog, public PropertyDialog {
 public:
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;

  CDiagramPropertyDlg(unsigned int templateId, QWidget* parent);
  ~CDiagramPropertyDlg() override;
  CDiagramPropertyDlg(const CDiagramPropertyDlg&) = delete;
  CDiagramPropertyDlg& operator=(const CDiagramPropertyDlg&) = delete;

  // ---- PropertyDialog ----
  void SetEntity(CDiagramEntity* cell) override { m_pEntity = cell; }
  // Keeps the device map, the output arrays, the function pointer and the
  // new-cell flag; the template and the parent are not kept.
  void SetEditContext(unsigned int templateId, QWidget* parent, CVRKDeviceContainer* deviceMap, CObArray* cells,
                      CVRKUserFuncEntity** function, CObArray* second, int isNew) override;
  // Sets the dialog up for the run (OnInitDialog) and runs it modally: 1 or 2.
  int DoModal() override;
  // Sets up the controls for a run; the dialogs fill their texts and lists.
  virtual void OnInitDialog() {}
  void SetValues() override {}

  // ---- Redraw window ----
  virtual QWidget* GetRedrawWnd() const { return m_pRedrawWnd.data(); }
  virtual void SetRedrawWnd(QWidget* window) { m_pRedrawWnd = window; }
  // Repaints the redraw window now; nothing without one.
  virtual void Redraw();

  unsigned int GetTemplateId() const { return m_nTemplateId; }
  CDiagramEntity* GetEntity() const { return m_pEntity; }
  CVRKDeviceContainer* GetDeviceContainer() const { return m_pDeviceMap; }
  CObArray* GetOutputCells() const { return m_pCells; }
  int IsNewEntity() const { return m_nIsNew; }

  // Escape and the close box end the dialog with 2.
  void reject() override;

 protected:
  CDiagramEntity* m_pEntity = nullptr;
  QPointer<QWidget> m_pRedrawWnd;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  CObArray* m_pCells = nullptr;
  CVRKUserFuncEntity** m_ppFunction = nullptr;
  CObArray* m_pSecond = nullptr;
  int m_nIsNew = 0;

 private:
  unsigned int m_nTemplateId;
};
