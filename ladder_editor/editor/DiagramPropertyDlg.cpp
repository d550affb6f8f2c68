/*
 * Runs a cell's property dialog modally and reduces its outcome to 1 or 2. The edit context must
 * be set before DoModal, which calls OnInitDialog before the event loop starts.
 */
#include "ladder_editor/editor/DiagramPropertyDlg.h"

CDiagramPropertyDlg::CDiagramPropertyDlg(unsigned int templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId) {
  setModal(true);
}

CDiagramPropertyDlg::~CDiagramPropertyDlg() = default;

void CDiagramPropertyDlg::SetEditContext(unsigned int, QWidget*, CVRKDeviceContainer* deviceMap, CObArray* cells,
                                         CVRKUserFuncEntity** function, CObArray* second, int isNew) {
  m_pDeviceMap = deviceMap;
  m_pCells = cells;
  m_ppFunction = function;
  m_pSecond = second;
  m_nIsNew = isNew;
}

int CDiagramPropertyDlg::DoModal() {
  OnInitDialog();
  const int result = exec();
  // Any other result, such as Qt's own 0 for a rejected dialog, counts as Cancel.
  return result == kIdOk ? kIdOk : kIdCancel;
}

void CDiagramPropertyDlg::Redraw() {
  if (m_pRedrawWnd == nullptr) return;
  m_pRedrawWnd->update();
  // update() alone would wait for the event loop; repaint() paints at once.
  m_pRedrawWnd->repaint();
}

void CDiagramPropertyDlg::reject() { done(kIdCancel); }
