/*
 * Asks the PLC for its model, version, modules, scan times and mode in one chain of requests and
 * fills the labels and the table from the reply. SendRequest() records in m_expected, item by
 * item, what was asked and under which code. When the chain comes back, event() compares its
 * length with that list and Show() checks each answer against its entry before displaying it. The
 * list and the chain must therefore keep the same order and length.
 */
#include "dialogs/online/core/VRKLoadPLCInfoDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/online/core/OnlineReply.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "platform/message_traits.h"

namespace {

QLabel* Value(const char* id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(id));
  // Keeps room for the value, since the label stays empty until the reply arrives, or for good if
  // none does.
  label->setMinimumWidth(120);
  return label;
}

// The word device whose four words hold the scan times: "F0110" names a
// bit in the shipped maps, so its word is taken; a map that has it as a
// word gives it directly.
CVRKDeviceEntity* ScanTimeDevice(CVRKDeviceContainer* devices) {
  if (devices == nullptr) return nullptr;
  const QString name = QStringLiteral("F0110");
  // A bit entry without a word falls through to the plain word lookup below. That lookup may give
  // null too, which SendRequest() takes as a map without scan times.
  if (CVRKDeviceEntity* bit = devices->GetDeviceEntity(name, 1)) {
    if (bit->GetWordDeviceEntity() != nullptr) return bit->GetWordDeviceEntity();
  }
  return devices->GetDeviceEntity(name, 0);
}

}  // namespace

CVRKLoadPLCInfoDialog::CVRKLoadPLCInfoDialog(CVRKCommManager* connection, QWidget* parent)
    : QDialog(parent),
      m_pConnection(connection),
      m_pOnline(connection != nullptr ? connection->GetClassOnline() : nullptr) {
  setObjectName(QStringLiteral("dialog17005"));
  setWindowTitle(QStringLiteral("Read  PLC information"));

  auto* top = new QFormLayout;
  m_pModelName = Value("17034", this);
  m_pVersion = Value("17035", this);
  top->addRow(QStringLiteral("PLC type : "), m_pModelName);
  top->addRow(QStringLiteral("PLC Version : "), m_pVersion);

  m_pModules = new QTreeWidget(this);
  m_pModules->setObjectName(QStringLiteral("17036"));
  m_pModules->setRootIsDecorated(false);
  m_pModules->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pModules->setHeaderLabels({QStringLiteral("SLOT"), QStringLiteral("IO TYPE"), QStringLiteral("FUNC TYPE")});
  m_pModules->setColumnWidth(0, 50);
  m_pModules->setColumnWidth(1, 250);
  m_pModules->setColumnWidth(2, 130);
  m_pModules->setMinimumWidth(440);

  auto* scans = new QFormLayout;
  // The order of these rows fixes the meaning of m_pScan: Show() writes the reply's values 0 to 3
  // into it by index, as current, minimum, maximum and average.
  const char* ids[4] = {"17037", "17038", "17039", "17040"};
  const char* captions[4] = {"Current Scan Time :", "Minimum Scan Time :", "Maximum Scan Time :",
                             "Average Scan Time :"};
  for (int i = 0; i < 4; ++i) {
    m_pScan[i] = Value(ids[i], this);
    scans->addRow(QLatin1String(captions[i]), m_pScan[i]);
  }
  auto* status = new QGroupBox(QStringLiteral("Status"), this);
  auto* statusLayout = new QVBoxLayout(status);
  m_pMode = Value("17041", status);
  statusLayout->addWidget(m_pMode);

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(scans, 1);
  bottom->addWidget(status);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_pModules);
  layout->addLayout(bottom);
  layout->addLayout(buttons);

  // Sent last, because the answers are written into widgets that must exist by then.
  SendRequest();
}

CVRKLoadPLCInfoDialog::~CVRKLoadPLCInfoDialog() = default;

