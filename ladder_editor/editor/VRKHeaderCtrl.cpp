/*
 * Supplies the column header for the mnemonic rows from a small private model that holds just the
 * captions. The view setters store a mode and SetMonitorColumn a flag; both lead to
 * SetViewColumns, which asks BuildColumns for the columns and rebuilds all sections. After a mouse
 * release the rows window is repainted so that its rows match the header.
 */
#include <QMouseEvent>
#include <QStandardItemModel>

#include "ladder_editor/editor/NmemonicLayout.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"

CVRKHeaderCtrl::CVRKHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_pModel(new QStandardItemModel(this)) {
  setObjectName(QStringLiteral("1001"));
  setModel(m_pModel);
  // Zero lets resizeSection apply narrow or zero widths, which Qt would otherwise raise to its
  // minimum.
  setMinimumSectionSize(0);
  setStretchLastSection(false);
  setSectionsClickable(true);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CVRKHeaderCtrl::~CVRKHeaderCtrl() = default;

int CVRKHeaderCtrl::GetColumnWidth(int i) const {
  if (i < 0 || i >= count()) return 0;
  return sectionSize(i);
}

int CVRKHeaderCtrl::GetTotalWidth() const {
  int total = 0;
  for (int i = 0; i < count(); ++i) total += sectionSize(i);
  return total;
}

QString CVRKHeaderCtrl::GetColumnText(int i) const {
  return m_pModel->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
}

void CVRKHeaderCtrl::SetViewDeviceOnly() {
  m_nViewMode = 0;
  SetViewColumns();
}
void CVRKHeaderCtrl::SetViewVariableOnly() {
  m_nViewMode = 1;
  SetViewColumns();
}
void CVRKHeaderCtrl::SetViewDeviceVariable() {
  m_nViewMode = 2;
  SetViewColumns();
}
void CVRKHeaderCtrl::SetViewDeviceComment() {
  m_nViewMode = 3;
  SetViewColumns();
}

void CVRKHeaderCtrl::SetMonitorColumn(int flag) {
  // An unchanged flag must not rebuild, because a rebuild resets the widths the user dragged.
  if (flag == m_nMonitoring) return;
  m_nMonitoring = flag;
  // With a mode outside 0 to 3 the flag is just stored and takes effect at the next view setter.
  if (m_nViewMode >= 0 && m_nViewMode <= 3) SetViewColumns();
}

void CVRKHeaderCtrl::SetViewColumns() {
  const std::vector<kv::nm::NmColumn> columns = kv::nm::BuildColumns(m_nViewMode, m_nMonitoring, m_nOperandCount);
  // Dropping to zero columns first discards the old captions and sections; widths can be set only
  // once the new sections exist.
  m_pModel->setColumnCount(0);
  m_pModel->setColumnCount(static_cast<int>(columns.size()));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const auto& column = columns[static_cast<std::size_t>(i)];
    m_pModel->setHeaderData(i, Qt::Horizontal, column.text, Qt::DisplayRole);
    m_pModel->setHeaderData(i, Qt::Horizontal, QVariant::fromValue(int(Qt::AlignLeft | Qt::AlignVCenter)),
                            Qt::TextAlignmentRole);
    resizeSection(i, column.width);
  }
  m_nColumnCount = static_cast<int>(columns.size());
  ++m_nRebuilds;
}

void CVRKHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  // The end of a divider drag: the rows follow the new widths.
  if (m_pRowsWindow != nullptr) m_pRowsWindow->update();
}