void CVRKLoadPLCInfoDialog::SendRequest() {
  // Without a connection the dialog opens with empty fields. Past this test m_pConnection is not
  // null either, since m_pOnline is only obtained through it.
  if (m_pOnline == nullptr) return;
  CVRKMakeCommEx* chain = nullptr;
  // Each read call takes the chain so far and returns the grown one, which becomes the input of
  // the next call. The request just added is the last item; the low 16 bits of its wParam are kept
  // as its code, so 0x00010024 is stored as 0x24. Without an item the code is -1, which no 16-bit
  // code equals.
  const auto add = [&](Answer what, CVRKMakeCommEx* grown) {
    chain = grown;
    const CVRKCommData* item = chain->GetCommData(chain->GetCommDataSize() - 1);
    m_expected.push_back({what, item != nullptr ? static_cast<int>(item->GetwParam() & 0xFFFF) : -1});
  };
  add(Answer::ModelCode, m_pOnline->ReadVersion(chain, this, 1, kv::online::kReplyId));
  add(Answer::Version, m_pOnline->ReadVersion(chain, this, 2, kv::online::kReplyId));
  add(Answer::ModelName, m_pOnline->ReadVersion(chain, this, 3, kv::online::kReplyId));
  add(Answer::Modules, m_pOnline->ReadMoudule(chain, this, kv::online::kReplyId));
  // The request is left out if the map lacks the device. The chain and m_expected then both have
  // five entries instead of six, so the positions still agree.
  if (CVRKDeviceEntity* scan = ScanTimeDevice(m_pConnection->GetOrvane())) {
    add(Answer::ScanTimes, m_pOnline->ReadWordDeviceValue(chain, this, scan, 4, kv::online::kReplyId));
  }
  add(Answer::Mode, m_pOnline->ModeRead(chain, this, kv::online::kReplyId));
  // With nothing sent no answer is due; the empty list makes event() drop any chain that still
  // arrives with items in it.
  if (m_pOnline->WriteComm(chain, 1) == 0) m_expected.clear();
}

bool CVRKLoadPLCInfoDialog::event(QEvent* e) {
  bool isReply = false;
  std::unique_ptr<CVRKMakeCommEx> chain = kv::online::TakeReply(e, &isReply);
  if (!isReply) return QDialog::event(e);
  // A chain of another length does not belong to the request recorded here. It is consumed without
  // being shown, and the unique_ptr frees it. The test also keeps Show() from indexing past the
  // end of m_expected.
  if (chain && chain->GetCommDataSize() != static_cast<int>(m_expected.size())) return true;
  kv::online::WalkReply(std::move(chain),
                        [this](int i, int code, const CVRKCommAnal& answer) { return Show(i, code, answer); });
  return true;
}

bool CVRKLoadPLCInfoDialog::Show(int index, int requestCode, const CVRKCommAnal& answer) {
  const Expected& expected = m_expected[static_cast<std::size_t>(index)];
  // The code must match the one recorded at this position and the answer must carry data;
  // otherwise the field keeps what it showed before.
  if (requestCode != expected.code || !kv::online::IsDataAnswer(requestCode, answer)) return false;
  switch (expected.what) {
    case Answer::ModelCode: {
      int series = 0;
      int type = 0;
      answer.GetModelCode(series, type);
      return true;
    }
    case Answer::Version:
      m_pVersion->setText(QStringLiteral("VER ") + answer.GetModelVersion());
      return true;
    case Answer::ModelName:
      m_pModelName->setText(answer.GetModelName());
      return true;
    case Answer::Modules:
      for (int i = 0; i < answer.GetModuleCount(); ++i) {
        int slot = 0;
        int number = 0;
        QString text;
        QString ioType;
        // Entries for which GetModuleInfo() returns 0 get no row, so the table can have fewer rows
        // than the module count.
        if (answer.GetModuleInfo(i, slot, number, text, ioType) != 0) AddModuleRow(slot, number, text, ioType);
      }
      return true;
    case Answer::ScanTimes: {
      const std::vector<quint32>& values = answer.GetDWordArray();
      // Anything but exactly four values is refused before a label is touched, so the scan times
      // are never partly updated.
      if (values.size() != 4) return false;
      for (int i = 0; i < 4; ++i) m_pScan[i]->setText(QString::number(values[static_cast<std::size_t>(i)]));
      return true;
    }
    case Answer::Mode:
      m_pMode->setText(CVRKCommAnal::PLCModeText(answer.GetPLCMode()));
      return true;
  }
  return false;
}

void CVRKLoadPLCInfoDialog::AddModuleRow(int slot, int number, const QString& text, const QString& ioType) {
  // The main window names the module: texts[0] holds the module text,
  // texts[1] receives the name.
  QString texts[2] = {text, QString()};
  // The module number goes in the high half and the slot in the low half: number 3 in slot 2 gives
  // 0x00030002. Masking the slot matters because a negative one would otherwise set the bits of
  // the number as well; -1 becomes 0xFFFF.
  const quint32 code = ((static_cast<quint32>(number) & 0xFFFF) << 16) | (static_cast<quint32>(slot) & 0xFFFF);
  const int found = kv::sendToMain<kv::wm::UM_EXT_MODULE_TYPE_NAME>(code, texts);

  // Constructing the item with the tree as parent appends it and gives the tree ownership, so it
  // is not deleted here.
  auto* row = new QTreeWidgetItem(m_pModules);
  row->setText(0, QString::number(slot));
  row->setText(1, ioType);
  row->setText(2, found != 0 ? texts[1] : QStringLiteral("unknown"));
}
